// CMessageBuffer: framing across chunk boundaries, resynchronisation, the drop counts, Reset and
// the context chain of a failing step.
#include "link/message_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/general_exception.h"

namespace kova {
namespace {

std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (char c : hex) {
        if (c != ' ') {
            digits += c;
        }
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string ToHex(const CByteArray& array) {
    std::string text;
    array.ToHex(text, array.GetSize());
    return text;
}

std::string NoSpaces(std::string hex) {
    std::erase(hex, ' ');
    return hex;
}

void Feed(CMessageBuffer& framer, const std::string& hex) {
    const std::vector<std::uint8_t> bytes = FromHex(hex);
    framer.AddBuffer(CByteArray(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

std::vector<std::string> Drain(CMessageBuffer& framer) {
    std::vector<std::string> frames;
    while (framer.GetFrameCount() > 0) {
        frames.push_back(ToHex(framer.PopFrame()));
    }
    return frames;
}

struct ChunkCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> frames;
    CFramerDrops drops;
};

class FramerChunkingTest : public testing::TestWithParam<ChunkCase> {};

TEST_P(FramerChunkingTest, QueuesTheExpectedFramesAndCountsDrops) {
    const ChunkCase& c = GetParam();
    CMessageBuffer framer;
    for (const std::string& chunk : c.chunks) {
        Feed(framer, chunk);
    }
    std::vector<std::string> expected;
    for (const std::string& frame : c.frames) {
        expected.push_back(NoSpaces(frame));
    }
    EXPECT_EQ(Drain(framer), expected);
    EXPECT_EQ(framer.GetDrops().noHeaderStart, c.drops.noHeaderStart);
    EXPECT_EQ(framer.GetDrops().noCompleteHeader, c.drops.noCompleteHeader);
    EXPECT_EQ(framer.GetDrops().leadingRubbish, c.drops.leadingRubbish);
}

// Drops are {no header start, no complete header, leading rubbish}.
const ChunkCase kChunkCases[] = {
    {"WholeFrame", {"A5A5 0500 0102030405"}, {"A5A5 0500 0102030405"}, {}},
    {"OneBytePerChunk",
     {"A5", "A5", "05", "00", "01", "02", "03", "04", "05"},
     {"A5A5 0500 0102030405"},
     {}},
    {"LeadingRubbish", {"0011 A5A5 0300 010002"}, {"A5A5 0300 010002"}, {0, 0, 2}},
    {"BrokenMarkerThenFrame", {"A5 00 A5A5 0300 010002"}, {"A5A5 0300 010002"}, {0, 1, 1}},
    {"MarkerSplitOverChunks", {"0102 A5", "A5 0300 010002"}, {"A5A5 0300 010002"}, {0, 0, 2}},
    {"LoneA5AtChunkEndThen00", {"A5", "00 A5A5 0300 010002"}, {"A5A5 0300 010002"}, {0, 1, 1}},
    {"LoneA5AtChunkEndThenNoMarker", {"A5", "0011"}, {}, {2, 1, 0}},
    {"LengthSplitOneAndOne", {"A5A5 03", "00", "010002"}, {"A5A5 0300 010002"}, {}},
    {"LengthSplitOneThenMore", {"A5A5 03", "00 010002"}, {"A5A5 0300 010002"}, {}},
    {"LengthWholeThenBody", {"A5A5 0300", "010002"}, {"A5A5 0300 010002"}, {}},
    {"MarkerThenLengthAndBody", {"A5A5", "0300 010002"}, {"A5A5 0300 010002"}, {}},
    {"EveryBoundaryInTheHeader", {"A5", "A5 03", "00", "01", "0002"}, {"A5A5 0300 010002"}, {}},
    {"TwoFramesInOneChunk",
     {"A5A5 0100 11 A5A5 0200 2233"},
     {"A5A5 0100 11", "A5A5 0200 2233"},
     {}},
    {"FramesAndRubbishInterleaved",
     {"77 A5A5 0100 11 8899 A5", "A5 0200 22", "33 A5 00 A5A5 0100 44"},
     {"A5A5 0100 11", "A5A5 0200 2233", "A5A5 0100 44"},
     {0, 1, 4}},
    {"ZeroLengthWithBytesFollowing", {"A5A5 0000 FF"}, {"A5A5 0000"}, {1, 0, 0}},
    {"ZeroLengthAtChunkEndWaits", {"A5A5 0000"}, {}, {}},
    {"ZeroLengthNotFlushedByEmptyChunk", {"A5A5 0000", ""}, {}, {}},
    {"ZeroLengthQueuedByNextChunk",
     {"A5A5 0000", "A5A5 0100 11"},
     {"A5A5 0000", "A5A5 0100 11"},
     {}},
    {"ZeroLengthOneBytePerChunk",
     {"A5", "A5", "00", "00", "A5", "A5", "01", "00", "11"},
     {"A5A5 0000", "A5A5 0100 11"},
     {}},
    {"ChunkWithoutMarkerByte", {"00112233", "A5A5 0100 11"}, {"A5A5 0100 11"}, {4, 0, 0}},
    {"BodyHoldingMarkers",
     {"A5A5 0400 A5A5A5A5 A5A5 0100 11"},
     {"A5A5 0400 A5A5A5A5", "A5A5 0100 11"},
     {}},
    {"BodyHoldingMarkersSplit",
     {"A5A5 0400 A5", "A5", "A5A5 A5", "A5 0100 11"},
     {"A5A5 0400 A5A5A5A5", "A5A5 0100 11"},
     {}},
    {"WrongLengthTrustedUntilRealigned",
     {"A5A5 0600 0102 A5A5 0100", "11 00 A5A5 0100 22"},
     {"A5A5 0600 0102A5A50100", "A5A5 0100 22"},
     {0, 0, 2}},
};

INSTANTIATE_TEST_SUITE_P(Chunks, FramerChunkingTest, testing::ValuesIn(kChunkCases),
                         [](const testing::TestParamInfo<ChunkCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(FramerTest, QueuesNothingBeforeTheLastByteOfAFrame) {
    const std::vector<std::uint8_t> frame = FromHex("A5A5 0500 0102030405");
    CMessageBuffer framer;
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        framer.AddBuffer(&frame[i], 1);
        EXPECT_EQ(framer.GetFrameCount(), 0u) << "after byte " << i;
    }
    framer.AddBuffer(&frame.back(), 1);
    ASSERT_EQ(framer.GetFrameCount(), 1u);
    EXPECT_EQ(ToHex(framer.PopFrame()),
              "A5A5050001020304"
              "05");
    // Back to looking for a marker: the next frame is read on its own.
    Feed(framer, "A5A5 0100 11");
    EXPECT_EQ(Drain(framer), std::vector<std::string>{"A5A5010011"});
}

TEST(FramerTest, ReadsTheLargestBodyWholeAndInPieces) {
    std::vector<std::uint8_t> stream = {0xA5, 0xA5, 0xFF, 0xFF};
    for (std::uint32_t i = 0; i < 65535; ++i) {
        stream.push_back(static_cast<std::uint8_t>(i * 7 + (i >> 8)));
    }
    const CByteArray expected(stream.data(), static_cast<std::uint32_t>(stream.size()));
    for (const std::size_t piece : {stream.size(), std::size_t{1000}, std::size_t{1}}) {
        SCOPED_TRACE(piece);
        CMessageBuffer framer;
        for (std::size_t pos = 0; pos < stream.size(); pos += piece) {
            framer.AddBuffer(stream.data() + pos, std::min(piece, stream.size() - pos));
        }
        ASSERT_EQ(framer.GetFrameCount(), 1u);
        const CByteArray frame = framer.PopFrame();
        EXPECT_EQ(frame.GetSize(), 65539u);
        EXPECT_TRUE(frame == expected);
    }
}

TEST(FramerTest, ResetDropsThePartialFrameAndTheQueue) {
    CMessageBuffer framer;
    Feed(framer, "A5A5 0100 11 A5A5 0500 0102");
    ASSERT_EQ(framer.GetFrameCount(), 1u);
    framer.Reset();
    EXPECT_EQ(framer.GetFrameCount(), 0u);
    // The rest of the old frame is now rubbish before the next marker.
    Feed(framer, "030405 A5A5 0100 22");
    EXPECT_EQ(Drain(framer), std::vector<std::string>{"A5A5010022"});
    EXPECT_EQ(framer.GetDrops().leadingRubbish, 3u);
}

TEST(FramerTest, ResetForgetsAHalfMatchedMarker) {
    // Without the reset the old A5 and the new marker would read as A5 A5 and a length A5 01.
    CMessageBuffer kept;
    Feed(kept, "A5");
    Feed(kept, "A5A5 0100 11");
    EXPECT_EQ(kept.GetFrameCount(), 0u);

    CMessageBuffer reset;
    Feed(reset, "A5");
    reset.Reset();
    Feed(reset, "A5A5 0100 11");
    EXPECT_EQ(Drain(reset), std::vector<std::string>{"A5A5010011"});
}

TEST(FramerTest, PopFrameOnAnEmptyQueueThrows) {
    CMessageBuffer framer;
    EXPECT_THROW(framer.PopFrame(), CGeneralException);
}

// Fails the first length read, as an inner step that throws would.
class FailingFramer : public CMessageBuffer {
  protected:
    void OnLengthRead() override {
        if (m_nCalls++ == 0) {
            ThrowGeneral(UnexpectedResult, "Test", "boom");
        }
    }

  private:
    int m_nCalls = 0;
};

TEST(FramerTest, FailingStepAddsItsContextAndTheFramerRecovers) {
    // Whole frame in one chunk, and the header split off the body: same text, same recovery.
    const std::vector<std::vector<std::string>> feeds = {
        {"A5A5 0300 010002"},
        {"A5A5 03", "00 010002"},
    };
    for (const auto& chunks : feeds) {
        SCOPED_TRACE(chunks.front());
        FailingFramer framer;
        std::string text;
        for (const std::string& chunk : chunks) {
            try {
                Feed(framer, chunk);
            } catch (const CGeneralException& e) {
                text = e.GetText();
            }
        }
        EXPECT_EQ(text,
                  "Unexpected result : -Test-boom : -CMessageBuffer::ReadLength- : "
                  "-CMessageBuffer::AddBuffer-");
        EXPECT_EQ(framer.GetFrameCount(), 0u);
        // The header was read; the body of the failed chunk was lost with the exception.
        Feed(framer, "010002");
        EXPECT_EQ(Drain(framer), std::vector<std::string>{"A5A50300010002"});
    }
}

TEST(FramerTest, AnyValidStreamSurvivesRandomChunking) {
    std::mt19937 random(20261218);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<std::uint8_t> stream;
        std::vector<std::string> expected;
        std::uint64_t rubbish = 0;
        const int frameCount = 1 + static_cast<int>(random() % 40);
        for (int f = 0; f < frameCount; ++f) {
            // Rubbish without A5 between frames is dropped and never shifts the frames.
            const std::uint32_t junk = random() % 4 == 0 ? random() % 5 : 0;
            for (std::uint32_t j = 0; j < junk; ++j) {
                stream.push_back(static_cast<std::uint8_t>(random() % 0xA5));
            }
            rubbish += junk;
            const std::uint32_t length = random() % 10 == 0 ? random() % 65536 : random() % 300;
            CByteArray frame;
            frame.AddWord(0xA5A5, 1);
            frame.AddWord(static_cast<std::uint16_t>(length), 1);
            for (std::uint32_t i = 0; i < length; ++i) {
                // Bodies lean towards A5 so that markers inside bodies are common.
                frame.Add(random() % 3 == 0 ? 0xA5 : static_cast<std::uint8_t>(random()));
            }
            stream.insert(stream.end(), frame.Data(), frame.Data() + frame.GetSize());
            expected.push_back(ToHex(frame));
        }
        // One byte more, so that a trailing frame of length 0 is queued too.
        stream.push_back(0x00);
        ++rubbish;

        CMessageBuffer framer;
        std::vector<std::string> frames;
        for (std::size_t pos = 0; pos < stream.size();) {
            const std::size_t limit = random() % 2 == 0 ? 8 : 9000;
            const std::size_t size = std::min<std::size_t>(random() % limit, stream.size() - pos);
            if (random() % 2 == 0) {
                framer.AddBuffer(stream.data() + pos, size);
            } else {
                framer.AddBuffer(CByteArray(stream.data() + pos, static_cast<std::uint32_t>(size)));
            }
            pos += size;
            for (std::string& frame : Drain(framer)) {
                frames.push_back(std::move(frame));
            }
        }
        EXPECT_EQ(frames, expected);
        const CFramerDrops& drops = framer.GetDrops();
        EXPECT_EQ(drops.noCompleteHeader, 0u);
        EXPECT_EQ(drops.noHeaderStart + drops.leadingRubbish, rubbish);
    }
}

}  // namespace
}  // namespace kova
