// The link's named requests: each hands the link the value its codec builder makes, with the
// caller's time-out, and returns the link's answer; a request that breaks its rules is not sent.
#include "link/cti_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_cti_link.h"

namespace kova {
namespace {

using test::FakeCtiLink;
using test::RecordedRequest;

// Calls each named request on a fake link and compares what the fake recorded with the value the
// matching codec builder makes. The case table pairs a call with that value, or with nothing when
// the request must be refused; one loop runs them all, and a second test checks that the answer
// comes back unchanged. The time-out is shared by the calls and the check, where it is expected as
// the text "1234" after the builder's own parameters.
constexpr std::uint32_t kTimeoutMs = 1234;

// The call takes the ICtiLink interface, so that a case depends on the named request and not on
// the fake behind it. An empty m_built marks a request that must be refused: the loop then expects
// -1 and no recorded request.
struct HelperCase {
    const char* m_szName;
    std::function<int(ICtiLink&)> m_call;
    std::optional<CRequest> m_built;  // the builder's value for the same arguments
};

// Every argument differs from the others, so that one passed in the wrong place shows.
const std::vector<HelperCase>& Cases() {
    // Built at the first call and kept, so the returned reference stays valid while the tests loop
    // over it. An empty text is not refused everywhere: MakeCall goes out with empty user data,
    // while ClearCall without a device and GetPrivateData without a key have no built value.
    static const std::vector<HelperCase> cases = {
        {"Register", [](ICtiLink& l) { return l.RequestRegister("201", kTimeoutMs); },
         RegisterRequest("201")},
        {"Unregister", [](ICtiLink& l) { return l.RequestUnregister("201", kTimeoutMs); },
         UnregisterRequest("201")},
        {"MakeCall", [](ICtiLink& l) { return l.RequestMakeCall("201", "300", "u", kTimeoutMs); },
         MakeCallRequest("201", "300", "u")},
        {"MakeCallNoUserData",
         [](ICtiLink& l) { return l.RequestMakeCall("201", "300", "", kTimeoutMs); },
         MakeCallRequest("201", "300", "")},
        {"ClearCall", [](ICtiLink& l) { return l.RequestClearCall("201", 5, kTimeoutMs); },
         ClearCallRequest("201", 5)},
        {"ClearCallNoDevice", [](ICtiLink& l) { return l.RequestClearCall("", 5, kTimeoutMs); },
         std::nullopt},
        {"AnswerCall", [](ICtiLink& l) { return l.RequestAnswerCall("201", 5, kTimeoutMs); },
         AnswerCallRequest("201", 5)},
        {"ListDevices", [](ICtiLink& l) { return l.RequestListDevices(kTimeoutMs); },
         ListDevicesRequest()},
        {"HoldCall", [](ICtiLink& l) { return l.RequestHoldCall("201", 5, kTimeoutMs); },
         HoldCallRequest("201", 5)},
        {"RetrieveCall", [](ICtiLink& l) { return l.RequestRetrieveCall("201", 5, kTimeoutMs); },
         RetrieveCallRequest("201", 5)},
        {"InitiateTransfer",
         [](ICtiLink& l) { return l.RequestInitiateTransfer("201", "300", 5, "u", kTimeoutMs); },
         InitiateTransferRequest("201", "300", 5, "u")},
        {"CompleteTransfer",
         [](ICtiLink& l) { return l.RequestCompleteTransfer("201", 5, 9, kTimeoutMs); },
         CompleteTransferRequest("201", 5, 9)},
        {"InitiateConference",
         [](ICtiLink& l) { return l.RequestInitiateConference("201", "300", 5, "u", kTimeoutMs); },
         InitiateConferenceRequest("201", "300", 5, "u")},
        {"CompleteConference",
         [](ICtiLink& l) { return l.RequestCompleteConference("201", 5, 9, kTimeoutMs); },
         CompleteConferenceRequest("201", 5, 9)},
        {"SingleStepTransfer",
         [](ICtiLink& l) { return l.RequestSingleStepTransfer("201", "300", 5, "u", kTimeoutMs); },
         SingleStepTransferRequest("201", "300", 5, "u")},
        {"RedirectCall",
         [](ICtiLink& l) { return l.RequestRedirectCall("201", "300", 5, kTimeoutMs); },
         RedirectCallRequest("201", "300", 5)},
        {"SetForward",
         [](ICtiLink& l) { return l.RequestSetForward("201", "300", -2, kTimeoutMs); },
         SetForwardRequest("201", "300", -2)},
        {"CancelForward", [](ICtiLink& l) { return l.RequestCancelForward("201", -2, kTimeoutMs); },
         CancelForwardRequest("201", -2)},
        {"GetPrivateData",
         [](ICtiLink& l) { return l.RequestGetPrivateData("general", "AgentLogin", kTimeoutMs); },
         GetPrivateDataRequest("general", "AgentLogin")},
        {"GetPrivateDataNoKey",
         [](ICtiLink& l) { return l.RequestGetPrivateData("general", "", kTimeoutMs); },
         std::nullopt},
        {"AttachUserData",
         [](ICtiLink& l) { return l.RequestAttachUserData("201", 5, "u", kTimeoutMs); },
         AttachUserDataRequest("201", 5, "u")},
        {"ReconnectCall",
         [](ICtiLink& l) { return l.RequestReconnectCall("201", 5, 9, kTimeoutMs); },
         ReconnectCallRequest("201", 5, 9)},
    };
    return cases;
}

TEST(CtiLinkHelperTest, EachSendsItsBuildersValueWithTheTimeOut) {
    for (const HelperCase& c : Cases()) {
        // Names the case in a failure message, since all cases share the same assertions.
        SCOPED_TRACE(c.m_szName);
        // A new link for each case keeps the first id at 1 and the record free of earlier
        // requests.
        FakeCtiLink link;
        const int result = c.m_call(link);
        if (!c.m_built) {
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(link.Requests().empty());
            continue;
        }
        EXPECT_EQ(result, 1) << "the fake's first id";
        // The parameters are copied because m_built is const here and the fake's record has the
        // time-out as one more argument at the end.
        std::vector<std::string> args = c.m_built->m_params;
        args.push_back(std::to_string(kTimeoutMs));
        // Comparing the whole record also catches a request sent twice, which a look at its first
        // entry would miss.
        EXPECT_EQ(link.Requests(), (std::vector<RecordedRequest>{{c.m_built->m_nType, args}}));
    }
}

TEST(CtiLinkHelperTest, ReturnsTheLinksAnswer) {
    FakeCtiLink link;
    // Unqualified, RequestHoldCall is the request type; on the next line the same name is the
    // link's method. The value -7 differs from both the refusal's -1 and the fake's first id 1, so
    // only a passed-on answer matches.
    link.SetResult(RequestHoldCall, -7);
    EXPECT_EQ(link.RequestHoldCall("201", 5, kTimeoutMs), -7);
}

}  // namespace
}  // namespace kova
