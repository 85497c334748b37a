// The text of a command file as a command: its code and arguments, and the request the code
// stands for with the parameters that go out. Pure functions, no files and no link.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/cti_link.h"

namespace kova {

// Only this many characters of a file are a command; the rest is cut off.
inline constexpr std::size_t kCommandTextLimit = 99;
inline constexpr std::uint32_t kCommandRequestTimeoutMs = 2000;

struct CCommandText {
    std::string m_strCode;    // the first four characters, or empty for a shorter text
    std::string m_strFirst;   // up to the first space of the trimmed rest
    std::string m_strSecond;  // everything after that space, unchanged

    friend bool operator==(const CCommandText&, const CCommandText&) = default;
};

// Up to the first NUL, the first kCommandTextLimit characters, CR and LF removed, then the
// code and the two arguments.
CCommandText SplitCommandText(std::string_view text);

// The first argument without spaces, "(" and ")".
std::string MakeDestination(std::string_view first);

enum class CommandKind {
    MakeCall,
    AnswerCall,
    ClearCall,
    HoldCall,
    RetrieveCall,
    InitiateTransfer,
    CompleteTransfer,
    InitiateConference,
    CompleteConference,
    SetForward,
    CancelForward,
    AttachUserData,
    SingleStepTransfer,
    RedirectCall,
    ReconnectCall,
};

struct CCommandRequest {
    CommandKind m_kind = CommandKind::MakeCall;
    std::string m_strLogName;
    std::string m_strDestination;
    std::string m_strUserData;

    friend bool operator==(const CCommandRequest&, const CCommandRequest&) = default;
};

// The request of the code (compared without regard to case), or nothing for a code that
// names none.
std::optional<CCommandRequest> ParseCommand(const CCommandText& command);
std::optional<CCommandRequest> ParseCommandText(std::string_view text);

// Sends the request for the device; connection ids and forwarding types are 0, since a
// command file cannot know them. The link's result: above 0 is success.
int SendCommandRequest(ICtiLink& link, const std::string& device, const CCommandRequest& request);

}  // namespace kova
