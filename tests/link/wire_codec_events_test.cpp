// Decoding events and answers: fixed fields at their offsets, the texts, the network call
// id's rule, and short bodies reading as zero.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/general_exception.h"
#include "link/wire_codec.h"

namespace kova {

// Readable failure output: the numbers, then each text's size and its start.
[[maybe_unused]] static void PrintTo(const CCtiEvent& e, std::ostream* os) {
    *os << "{req " << e.m_nRequestId << " type " << e.m_nType << " time " << e.m_tTimestamp
        << " err " << e.m_nError << " calltype " << e.m_nCallType << " role " << e.m_nRole
        << " call " << e.m_nCallId << " conn " << e.m_nConnId << " prev " << e.m_nPrevConnId
        << " cause " << e.m_nCause;
    for (const std::string* text :
         {&e.m_strDN, &e.m_strOtherDN, &e.m_strCallerId, &e.m_strCalledId, &e.m_strDigits,
          &e.m_strAgentId, &e.m_strUserData, &e.m_strNWCallId}) {
        *os << " [" << text->size() << "]" << testing::PrintToString(text->substr(0, 40));
    }
    *os << "}";
}

namespace {

using namespace std::string_literals;

// Builds an event body byte by byte, the way the server lays it out.
class BodyBuilder {
  public:
    BodyBuilder& Byte(std::uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    BodyBuilder& Word(std::uint16_t value) {
        return Byte(static_cast<std::uint8_t>(value & 0xFF))
            .Byte(static_cast<std::uint8_t>(value >> 8));
    }
    BodyBuilder& DWord(std::uint32_t value) { return Word(value & 0xFFFF).Word(value >> 16); }
    BodyBuilder& Raw(const std::string& text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    BodyBuilder& Text8(const std::string& text) {
        return Byte(static_cast<std::uint8_t>(text.size())).Raw(text);
    }
    BodyBuilder& Text16(const std::string& text) {
        return Word(static_cast<std::uint16_t>(text.size())).Raw(text);
    }
    // Header and fixed fields with the given call id and connection id, the rest zero.
    BodyBuilder& Fixed(std::uint8_t type, std::uint32_t callId, std::uint32_t connId) {
        Word(0x0102).Byte(ClassEvent).Byte(type).DWord(0).Byte(0).Byte(0).Byte(0);
        return DWord(callId).DWord(connId).DWord(0).Byte(0).Byte(0);
    }
    // The six byte-length texts, all empty.
    BodyBuilder& EmptyTexts() {
        for (int i = 0; i < 6; ++i) {
            Byte(0);
        }
        return *this;
    }
    // ...and empty user data.
    BodyBuilder& NoTexts() { return EmptyTexts().Word(0); }
    BodyBuilder& Truncate(std::size_t size) {
        m_bytes.resize(size);
        return *this;
    }
    CByteArray Build() const {
        return CByteArray(m_bytes.data(), static_cast<std::uint32_t>(m_bytes.size()));
    }

  private:
    std::vector<std::uint8_t> m_bytes;
};

CCtiEvent Event(int type, std::int32_t callId, std::int32_t connId) {
    CCtiEvent event;
    event.m_nRequestId = 0x0102;
    event.m_nType = type;
    event.m_nCallId = callId;
    event.m_nConnId = connId;
    return event;
}

TEST(EventCodecTest, DecodesAFullEventBuiltByteByByte) {
    const CByteArray body = BodyBuilder()
                                .Word(0xFFFE)
                                .Byte(ClassEvent)
                                .Byte(EventAlerting)
                                .DWord(1700000000)
                                .Byte(3)
                                .Byte(CallTypeInbound)
                                .Byte(Destination)
                                .DWord(0x01020304)
                                .DWord(0xFFFFFFFF)
                                .DWord(77)
                                .Byte(Transferred)
                                .Byte(0xEE)  // reserved
                                .Text8("201")
                                .Text8("300")
                                .Text8("5551234")
                                .Text8("201")
                                .Text8("42")
                                .Text8("agent7")
                                .Text16(std::string(300, 'u'))
                                .Word(6)
                                .Raw("NW-001")
                                .Build();
    CCtiEvent expected;
    expected.m_nRequestId = 0xFFFE;
    expected.m_nType = EventAlerting;
    expected.m_tTimestamp = 1700000000;
    expected.m_nError = 3;
    expected.m_nCallType = CallTypeInbound;
    expected.m_nRole = Destination;
    expected.m_nCallId = 0x01020304;
    expected.m_nConnId = -1;
    expected.m_nPrevConnId = 77;
    expected.m_nCause = Transferred;
    expected.m_strDN = "201";
    expected.m_strOtherDN = "300";
    expected.m_strCallerId = "5551234";
    expected.m_strCalledId = "201";
    expected.m_strDigits = "42";
    expected.m_strAgentId = "agent7";
    expected.m_strUserData = std::string(300, 'u');
    expected.m_strNWCallId = "NW-001";
    EXPECT_EQ(DecodeEvent(body), expected);
}

TEST(EventCodecTest, DecodesShortAndOddBodies) {
    struct Case {
        const char* label;
        CByteArray body;
        std::optional<CCtiEvent> expected;
    };
    std::vector<Case> cases;
    cases.push_back({"empty body: no event", CByteArray(), std::nullopt});
    cases.push_back(
        {"17 bytes: no event", BodyBuilder().Fixed(7, 1, 2).Truncate(17).Build(), std::nullopt});
    {
        // Bytes from 18 on are missing: the connection id keeps its three low bytes.
        BodyBuilder b;
        b.Word(0x0102).Byte(ClassEvent).Byte(EventCleared).DWord(9).Byte(1).Byte(2).Byte(3);
        b.DWord(0x0A0B0C0D).Byte(0x11).Byte(0x22).Byte(0x33);
        CCtiEvent e = Event(EventCleared, 0x0A0B0C0D, 0x332211);
        e.m_tTimestamp = 9;
        e.m_nError = 1;
        e.m_nCallType = 2;
        e.m_nRole = 3;
        cases.push_back({"18 bytes", b.Build(), e});
    }
    {
        CCtiEvent e = Event(EventHeld, 1, 2);
        e.m_strNWCallId = "0123456789";
        cases.push_back(
            {"K=3 with 10 bytes after: all 10 are the id",
             BodyBuilder().Fixed(EventHeld, 1, 2).NoTexts().Word(3).Raw("0123456789").Build(), e});
    }
    cases.push_back({"K=0: no id whatever follows",
                     BodyBuilder().Fixed(EventHeld, 1, 2).NoTexts().Word(0).Raw("abc").Build(),
                     Event(EventHeld, 1, 2)});
    cases.push_back({"body ends after the user data: no id",
                     BodyBuilder().Fixed(EventHeld, 1, 2).NoTexts().Build(),
                     Event(EventHeld, 1, 2)});
    cases.push_back({"body ends inside K: no id",
                     BodyBuilder().Fixed(EventHeld, 1, 2).NoTexts().Byte(5).Build(),
                     Event(EventHeld, 1, 2)});
    {
        CCtiEvent e = Event(EventHeld, 1, 2);
        e.m_strNWCallId = "x";
        cases.push_back(
            {"K high byte only, one byte of id",
             BodyBuilder().Fixed(EventHeld, 1, 2).NoTexts().Word(0x0100).Raw("x").Build(), e});
    }
    {
        // The dn's length promises 5 bytes but the body has 2: the rest read as zero bytes, and
        // everything after lies past the end.
        CCtiEvent e = Event(EventConnected, 1, 2);
        e.m_strDN = "ab\0\0\0"s;
        cases.push_back({"text running past the end",
                         BodyBuilder().Fixed(EventConnected, 1, 2).Byte(5).Raw("ab").Build(), e});
    }
    {
        CCtiEvent e = Event(EventPrivateData, 1, 2);
        e.m_strUserData = "xyz" + std::string(65535 - 3, '\0');
        cases.push_back({"user data length 65535 with 3 bytes present",
                         BodyBuilder()
                             .Fixed(EventPrivateData, 1, 2)
                             .EmptyTexts()
                             .Word(0xFFFF)
                             .Raw("xyz")
                             .Build(),
                         e});
    }
    {
        CCtiEvent e = Event(99, 1, 2);
        e.m_strDN = "1";
        e.m_strOtherDN = "22";
        e.m_strCallerId = "333";
        e.m_strAgentId = "A";
        e.m_strUserData = "U";
        e.m_strNWCallId = "N";
        cases.push_back({"unknown type carried, texts follow each other",
                         BodyBuilder()
                             .Fixed(99, 1, 2)
                             .Text8("1")
                             .Text8("22")
                             .Text8("333")
                             .Text8("")
                             .Text8("")
                             .Text8("A")
                             .Text16("U")
                             .Word(1)
                             .Raw("N")
                             .Build(),
                         e});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DecodeEvent(c.body), c.expected);
    }
}

TEST(EventCodecTest, DecodesAnswers) {
    struct Case {
        const char* label;
        CByteArray body;
        std::uint16_t requestId;
        int requestType;
        int error;
    };
    const Case cases[] = {
        {"whole answer with text",
         BodyBuilder()
             .Word(0xABCD)
             .Byte(ClassResponse)
             .Byte(RequestMakeCall)
             .DWord(5)
             .Byte(0x81)
             .Byte(1)
             .Text16("busy")
             .Build(),
         0xABCD, RequestMakeCall, 0x81},
        {"no error", BodyBuilder().Word(7).Byte(ClassResponse).Byte(3).DWord(0).Byte(0).Build(), 7,
         3, 0},
        {"one byte: the rest reads as zero", BodyBuilder().Byte(0x09).Build(), 9, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CResponse response = DecodeResponse(c.body);
        EXPECT_EQ(response.m_nRequestId, c.requestId);
        EXPECT_EQ(response.m_nRequestType, c.requestType);
        EXPECT_EQ(response.m_nError, c.error);
    }
}

TEST(EventCodecTest, AnEmptyAnswerThrowsTheByteBuffersException) {
    try {
        DecodeResponse(CByteArray());
        FAIL() << "no exception";
    } catch (const CGeneralException& e) {
        EXPECT_EQ(e.m_nCategory, UnexpectedResult);
        EXPECT_NE(e.GetText().find("CByteArray::GetAt"), std::string::npos) << e.GetText();
    }
}

}  // namespace
}  // namespace kova
