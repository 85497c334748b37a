// Fuzzes the command parser: any bytes as a command file's text. Only the table's requests
// come out, for the device given, with connection ids 0 and the 2000 ms time-out, and the
// pieces never hold what the parser removes.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "harness/fuzz_check.h"
#include "support/fake_cti_link.h"
#include "telephony/command_parser.h"

namespace {

using kova::fuzz::Check;

// Holds the request types the parser may produce; the entry point splits the input, parses it,
// sends the result to a fake link and compares what was recorded with this set. A request type
// newly added to the parser must be added here too, or its first input fails the check.
const std::set<int> kTableRequests = {
    kova::RequestMakeCall,           kova::RequestAnswerCall,
    kova::RequestClearCall,          kova::RequestHoldCall,
    kova::RequestRetrieveCall,       kova::RequestInitiateTransfer,
    kova::RequestCompleteTransfer,   kova::RequestInitiateConference,
    kova::RequestCompleteConference, kova::RequestSetForward,
    kova::RequestCancelForward,      kova::RequestAttachUserData,
    kova::RequestSingleStepTransfer, kova::RequestRedirectCall,
    kova::RequestReconnectCall,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kova::CCommandText command = kova::SplitCommandText(text);
    Check(command.m_strCode.empty() || command.m_strCode.size() == 4);
    Check(command.m_strCode.size() + command.m_strFirst.size() + command.m_strSecond.size() <=
          kova::kCommandTextLimit);
    for (const std::string* part :
         {&command.m_strCode, &command.m_strFirst, &command.m_strSecond}) {
        // The explicit length 3 keeps the NUL in the set; built from the literal alone, the view
        // would end before it.
        Check(part->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    }
    // Only the first piece is barred from holding spaces; the second is not checked for them.
    Check(command.m_strFirst.find(' ') == std::string::npos);

    const auto request = kova::ParseCommand(command);
    // Text that is no known command is a normal outcome, and the checks on the split have already
    // run.
    if (!request) {
        return 0;
    }
    Check(request->m_strDestination.find_first_of(" ()") == std::string::npos);
    kova::test::FakeCtiLink link;
    kova::SendCommandRequest(link, "201", *request);
    const auto sent = link.Requests();
    // Must come before sent[0] is read, which needs an entry.
    Check(sent.size() == 1);
    Check(kTableRequests.count(sent[0].m_nType) == 1);
    Check(sent[0].m_args.front() == "201");
    Check(sent[0].m_args.back() == "2000");
    // Skips the device in front and the time-out at the back: with four arguments it checks
    // indexes 1 and 2.
    for (std::size_t i = 1; i + 1 < sent[0].m_args.size(); ++i) {
        const std::string& arg = sent[0].m_args[i];
        Check(arg == "0" || arg == request->m_strDestination || arg == request->m_strUserData);
    }
    return 0;
}
