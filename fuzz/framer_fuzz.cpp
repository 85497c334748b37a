// Framer fuzz target: arbitrary bytes cut into arbitrary chunks. Every frame must be well formed,
// and the frames and the number of dropped bytes must not depend on where the chunks were cut.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "harness/fuzz_check.h"
#include "link/message_buffer.h"

namespace {

using kova::fuzz::Check;

void Drain(kova::CMessageBuffer& framer, std::vector<kova::CByteArray>& frames) {
    while (framer.GetFrameCount() > 0) {
        kova::CByteArray frame = framer.PopFrame();
        Check(frame.GetSize() >= 4);
        Check(frame.GetAt(0) == 0xA5 && frame.GetAt(1) == 0xA5);
        Check(frame.GetWordAt(2, 1) + 4u == frame.GetSize());
        frames.push_back(std::move(frame));
    }
}

std::uint64_t Dropped(const kova::CMessageBuffer& framer) {
    const kova::CFramerDrops& drops = framer.GetDrops();
    return drops.noHeaderStart + drops.noCompleteHeader + drops.leadingRubbish;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    kova::CMessageBuffer chunked;
    std::vector<std::uint8_t> stream;
    std::vector<kova::CByteArray> chunkedFrames;
    // Chunk sizes come from the end of the input, the chunks' bytes from its front.
    while (input.remaining_bytes() > 0) {
        const auto cut = input.ConsumeIntegralInRange<std::size_t>(0, 300);
        const bool raw = input.ConsumeBool();
        const std::vector<std::uint8_t> chunk = input.ConsumeBytes<std::uint8_t>(cut);
        if (raw) {
            chunked.AddBuffer(chunk.data(), chunk.size());
        } else {
            chunked.AddBuffer(
                kova::CByteArray(chunk.data(), static_cast<std::uint32_t>(chunk.size())));
        }
        stream.insert(stream.end(), chunk.begin(), chunk.end());
        Drain(chunked, chunkedFrames);
    }

    kova::CMessageBuffer whole;
    whole.AddBuffer(stream.data(), stream.size());
    std::vector<kova::CByteArray> wholeFrames;
    Drain(whole, wholeFrames);

    Check(chunkedFrames.size() == wholeFrames.size());
    std::uint64_t framed = 0;
    for (std::size_t i = 0; i < wholeFrames.size(); ++i) {
        Check(chunkedFrames[i] == wholeFrames[i]);
        framed += wholeFrames[i].GetSize();
    }
    Check(Dropped(chunked) == Dropped(whole));
    // What is neither framed nor dropped is the frame still being assembled.
    Check(framed + Dropped(whole) <= stream.size());
    Check(stream.size() - framed - Dropped(whole) <= 65535u + 4u);
    return 0;
}
