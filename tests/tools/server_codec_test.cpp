// The server codec: requests decoded from the client's layout, responses and events encoded
// byte for byte, and the names the control commands accept.
#include "server_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame_fields.h"
#include "frame_reader.h"
#include "link/wire_codec.h"

namespace kova {
namespace {

// Checks the server codec at the level of single bytes, in both directions. Frames written out by
// hand are stripped to their body and decoded, while encoded answers and events are turned into
// hex text and compared with literals, since a round trip alone would pass if encoder and decoder
// shared a mistake. One sample event is also read back through the tests' own frame reader and
// through the client's codec. The last test feeds a byte stream to CFrameReader in chunks and
// drains it with PopFrame after each Add.
CByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return CByteArray(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// The decoders take a body, which starts at the request id, so the marker A5 A5 and the two length
// bytes are taken off first.
CByteArray Body(const std::vector<std::uint8_t>& frame) {
    return FrameBody(Bytes(frame));
}

TEST(ServerCodecTest, DecodesRequestsInTheClientLayout) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> frame;
        CServerRequest expected;
    };
    // Numbers are little-endian: 34 12 is id 0x1234. The length counts the body alone; for
    // "register 201" that is 2 id bytes, class, type, parameter count, one text length and 3
    // characters, so 9. In the last case the length takes in the two EE bytes, so they reach the
    // decoder as part of the body.
    const std::vector<Case> cases = {
        {"register 201, id 7",
         {0xA5, 0xA5, 0x09, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x03, '2', '0', '1'},
         {7, RequestRegister, {"201"}}},
        {"list devices, no parameters",
         {0xA5, 0xA5, 0x05, 0x00, 0x34, 0x12, 0x00, 0x06, 0x00},
         {0x1234, RequestListDevices, {}}},
        {"make call with an empty middle text and user data",
         {0xA5, 0xA5, 0x0C, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x03, '2', '0', '1', 0x00, 0x01,
          'x'},
         {2, RequestMakeCall, {"201", "", "x"}}},
        {"bytes after the last parameter are ignored",
         {0xA5, 0xA5, 0x09, 0x00, 0x01, 0x00, 0x00, 0x1D, 0x01, 0x01, 'k', 0xEE, 0xEE},
         {1, RequestGetPrivateData, {"k"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = DecodeRequest(Body(c.frame));
        // Stops the test here on failure, because the next line dereferences the optional.
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(*request, c.expected);
    }
}

TEST(ServerCodecTest, RefusesBodiesThatAreNotWholeRequests) {
    // Bare bodies, without marker and length, so they go through Bytes and not Body. The fourth
    // announces two texts and holds one; the fifth announces five characters and holds two.
    const std::vector<std::vector<std::uint8_t>> bodies = {
        {},                                              // empty
        {0x01, 0x00, 0x00, 0x06},                        // no parameter count
        {0x01, 0x00, 0x01, 0x06, 0x00},                  // a response, not a request
        {0x01, 0x00, 0x00, 0x00, 0x02, 0x01, 'a'},       // second parameter missing
        {0x01, 0x00, 0x00, 0x00, 0x01, 0x05, 'a', 'b'},  // text runs past the end
    };
    for (const auto& body : bodies) {
        EXPECT_FALSE(DecodeRequest(Bytes(body)).has_value()) << HexText(Bytes(body));
    }
    // The class is the third byte of a body, so two bytes have none; -1 cannot be mistaken for a
    // class, which is a byte from 0 to 255.
    EXPECT_EQ(BodyClass(Bytes({0x01, 0x00})), -1);
}

TEST(ServerCodecTest, RequestFramesMatchTheClientLayout) {
    EXPECT_EQ(HexText(EncodeRequestFrame(7, RequestRegister, {"201"})),
              "A5 A5 09 00 07 00 00 00 01 03 32 30 31");
    const CByteArray frame = EncodeRequestFrame(9, RequestMakeCall, {"201", "0123", "x"});
    const auto request = DecodeRequest(FrameBody(frame));
    ASSERT_TRUE(request.has_value());
    // The outer parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(*request, (CServerRequest{9, RequestMakeCall, {"201", "0123", "x"}}));
}

TEST(ServerCodecTest, EncodesResponses) {
    EXPECT_EQ(HexText(EncodeResponse(0x1234, RequestMakeCall, 0)),
              "A5 A5 0A 00 34 12 01 02 00 00 00 00 00 00");
    // The value goes out before the error although it is passed after it: 04 03 02 01 is
    // 0x01020304, then 07 is the error. The closing 00 says that no text follows; in the next case
    // it is 01, followed by a 16-bit length and the text.
    EXPECT_EQ(HexText(EncodeResponse(5, RequestClearCall, 7, 0x01020304)),
              "A5 A5 0A 00 05 00 01 03 04 03 02 01 07 00");
    EXPECT_EQ(HexText(EncodeResponse(1, RequestRegister, 0, 0, "ok")),
              "A5 A5 0E 00 01 00 01 00 00 00 00 00 00 01 02 00 6F 6B");
}

// Gives nearly every field a value of its own, so that two swapped fields show up in the bytes.
// The second number is left empty to cover a zero length in the middle of the texts.
CCtiEvent SampleEvent() {
    CCtiEvent event;
    event.m_nRequestId = 0x0102;
    event.m_nType = EventAlerting;
    event.m_tTimestamp = 0x11223344;
    event.m_nError = 5;
    event.m_nCallType = CallTypeInbound;
    event.m_nRole = Destination;
    event.m_nCallId = 0x0A0B0C0D;
    event.m_nConnId = 1001;
    event.m_nPrevConnId = -1;
    event.m_nCause = Redirected;
    event.m_strDN = "201";
    event.m_strOtherDN = "";
    event.m_strCallerId = "55";
    event.m_strCalledId = "201";
    event.m_strDigits = "9";
    event.m_strAgentId = "A1";
    event.m_strUserData = "u;v";
    event.m_strNWCallId = "NW1";
    return event;
}

TEST(ServerCodecTest, EncodesEventsByteForByte) {
    // Connection 1001 is 0x3E9 and goes out as E9 03 00 00; the previous connection -1 becomes FF
    // FF FF FF. The first six texts have one length byte each, the user data and the last text
    // have two. 25 bytes up to the texts, 17 for the six and 5 for each of the last two make 52,
    // or 0x34.
    EXPECT_EQ(HexText(EncodeEvent(SampleEvent())),
              "A5 A5 34 00 "
              "02 01 02 07 44 33 22 11 05 02 02 0D 0C 0B 0A E9 03 00 00 FF FF FF FF 06 00 "
              "03 32 30 31 00 02 35 35 03 32 30 31 01 39 02 41 31 "
              "03 00 75 3B 76 03 00 4E 57 31");
    // With every text empty the body still carries all length fields.
    CCtiEvent empty;
    empty.m_nType = EventCTILinkDisconnected;
    std::string zeros;  // 21 fixed bytes, six length bytes, two 16-bit lengths
    for (int i = 0; i < 31; ++i) {
        zeros += " 00";
    }
    EXPECT_EQ(HexText(EncodeEvent(empty)), "A5 A5 23 00 00 00 02 02" + zeros);
}

TEST(ServerCodecTest, CutsOverlongTextsSoTheFrameStaysReadable) {
    CCtiEvent event = SampleEvent();
    event.m_strDN = std::string(300, 'd');
    // The frame length has 16 bits, so a body ends at 65535 bytes. With the other text cut to 255
    // characters, everything but the user data takes 301 bytes, which leaves it at most 65234.
    event.m_strUserData = std::string(70000, 'u');
    const CByteArray frame = EncodeEvent(event);
    const test::CSeenFrame seen = test::ReadFrame(frame);
    // A length that had wrapped round at 65536 would fail here; the 4 are the marker and the
    // length field itself.
    EXPECT_EQ(static_cast<std::uint32_t>(seen.m_nLength) + 4, frame.GetSize());
    EXPECT_EQ(seen.m_event.m_strDN, std::string(255, 'd'));
    EXPECT_EQ(seen.m_event.m_strNWCallId, "NW1");  // kept whole; the user data gave way
    EXPECT_GT(seen.m_event.m_strUserData.size(), 60000u);
    EXPECT_EQ(seen.m_event.m_strUserData, std::string(seen.m_event.m_strUserData.size(), 'u'));
}

TEST(ServerCodecTest, EventsReadBackFieldForField) {
    const CCtiEvent event = SampleEvent();
    EXPECT_EQ(test::ReadFrame(EncodeEvent(event)).m_event, event);
}

// What the client's own codec builds, the server reads; what the server sends, the client reads.
TEST(ServerCodecTest, AgreesWithTheClientsCodec) {
    struct Case {
        const char* name;
        std::optional<CRequest> built;
        std::vector<std::string> params;
    };
    // The client leaves out empty user data instead of sending an empty third text, and sends the
    // number -5 as decimal text.
    const std::vector<Case> cases = {
        {"register", RegisterRequest("201"), {"201"}},
        {"make call without user data", MakeCallRequest("201", "0123", ""), {"201", "0123"}},
        {"transfer", InitiateTransferRequest("201", "202", -5, "x"), {"201", "202", "-5", "x"}},
        {"private data",
         GetPrivateDataRequest("CustomSettings", "Entries1"),
         {"CustomSettings", "Entries1"}},
        {"device list", ListDevicesRequest(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.built.has_value());
        const auto request = DecodeRequest(FrameBody(EncodeRequest(321, *c.built)));
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(*request, (CServerRequest{321, c.built->m_nType, c.params}));
    }

    const CResponse response = DecodeResponse(FrameBody(EncodeResponse(77, RequestHoldCall, 9)));
    EXPECT_EQ(response.m_nRequestId, 77);
    EXPECT_EQ(response.m_nError, 9);

    const CCtiEvent event = SampleEvent();
    const auto decoded = DecodeEvent(FrameBody(EncodeEvent(event)));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, event);
}

TEST(ServerCodecTest, NamesAndCodesOfRequestsAndEvents) {
    struct Case {
        std::string text;
        std::optional<int> request;
        std::optional<int> event;
    };
    // Case does not matter and the prefix may be left out, but the prefix alone names nothing. A
    // number stands for itself in both lookups as long as it fits the type byte, so 255 passes and
    // 256 does not.
    const std::vector<Case> cases = {
        {"RequestMakeCall", RequestMakeCall, std::nullopt},
        {"makecall", RequestMakeCall, std::nullopt},
        {"GETPRIVATEDATA", RequestGetPrivateData, std::nullopt},
        {"EventAlerting", std::nullopt, EventAlerting},
        {"partychanged", std::nullopt, EventPartyChanged},
        {"29", 29, 29},
        {"255", 255, 255},
        {"256", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"Request", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RequestCodeFromName(c.text), c.request);
        EXPECT_EQ(EventCodeFromName(c.text), c.event);
    }
    EXPECT_STREQ(ServerRequestName(34), "RequestReconnectCall");
    EXPECT_STREQ(ServerRequestName(35), "unknown");
    EXPECT_EQ(ServerEventName(3), "Event3");
}

TEST(FrameReaderTest, CutsTheStreamIntoFramesWhateverTheChunks) {
    // The four dropped bytes are 00 11 A5 00: the lone A5 may begin a marker until the next byte
    // shows otherwise. The markers inside frame 3 are covered by its length of 4 and must not
    // start a new frame.
    const std::vector<std::uint8_t> stream = {
        0x00, 0x11,                                      // rubbish
        0xA5, 0x00,                                      // a broken marker
        0xA5, 0xA5, 0x03, 0x00, 0x01, 0x00, 0x02,        // frame 1
        0xA5, 0xA5, 0x00, 0x00,                          // frame 2: empty body
        0xA5, 0xA5, 0x04, 0x00, 0xA5, 0xA5, 0x0A, 0x0B,  // frame 3: markers inside the body
        0xA5,                                            // start of a marker, left waiting
    };
    const std::vector<std::string> expected = {"A5 A5 03 00 01 00 02", "A5 A5 00 00",
                                               "A5 A5 04 00 A5 A5 0A 0B"};
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, stream.size()}) {
        SCOPED_TRACE(chunk);
        CFrameReader reader;
        std::vector<std::string> frames;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            reader.Add(stream.data() + at, std::min(chunk, stream.size() - at));
            // One chunk can complete several frames: when the whole stream is added at once, all
            // three come out of this loop after a single Add.
            while (const auto frame = reader.PopFrame()) {
                frames.push_back(HexText(*frame));
            }
        }
        EXPECT_EQ(frames, expected);
        // The last A5 counts as a frame begun, not as a dropped byte.
        EXPECT_TRUE(reader.HasPartialFrame());
        EXPECT_EQ(reader.DroppedBytes(), 4u);
    }
}

}  // namespace
}  // namespace kova
