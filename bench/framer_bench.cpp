// Framer throughput: a stream of equal frames fed in fixed-size chunks and drained after each
// chunk, as the reader thread does, beside memcpy of the same bytes in the same chunks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "link/framer.h"

namespace {

constexpr std::size_t kStreamBytes = 1 << 20;

// Whole frames of frameSize bytes (marker and length included), about kStreamBytes in all.
std::vector<std::uint8_t> MakeStream(std::size_t frameSize) {
    const std::size_t body = frameSize - 4;
    const std::size_t frames = (kStreamBytes + frameSize - 1) / frameSize;
    std::vector<std::uint8_t> stream;
    stream.reserve(frames * frameSize);
    std::uint32_t seed = 1;
    for (std::size_t f = 0; f < frames; ++f) {
        stream.insert(stream.end(), {0xA5, 0xA5, static_cast<std::uint8_t>(body & 0xFF),
                                     static_cast<std::uint8_t>(body >> 8)});
        for (std::size_t i = 0; i < body; ++i) {
            seed = seed * 1103515245u + 12345u;
            stream.push_back(static_cast<std::uint8_t>(seed >> 16));
        }
    }
    return stream;
}

void Framer(benchmark::State& state, std::size_t frameSize, std::size_t chunk) {
    const std::vector<std::uint8_t> stream = MakeStream(frameSize);
    kova::CMessageBuffer framer;
    std::size_t frames = 0;
    for (auto _ : state) {
        for (std::size_t pos = 0; pos < stream.size(); pos += chunk) {
            framer.AddBuffer(stream.data() + pos, std::min(chunk, stream.size() - pos));
            while (framer.GetFrameCount() > 0) {
                const kova::CByteArray frame = framer.PopFrame();
                benchmark::DoNotOptimize(frame.Data());
                ++frames;
            }
        }
    }
    if (frames != state.iterations() * (stream.size() / frameSize)) {
        state.SkipWithError("frames lost");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

void Memcpy(benchmark::State& state, std::size_t frameSize, std::size_t chunk) {
    const std::vector<std::uint8_t> stream = MakeStream(frameSize);
    std::vector<std::uint8_t> copy(stream.size());
    for (auto _ : state) {
        for (std::size_t pos = 0; pos < stream.size(); pos += chunk) {
            std::memcpy(copy.data() + pos, stream.data() + pos,
                        std::min(chunk, stream.size() - pos));
            benchmark::DoNotOptimize(copy.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// Keeps each run's rate so that the summary can set the framer beside memcpy.
class RateReporter : public benchmark::ConsoleReporter {
  public:
    // No colours: the summary lines are read by scripts as well as people.
    RateReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (!run.error_occurred && rate != run.counters.end()) {
                m_rates[run.benchmark_name()] = rate->second.value / 1e6;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Rate(const std::string& name) const {
        const auto found = m_rates.find(name);
        return found == m_rates.end() ? 0.0 : found->second;
    }

  private:
    std::map<std::string, double> m_rates;
};

}  // namespace

int main(int argc, char** argv) {
    const std::size_t frameSizes[] = {20, 60, 1024, 65539};
    const std::size_t chunks[] = {4096, 1};
    std::vector<std::string> cases;
    for (const std::size_t chunk : chunks) {
        for (const std::size_t frameSize : frameSizes) {
            const std::string name = "frames of " + std::to_string(frameSize) + " in " +
                                     std::to_string(chunk) + "-byte chunks";
            benchmark::RegisterBenchmark(("framer/" + name).c_str(), Framer, frameSize, chunk);
            benchmark::RegisterBenchmark(("memcpy/" + name).c_str(), Memcpy, frameSize, chunk);
            cases.push_back(name);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const std::string& name : cases) {
        const double framer = reporter.Rate("framer/" + name);
        const double copy = reporter.Rate("memcpy/" + name);
        if (framer == 0.0 || copy == 0.0) {
            continue;  // filtered out or failed
        }
        std::printf("%s: %.0f (memcpy %.0f) ratio %.2f\n", name.c_str(), framer, copy,
                    framer / copy);
    }
    return 0;
}
