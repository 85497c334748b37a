// Command files' text to requests: the fifteen codes with their parameters and log names.
#include "telephony/command_parser.h"

#include "foundation/ascii_text.h"

#include <array>

namespace kova {
namespace {

// Converts a command text into a link request in three steps: the text is split into a code and
// two arguments, the code is looked up in a table, and the request of the matching row is sent.
// Splitting does not reject anything; a text too short for a code yields an empty one, which
// matches no row. The lookup fills in destination and user data whatever the code, and the sending
// switch passes on just those that its request takes.
struct CCodeRow {
    const char* m_pszCode;
    CommandKind m_kind;
    const char* m_pszLogName;
};

// In the order they are compared.
constexpr std::array<CCodeRow, 15> kCodes = {{
    {"DIAL", CommandKind::MakeCall, "MakeCall"},
    {"ANSR", CommandKind::AnswerCall, "AnswerCall"},
    {"HGUP", CommandKind::ClearCall, "ClearCall"},
    {"HOLD", CommandKind::HoldCall, "HoldCall"},
    {"RETR", CommandKind::RetrieveCall, "RetrieveCall"},
    {"ITFR", CommandKind::InitiateTransfer, "InitiateTransfer"},
    {"CTFR", CommandKind::CompleteTransfer, "CompleteTransfer"},
    {"ICFR", CommandKind::InitiateConference, "InitiateConference"},
    {"CCFR", CommandKind::CompleteConference, "CompleteConference"},
    {"FWDA", CommandKind::SetForward, "Forward all calls"},
    {"CFWD", CommandKind::CancelForward, "CancelForward"},
    {"UDAT", CommandKind::AttachUserData, "AttachUserData"},
    {"SSTF", CommandKind::SingleStepTransfer, "Single Step Transfer"},
    {"REDR", CommandKind::RedirectCall, "RedirectCall"},
    {"RCON", CommandKind::ReconnectCall, "ReconnectCall"},
}};

}  // namespace

// The code is cut by position, not at a space, so "DIAL 5551234 John Smith" and "DIAL5551234 John
// Smith" both give the code "DIAL", the first argument "5551234" and the second "John Smith".
CCommandText SplitCommandText(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    // The limit applies before line breaks are removed, so CR and LF count towards it.
    text = text.substr(0, kCommandTextLimit);
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text) {
        // Line breaks are dropped, not replaced by a space: "DIAL", a line break and "555" become
        // "DIAL555", which still splits into "DIAL" and "555", but a break between two arguments
        // joins them.
        if (c != '\r' && c != '\n') {
            clean.push_back(c);
        }
    }

    CCommandText command;
    if (clean.size() > 3) {
        command.m_strCode = clean.substr(0, 4);
    }
    // This is a view into clean, which must stay unchanged until the arguments have been copied
    // out below.
    std::string_view rest = clean.size() > 4 ? std::string_view(clean).substr(4) : "";
    const std::size_t begin = rest.find_first_not_of(' ');
    rest = begin == std::string_view::npos ? std::string_view() : rest.substr(begin);
    // For an empty rest find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is
    // empty as well.
    rest = rest.substr(0, rest.find_last_not_of(' ') + 1);

    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) {
        command.m_strFirst = rest;
    } else {
        command.m_strFirst = rest.substr(0, space);
        // One space is taken as the separator and further ones stay: "555  x" with two spaces
        // gives " x" as the second argument.
        command.m_strSecond = rest.substr(space + 1);
    }
    return command;
}

// Other punctuation is kept: "(555)123-4567" becomes "555123-4567". An argument from
// SplitCommandText has no space left in it, so the space test matters only for text that was not
// split first.
std::string MakeDestination(std::string_view first) {
    std::string destination;
    for (const char c : first) {
        if (c != ' ' && c != '(' && c != ')') {
            destination.push_back(c);
        }
    }
    return destination;
}

// The codes in the table are distinct, so at most one row can match. An unknown or empty code runs
// through the whole table and gives nothing.
std::optional<CCommandRequest> ParseCommand(const CCommandText& command) {
    for (const CCodeRow& row : kCodes) {
        if (!EqualsIgnoringAsciiCase(command.m_strCode, row.m_pszCode)) {
            continue;
        }
        CCommandRequest request;
        request.m_kind = row.m_kind;
        request.m_strLogName = row.m_pszLogName;
        request.m_strDestination = MakeDestination(command.m_strFirst);
        // UDAT attaches its first argument as written; the others carry the second.
        request.m_strUserData =
            row.m_kind == CommandKind::AttachUserData ? command.m_strFirst : command.m_strSecond;
        return request;
    }
    return std::nullopt;
}

std::optional<CCommandRequest> ParseCommandText(std::string_view text) {
    return ParseCommand(SplitCommandText(text));
}

// The kind alone decides which fields go out; a destination given with a hold command, for
// example, is ignored. A new CommandKind needs a case here as well as a row in the table.
int SendCommandRequest(ICtiLink& link, const std::string& device, const CCommandRequest& request) {
    constexpr std::uint32_t timeout = kCommandRequestTimeoutMs;
    const std::string& destination = request.m_strDestination;
    const std::string& userData = request.m_strUserData;
    switch (request.m_kind) {
        case CommandKind::MakeCall:
            return link.RequestMakeCall(device, destination, userData, timeout);
        case CommandKind::AnswerCall:
            return link.RequestAnswerCall(device, 0, timeout);
        case CommandKind::ClearCall:
            return link.RequestClearCall(device, 0, timeout);
        case CommandKind::HoldCall:
            return link.RequestHoldCall(device, 0, timeout);
        case CommandKind::RetrieveCall:
            return link.RequestRetrieveCall(device, 0, timeout);
        case CommandKind::InitiateTransfer:
            return link.RequestInitiateTransfer(device, destination, 0, userData, timeout);
        case CommandKind::CompleteTransfer:
            return link.RequestCompleteTransfer(device, 0, 0, timeout);
        case CommandKind::InitiateConference:
            return link.RequestInitiateConference(device, destination, 0, userData, timeout);
        case CommandKind::CompleteConference:
            return link.RequestCompleteConference(device, 0, 0, timeout);
        case CommandKind::SetForward:
            return link.RequestSetForward(device, destination, 0, timeout);
        case CommandKind::CancelForward:
            return link.RequestCancelForward(device, 0, timeout);
        case CommandKind::AttachUserData:
            return link.RequestAttachUserData(device, 0, userData, timeout);
        case CommandKind::SingleStepTransfer:
            return link.RequestSingleStepTransfer(device, destination, 0, userData, timeout);
        case CommandKind::RedirectCall:
            return link.RequestRedirectCall(device, destination, 0, timeout);
        case CommandKind::ReconnectCall:
            return link.RequestReconnectCall(device, 0, 0, timeout);
    }
    // Reached only by a value outside the enumeration; -1 reads as a failure to callers that test
    // for a result above 0.
    return -1;
}

}  // namespace kova
