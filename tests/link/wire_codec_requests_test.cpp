// Request frames byte for byte, every builder's parameter rules, the 255-byte refusal, the
// NUL cut, the disconnect and keep-alive frames and the request names.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "link/wire_codec.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

std::string Hex(const CByteArray& array) {
    std::string text;
    array.ToHex(text, array.GetSize());
    return text;
}

// What a receiver reads back from a request frame; fails the test when the frame's length
// field, count or a parameter's length byte disagrees with the bytes that are there.
struct Decoded {
    int type = -1;
    std::vector<std::string> params;
};

Decoded ReadRequestFrame(const CByteArray& frame) {
    Decoded decoded;
    const std::uint32_t size = frame.GetSize();
    EXPECT_GE(size, 7u);
    if (size < 7) {
        return decoded;
    }
    EXPECT_EQ(frame.GetAt(0), 0xA5);
    EXPECT_EQ(frame.GetAt(1), 0xA5);
    EXPECT_EQ(frame.GetWordAt(2, 1), size - 4) << "length field";
    EXPECT_EQ(frame.GetAt(6), ClassRequest);
    decoded.type = frame.GetAt(7);
    const int count = frame.GetAt(8);
    std::uint32_t p = 9;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t n = frame.GetAt(p);
        EXPECT_LE(p + 1 + n, size) << "parameter " << i << " runs past the frame";
        std::string text;
        frame.ToString(p + 1, p + 1 + n, text);
        decoded.params.push_back(text);
        p += 1 + n;
    }
    EXPECT_EQ(p, size) << "bytes after the last counted parameter";
    return decoded;
}

std::string LogText() {
    return test::ReadFile(GetLogFilePath());
}

TEST(RequestCodecTest, FramesByteForByte) {
    struct Case {
        const char* label;
        std::function<CByteArray()> encode;
        const char* hex;
    };
    const Case cases[] = {
        {"register 201, id 7", [] { return EncodeRequest(7, *RegisterRequest("201")); },
         "A5A50900070000000103323031"},
        {"make call, empty user data: count 2",
         [] { return EncodeRequest(1, *MakeCallRequest("201", "0123", "")); },
         "A5A50E000100000202033230310430313233"},
        {"make call, user data x: count 3 ending 01 78",
         [] { return EncodeRequest(1, *MakeCallRequest("201", "0123", "x")); },
         "A5A510000100000203033230310430313233"
         "0178"},
        {"list devices", [] { return EncodeRequest(0x1234, *ListDevicesRequest()); },
         "A5A50500341200"
         "0600"},
        {"id is little-endian", [] { return EncodeRequest(0xBEEF, *UnregisterRequest("9")); },
         "A5A50700EFBE0001010139"},
        {"disconnect", [] { return EncodeDisconnect(0x0102); }, "A5A50300020109"},
        {"keep-alive", [] { return EncodeKeepAlive(); }, "A5A5030000000A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(c.encode()), c.hex) << c.label;
    }
}

TEST(RequestCodecTest, EveryBuilderAppliesItsParameterRules) {
    using Params = std::vector<std::string>;
    struct Case {
        const char* label;
        std::function<std::optional<CRequest>()> build;
        int type;
        std::optional<Params> params;  // nullopt: refused, nothing to send
    };
    const std::string big(100, 'u');
    const Case cases[] = {
        {"register", [] { return RegisterRequest("201"); }, RequestRegister, Params{"201"}},
        {"register with no device still sends it", [] { return RegisterRequest(""); },
         RequestRegister, Params{""}},
        {"unregister", [] { return UnregisterRequest("201"); }, RequestUnregister, Params{"201"}},
        {"make call", [] { return MakeCallRequest("201", "0123", "ud"); }, RequestMakeCall,
         Params{"201", "0123", "ud"}},
        {"make call without device or destination", [] { return MakeCallRequest("", "", ""); },
         RequestMakeCall, Params{"", ""}},
        {"clear call", [] { return ClearCallRequest("201", 5); }, RequestClearCall,
         Params{"201", "5"}},
        {"clear call without device", [] { return ClearCallRequest("", 5); }, RequestClearCall,
         std::nullopt},
        {"answer call", [] { return AnswerCallRequest("201", 0); }, RequestAnswerCall,
         Params{"201", "0"}},
        {"answer call without device", [] { return AnswerCallRequest("", 0); }, RequestAnswerCall,
         std::nullopt},
        {"list devices", [] { return ListDevicesRequest(); }, RequestListDevices, Params{}},
        {"hold call", [] { return HoldCallRequest("201", 12); }, RequestHoldCall,
         Params{"201", "12"}},
        {"hold call without device", [] { return HoldCallRequest("", 12); }, RequestHoldCall,
         std::nullopt},
        {"retrieve call", [] { return RetrieveCallRequest("201", 12); }, RequestRetrieveCall,
         Params{"201", "12"}},
        {"retrieve call without device", [] { return RetrieveCallRequest("", 12); },
         RequestRetrieveCall, std::nullopt},
        {"initiate transfer", [] { return InitiateTransferRequest("201", "300", 4, "ud"); },
         RequestInitiateTransfer, Params{"201", "300", "4", "ud"}},
        {"initiate transfer, no user data",
         [] { return InitiateTransferRequest("201", "", 4, ""); }, RequestInitiateTransfer,
         Params{"201", "", "4"}},
        {"initiate transfer without device",
         [] { return InitiateTransferRequest("", "300", 4, "ud"); }, RequestInitiateTransfer,
         std::nullopt},
        {"complete transfer", [] { return CompleteTransferRequest("201", 4, 6); },
         RequestCompleteTransfer, Params{"201", "4", "6"}},
        {"complete transfer without device", [] { return CompleteTransferRequest("", 4, 6); },
         RequestCompleteTransfer, std::nullopt},
        {"initiate conference", [] { return InitiateConferenceRequest("201", "300", 4, "ud"); },
         RequestInitiateConference, Params{"201", "300", "4", "ud"}},
        {"initiate conference, no user data",
         [] { return InitiateConferenceRequest("201", "300", 4, ""); }, RequestInitiateConference,
         Params{"201", "300", "4"}},
        {"initiate conference without device",
         [] { return InitiateConferenceRequest("", "300", 4, ""); }, RequestInitiateConference,
         std::nullopt},
        {"complete conference", [] { return CompleteConferenceRequest("201", 4, 6); },
         RequestCompleteConference, Params{"201", "4", "6"}},
        {"complete conference without device", [] { return CompleteConferenceRequest("", 4, 6); },
         RequestCompleteConference, std::nullopt},
        {"single-step transfer", [] { return SingleStepTransferRequest("201", "300", 4, "ud"); },
         RequestSingleStepTransfer, Params{"201", "300", "4", "ud"}},
        {"single-step transfer, no user data",
         [] { return SingleStepTransferRequest("201", "300", 4, ""); }, RequestSingleStepTransfer,
         Params{"201", "300", "4"}},
        {"single-step transfer without device",
         [] { return SingleStepTransferRequest("", "300", 4, "ud"); }, RequestSingleStepTransfer,
         std::nullopt},
        {"redirect call", [] { return RedirectCallRequest("201", "300", 4); }, RequestRedirectCall,
         Params{"201", "300", "4"}},
        {"redirect call without device", [] { return RedirectCallRequest("", "300", 4); },
         RequestRedirectCall, std::nullopt},
        {"set forward", [] { return SetForwardRequest("201", "300", 0); }, RequestSetForward,
         Params{"201", "300", "0"}},
        {"set forward, negative type", [] { return SetForwardRequest("201", "300", -3); },
         RequestSetForward, Params{"201", "300", "-3"}},
        {"set forward without device", [] { return SetForwardRequest("", "300", 0); },
         RequestSetForward, std::nullopt},
        {"cancel forward", [] { return CancelForwardRequest("201", 2); }, RequestCancelForward,
         Params{"201", "2"}},
        {"cancel forward without device", [] { return CancelForwardRequest("", 2); },
         RequestCancelForward, std::nullopt},
        {"get private data", [] { return GetPrivateDataRequest("CustomSettings", "Entries1"); },
         RequestGetPrivateData, Params{"CustomSettings", "Entries1"}},
        {"get private data, empty section is sent",
         [] { return GetPrivateDataRequest("", "Entries1"); }, RequestGetPrivateData,
         Params{"", "Entries1"}},
        {"get private data without key", [] { return GetPrivateDataRequest("CustomSettings", ""); },
         RequestGetPrivateData, std::nullopt},
        {"attach user data", [&] { return AttachUserDataRequest("201", 7, big); },
         RequestAttachUserData, Params{"201", "7", big}},
        {"attach user data, empty: count 2", [] { return AttachUserDataRequest("201", 7, ""); },
         RequestAttachUserData, Params{"201", "7"}},
        {"attach user data without device", [] { return AttachUserDataRequest("", 7, "ud"); },
         RequestAttachUserData, std::nullopt},
        {"reconnect call", [] { return ReconnectCallRequest("201", 4, 6); }, RequestReconnectCall,
         Params{"201", "4", "6"}},
        {"reconnect call without device", [] { return ReconnectCallRequest("", 4, 6); },
         RequestReconnectCall, std::nullopt},
        {"numbers at the ends of their range",
         [] { return ReconnectCallRequest("201", INT32_MIN, INT32_MAX); }, RequestReconnectCall,
         Params{"201", "-2147483648", "2147483647"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<CRequest> request = c.build();
        ASSERT_EQ(request.has_value(), c.params.has_value());
        if (!request) {
            continue;
        }
        EXPECT_EQ(request->m_nType, c.type);
        EXPECT_EQ(request->m_params, *c.params);
        const Decoded decoded = ReadRequestFrame(EncodeRequest(3, *request));
        EXPECT_EQ(decoded.type, c.type);
        EXPECT_EQ(decoded.params, *c.params);
    }
}

TEST(RequestCodecTest, RefusesAParameterLongerThan255BytesWithOneLogLine) {
    test::TempEnvironment environment;
    const std::string longest(255, 'a');
    const std::string tooLong(256, 'a');

    const std::optional<CRequest> fits = MakeCallRequest("201", longest, "");
    ASSERT_TRUE(fits.has_value());
    const CByteArray frame = EncodeRequest(1, *fits);
    EXPECT_EQ(frame.GetAt(13), 0xFF);  // the destination's length byte
    EXPECT_EQ(ReadRequestFrame(frame).params, (std::vector<std::string>{"201", longest}));

    EXPECT_FALSE(MakeCallRequest("201", "300", tooLong).has_value());
    EXPECT_FALSE(ClearCallRequest(tooLong, 1).has_value());
    const std::string log = LogText();
    EXPECT_NE(log.find("RequestMakeCall refused: parameter longer than 255 bytes\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("RequestClearCall refused: parameter longer than 255 bytes\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST(RequestCodecTest, AnEmptyRequiredTextIsRefusedSilentlyEvenBesideALongOne) {
    test::TempEnvironment environment;
    EXPECT_FALSE(InitiateTransferRequest("", std::string(300, 'd'), 1, "").has_value());
    EXPECT_EQ(LogText(), "");
}

TEST(RequestCodecTest, CutsTextsAtTheirFirstNul) {
    test::TempEnvironment environment;
    using namespace std::string_literals;
    struct Case {
        const char* label;
        std::function<std::optional<CRequest>()> build;
        std::optional<std::vector<std::string>> params;
    };
    const Case cases[] = {
        {"inner NUL ends the text",
         [] {
             return RegisterRequest(
                 "20\0"s
                 "1");
         },
         std::vector<std::string>{"20"}},
        {"leading NUL leaves an empty plain text",
         [] {
             return MakeCallRequest("201",
                                    "\0"s
                                    "300",
                                    "");
         },
         std::vector<std::string>{"201", ""}},
        {"leading NUL in user data: omitted",
         [] {
             return AttachUserDataRequest("201", 7,
                                          "\0"s
                                          "ud");
         },
         std::vector<std::string>{"201", "7"}},
        {"leading NUL in a required text: refused",
         [] {
             return ClearCallRequest(
                 "\0"s
                 "201",
                 5);
         },
         std::nullopt},
        {"the cut comes before the length check",
         [] { return RegisterRequest("ab\0"s.append(300, 'x')); }, std::vector<std::string>{"ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<CRequest> request = c.build();
        ASSERT_EQ(request.has_value(), c.params.has_value());
        if (request) {
            EXPECT_EQ(ReadRequestFrame(EncodeRequest(1, *request)).params, *c.params);
        }
    }
    EXPECT_EQ(LogText(), "");
}

TEST(RequestCodecTest, NamesRequestTypes) {
    EXPECT_STREQ(RequestName(RequestRegister), "RequestRegister");
    EXPECT_STREQ(RequestName(RequestSendDTMF), "RequestSendDTMF");
    EXPECT_STREQ(RequestName(RequestSetDNDOn), "RequestSetDNDOn");
    EXPECT_STREQ(RequestName(RequestAttachUserData), "RequestAttachUserData");
    EXPECT_STREQ(RequestName(RequestReconnectCall), "RequestReconnectCall");
    EXPECT_STREQ(RequestName(35), "unknown");
    EXPECT_STREQ(RequestName(-1), "unknown");
}

}  // namespace
}  // namespace kova
