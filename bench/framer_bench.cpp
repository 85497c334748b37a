// Framer throughput: a stream of equal frames fed in fixed-size chunks and drained after each
// chunk, as the reader thread does, beside memcpy of the same bytes in the same chunks.
// Each repetition runs the framer and then memcpy, so that both see the same load of a shared
// machine; the summary gives the median over the repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "link/message_buffer.h"

namespace {

constexpr std::size_t kStreamBytes = 1 << 20;
constexpr int kRepetitions = 9;
constexpr double kSecondsPerRun = 0.05;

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

// One case: its frames and chunks, and the stream both measurements read.
struct Case {
    std::string name;
    std::size_t frameSize;
    std::size_t chunk;
    std::vector<std::uint8_t> stream;
};

void SetProcessed(benchmark::State& state, const Case& c) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.stream.size()));
    state.SetItemsProcessed(
        static_cast<std::int64_t>(state.iterations() * (c.stream.size() / c.frameSize)));
}

void Framer(benchmark::State& state, const Case& c) {
    kova::CMessageBuffer framer;
    std::size_t frames = 0;
    for (auto _ : state) {
        for (std::size_t pos = 0; pos < c.stream.size(); pos += c.chunk) {
            framer.AddBuffer(c.stream.data() + pos, std::min(c.chunk, c.stream.size() - pos));
            while (framer.GetFrameCount() > 0) {
                const kova::CByteArray frame = framer.PopFrame();
                benchmark::DoNotOptimize(frame.Data());
                ++frames;
            }
        }
    }
    if (frames != state.iterations() * (c.stream.size() / c.frameSize)) {
        state.SkipWithError("frames lost");
    }
    SetProcessed(state, c);
}

void Memcpy(benchmark::State& state, const Case& c) {
    std::vector<std::uint8_t> copy(c.stream.size());
    for (auto _ : state) {
        for (std::size_t pos = 0; pos < c.stream.size(); pos += c.chunk) {
            std::memcpy(copy.data() + pos, c.stream.data() + pos,
                        std::min(c.chunk, c.stream.size() - pos));
            benchmark::DoNotOptimize(copy.data());
        }
    }
    SetProcessed(state, c);
}

// A rate with an SI prefix: "11.7 M", "16.0 k".
std::string Scaled(double value) {
    const char* prefixes[] = {"", " k", " M", " G"};
    std::size_t prefix = 0;
    while (value >= 1000 && prefix + 1 < std::size(prefixes)) {
        value /= 1000;
        ++prefix;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%s", value, prefixes[prefix]);
    return text;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What one repetition of one case measured; zero where a run failed or was filtered out.
struct Pair {
    double framerBytes = 0;
    double framerFrames = 0;
    double copyBytes = 0;
};

// Keeps each run's rates by case and repetition for the summary; shows the runs only when
// asked (--verbose), as there are many.
class PairReporter : public benchmark::ConsoleReporter {
  public:
    // No colours: the summary lines are read by scripts as well as people.
    explicit PairReporter(bool verbose) : ConsoleReporter(OO_Tabular), m_bVerbose(verbose) {}

    // Where the rates of a registered run go.
    void Expect(const std::string& runName, const std::string& caseName, int repetition,
                bool framer) {
        m_slots[runName] = Slot{caseName, repetition, framer};
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto slot = m_slots.find(run.run_name.function_name);
            const auto bytes = run.counters.find("bytes_per_second");
            const auto items = run.counters.find("items_per_second");
            if (run.error_occurred || slot == m_slots.end() || bytes == run.counters.end() ||
                items == run.counters.end()) {
                continue;
            }
            std::vector<Pair>& pairs = m_pairs[slot->second.caseName];
            pairs.resize(kRepetitions);
            Pair& pair = pairs[static_cast<std::size_t>(slot->second.repetition)];
            if (slot->second.framer) {
                pair.framerBytes = bytes->second.value;
                pair.framerFrames = items->second.value;
            } else {
                pair.copyBytes = bytes->second.value;
            }
        }
        if (m_bVerbose) {
            ConsoleReporter::ReportRuns(runs);
        }
    }

    // The whole pairs of a case.
    std::vector<Pair> Pairs(const std::string& caseName) const {
        std::vector<Pair> whole;
        const auto found = m_pairs.find(caseName);
        if (found != m_pairs.end()) {
            std::copy_if(found->second.begin(), found->second.end(), std::back_inserter(whole),
                         [](const Pair& p) { return p.framerBytes > 0 && p.copyBytes > 0; });
        }
        return whole;
    }

  private:
    struct Slot {
        std::string caseName;
        int repetition;
        bool framer;
    };
    bool m_bVerbose;
    std::map<std::string, Slot> m_slots;
    std::map<std::string, std::vector<Pair>> m_pairs;
};

// Takes --verbose out of the arguments Google Benchmark sees.
bool TakeVerbose(int& argc, char** argv) {
    const auto end = std::remove_if(argv + 1, argv + argc, [](const char* argument) {
        return std::strcmp(argument, "--verbose") == 0;
    });
    const bool found = end != argv + argc;
    argc = static_cast<int>(end - argv);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    const bool verbose = TakeVerbose(argc, argv);
    const std::size_t frameSizes[] = {20, 60, 1024, 65539};
    const std::size_t chunks[] = {4096, 1};
    std::vector<Case> cases;  // complete before registering: the runs refer to its elements
    for (const std::size_t chunk : chunks) {
        for (const std::size_t frameSize : frameSizes) {
            cases.push_back(Case{"frames of " + std::to_string(frameSize) + " in " +
                                     std::to_string(chunk) + "-byte chunks",
                                 frameSize, chunk, MakeStream(frameSize)});
        }
    }

    PairReporter reporter(verbose);
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        for (const Case& c : cases) {
            const std::string suffix = c.name + "/repetition " + std::to_string(repetition + 1);
            for (const bool framer : {true, false}) {
                const std::string runName = (framer ? "framer/" : "memcpy/") + suffix;
                reporter.Expect(runName, c.name, repetition, framer);
                benchmark::RegisterBenchmark(runName.c_str(), framer ? Framer : Memcpy,
                                             std::cref(c))
                    ->MinTime(kSecondsPerRun);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The median of each repetition's figure; the ratio is the median of each repetition's
    // framer-to-memcpy ratio, with the lowest and highest beside it.
    std::printf("median of %d repetitions, framer then memcpy in each:\n", kRepetitions);
    for (const Case& c : cases) {
        const std::vector<Pair> pairs = reporter.Pairs(c.name);
        if (pairs.empty()) {
            continue;  // filtered out or failed
        }
        std::vector<double> framer, frames, copy, ratio;
        for (const Pair& p : pairs) {
            framer.push_back(p.framerBytes);
            frames.push_back(p.framerFrames);
            copy.push_back(p.copyBytes);
            ratio.push_back(p.framerBytes / p.copyBytes);
        }
        std::printf("%s: %sB/s %sframes/s (memcpy %sB/s) ratio %.3f (%.3f to %.3f)\n",
                    c.name.c_str(), Scaled(Median(framer)).c_str(), Scaled(Median(frames)).c_str(),
                    Scaled(Median(copy)).c_str(), Median(ratio),
                    *std::min_element(ratio.begin(), ratio.end()),
                    *std::max_element(ratio.begin(), ratio.end()));
    }
    return 0;
}
