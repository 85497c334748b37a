// Link engine speed over loopback: event latency (server send to callback on the main thread)
// and request round trip, each beside a raw TCP ping-pong measured in the same run, and a
// flood of events delivered in order with none lost; and a flood through the whole client path
// (event handling and call list too) with its backlog, memory and a posted task's wait.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "adapters/headless/headless_main_loop.h"
#include "bench_socket.h"
#include "client_path_flood.h"
#include "frame_reader.h"
#include "link/event_select.h"
#include "loopback_listener.h"
#include "server_codec.h"
#ifdef _WIN32
#include "support/temp_environment.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using kova::bench::CBenchSocket;
using kova::bench::Listener;
using kova::bench::ReceiveAll;
using kova::bench::SendAll;

// The first kWarmUp rounds of each timed loop run like the rest but are not recorded, so 5500
// rounds give 5000 samples.
constexpr int kSamples = 5000;
constexpr int kWarmUp = 500;
constexpr int kFlood = 100000;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Both in microseconds, as Micros gives them.
struct Figures {
    double p50;
    double p99;
};

// Sorts its own copy and picks by index, without interpolating: of 5000 samples, p50 is element
// 2500 and p99 element 4950. There must be at least one sample.
Figures Percentiles(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

// Round trips of 7-byte messages between two plain sockets, the echo on its own thread.
std::vector<double> RawRoundTrips() {
    Listener listener;
    const CBenchSocket client = CBenchSocket::NewTcp();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(listener.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The listener is already listening, so the connection completes from its backlog and one
    // thread can connect first and accept afterwards.
    if (::connect(client.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect");
    }
    // Accept does the same for the other end. Nagle's delay on either side would be measured as
    // part of the round trip.
    Listener::NoDelay(client.Get());
    const CBenchSocket server = listener.Accept();
    std::thread echo([&] {
        std::uint8_t message[7];
        while (ReceiveAll(server.Get(), message, sizeof message)) {
            SendAll(server.Get(), message, sizeof message);
        }
    });
    std::vector<double> samples;
    // Laid out like a small frame: the marker, the length 3 with its low byte first, then three
    // bytes of body. The echo sends it back without looking inside.
    std::uint8_t message[7] = {0xA5, 0xA5, 3, 0, 0, 0, 10};
    for (int i = 0; i < kWarmUp + kSamples; ++i) {
        const auto start = Clock::now();
        SendAll(client.Get(), message, sizeof message);
        ReceiveAll(client.Get(), message, sizeof message);
        if (i >= kWarmUp) {
            samples.push_back(Micros(Clock::now() - start));
        }
    }
    // Ends the echo's blocking ReceiveAll; without it the join below would wait forever.
    kova::bench::ShutDown(client.Get());
    echo.join();
    return samples;
}

// What the callback saw, written on the main loop's thread.
struct Deliveries {
    // Arrival times, indexed by the event's sequence number rather than by order of arrival.
    std::vector<Clock::time_point> at;
    std::atomic<int> count{0};
    std::atomic<int> outOfOrder{0};
    int expectNext = 0;

    // Counts every alerting event, in order or not, and ignores other messages. The sequence
    // number comes back in the call id, where Event put it.
    void Deliver(const kova::CCtiMessage& message) {
        Deliveries* self = this;
        if (message.m_nKind != kova::MessageEvent ||
            message.m_event.m_nType != kova::EventAlerting) {
            return;
        }
        const int sequence = message.m_event.m_nCallId;
        if (sequence != self->expectNext) {
            self->outOfOrder.fetch_add(1);
        }
        // Resumes from the number just seen, so a gap counts once: 0, 1, 3, 4 gives one. A swap
        // counts more: 0, 2, 1, 3 gives three.
        self->expectNext = sequence + 1;
        if (sequence >= 0 && static_cast<std::size_t>(sequence) < self->at.size()) {
            self->at[static_cast<std::size_t>(sequence)] = Clock::now();
        }
        // Comes last, with release order: a thread that reads the new count with acquire also sees
        // the time stored above.
        self->count.fetch_add(1, std::memory_order_release);
    }

    // Call only while no event is on its way: the vector and expectNext are not atomic, and
    // Deliver uses them on the loop's thread.
    void Reset(std::size_t size) {
        at.assign(size, Clock::time_point{});
        count = 0;
        outOfOrder = 0;
        expectNext = 0;
    }
};

kova::CByteArray Event(int sequence) {
    kova::CCtiEvent event;
    event.m_nType = kova::EventAlerting;
    event.m_nCallId = sequence;
    event.m_nConnId = 1000 + sequence;
    event.m_strDN = "201";
    event.m_strCallerId = "5551234";
    event.m_strUserData = "case=42";
    return kova::EncodeEvent(event);
}

// Yields instead of sleeping, so that the wait ends soon after the condition holds. False means
// the bound passed first.
template <class Condition>
bool SpinUntil(Condition condition, std::chrono::seconds bound) {
    const auto deadline = Clock::now() + bound;
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

void PrintFigure(const char* name, const Figures& engine, double raw) {
    std::printf("%s: p50 %.1f p99 %.1f (raw %.1f) ratio %.2f\n", name, engine.p50, engine.p99, raw,
                engine.p50 / raw);
}

int Run() {
    // First, so that the process's high-water mark is this flood's own.
    const kova::bench::CClientPathFigures client = kova::bench::FloodClientPath(kFlood);
    const Figures raw = Percentiles(RawRoundTrips());

    kova::CHeadlessMainLoop loop;
    // The callbacks run on this thread, while the current one sends, makes requests and waits.
    std::thread mainThread([&] { loop.Run(); });
    Deliveries deliveries;
    kova::CEventSelect engine(loop);
    // Nothing but the measured traffic on the link.
    engine.SetTimerPeriods(3600000, 3600000);
    Listener listener;
    if (engine.Connect(
            "127.0.0.1", std::to_string(listener.Port()),
            [&deliveries](const kova::CCtiMessage& m) { deliveries.Deliver(m); },
            kova::CEventSelect::kConnectTimeoutMs) != 0) {
        throw std::runtime_error("engine cannot connect");
    }
    const CBenchSocket peer = listener.Accept();

    // Event latency: one event at a time, from the peer's send to the callback.
    deliveries.Reset(kWarmUp + kSamples);
    std::vector<double> latencies;
    for (int i = 0; i < kWarmUp + kSamples; ++i) {
        // Encoded before the clock starts, so that only sending and delivery are timed.
        const kova::CByteArray frame = Event(i);
        const auto start = Clock::now();
        SendAll(peer.Get(), frame.Data(), frame.GetSize());
        // Waiting for event i before sending the next keeps one event under way at a time, so no
        // sample includes time spent queued behind another.
        if (!SpinUntil([&] { return deliveries.count.load(std::memory_order_acquire) > i; },
                       std::chrono::seconds(10))) {
            throw std::runtime_error("event not delivered");
        }
        if (i >= kWarmUp) {
            // The end is the time the callback stored, so this thread's delay in noticing the
            // count is left out.
            latencies.push_back(Micros(deliveries.at[static_cast<std::size_t>(i)] - start));
        }
    }

    // Request round trip: the peer answers every request at once.
    std::thread responder([&] {
        // Kept across receives, since a chunk may end in the middle of a frame or hold several.
        kova::CFrameReader reader;
        std::uint8_t chunk[4096];
        for (;;) {
            const long n = kova::bench::ReceiveSome(peer.Get(), chunk, sizeof chunk);
            // The end of the connection or an error; this is how the responder stops once the peer
            // is shut down.
            if (n <= 0) {
                return;
            }
            reader.Add(chunk, static_cast<std::size_t>(n));
            while (auto frame = reader.PopFrame()) {
                if (const auto request = kova::DecodeRequest(kova::FrameBody(*frame))) {
                    const kova::CByteArray answer =
                        kova::EncodeResponse(request->m_nRequestId, request->m_nType, 0);
                    SendAll(peer.Get(), answer.Data(), answer.GetSize());
                }
            }
        }
    });
    std::vector<double> roundTrips;
    int failures = 0;
    for (int i = 0; i < kWarmUp + kSamples; ++i) {
        const auto start = Clock::now();
        // A result of zero or less is a failure and adds one; the round is still timed.
        failures += engine.RequestMakeCall("201", "300", "", 2000) <= 0;
        if (i >= kWarmUp) {
            roundTrips.push_back(Micros(Clock::now() - start));
        }
    }

    // Flood: every event in one go; all must arrive, in order.
    deliveries.Reset(kFlood);
    std::vector<std::uint8_t> flood;
    for (int i = 0; i < kFlood; ++i) {
        const kova::CByteArray frame = Event(i);
        flood.insert(flood.end(), frame.Data(), frame.Data() + frame.GetSize());
    }
    const auto floodStart = Clock::now();
    // Sent from its own thread, as the send can block once the socket buffers are full. The
    // responder writes only in answer to requests, and none are made during the flood.
    std::thread flooder([&] { SendAll(peer.Get(), flood.data(), flood.size()); });
    SpinUntil([&] { return deliveries.count.load() >= kFlood; }, std::chrono::seconds(60));
    // Measured to the arrival of the last sequence number, 99999, as stamped by the callback.
    const double floodSeconds =
        std::chrono::duration<double>(deliveries.at.back() - floodStart).count();
    flooder.join();
    const int delivered = deliveries.count.load();
    // An event missing from the middle counts twice, once as undelivered and once as a gap: 100000
    // - 99999 + 1 = 2. Zero still means all arrived in order.
    const int lost = kFlood - delivered + deliveries.outOfOrder.load();

    // The shutdown lets the responder's receive return, so it can be joined. The loop is stopped
    // after the engine, and its thread is joined before the objects it uses go out of scope.
    kova::bench::ShutDown(peer.Get());
    responder.join();
    engine.Shutdown();
    loop.Quit(0);
    mainThread.join();

    if (failures != 0) {
        std::printf("request failures: %d\n", failures);
    }
    // An event travels one way only, so it is set against half a raw round trip: a raw p50 of 20
    // gives a baseline of 10.
    PrintFigure("event latency", Percentiles(latencies), raw.p50 / 2);
    PrintFigure("request round trip", Percentiles(roundTrips), raw.p50);
    std::printf("flood: %.0f lost %d\n", delivered / floodSeconds, lost);
    std::printf(
        "client flood: %.0f events/s (link only %.0f) lost %d, peak backlog %zu, resident "
        "%.1f MB peak (%.1f MB before), posted task waited %.1f ms at most\n",
        client.m_dEventsPerSecond, delivered / floodSeconds, client.m_nLost, client.m_nPeakBacklog,
        client.m_dPeakRssMb, client.m_dBaselineRssMb, client.m_dLongestPostedTaskMs);
    // The figures are printed even when this returns 1 for failed requests or lost events; main's
    // 2 means the run could not be completed.
    return failures == 0 && lost == 0 && client.m_nLost == 0 ? 0 : 1;
}

}  // namespace

int main() {
    // The engine logs; keep its log out of the user's data folder.
#ifdef _WIN32
    const kova::test::TempEnvironment environment;
    int status = 2;
    try {
        status = Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "link_bench: %s\n", e.what());
    }
    return status;
#else
    // A writable array, because mkdtemp replaces the X's in place with the name it created.
    char folder[] = "/tmp/kova-link-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        return 2;
    }
    ::setenv("XDG_DATA_HOME", folder, 1);
    int status = 2;
    try {
        status = Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "link_bench: %s\n", e.what());
    }
    // Reached after an exception too, since it is caught above, so the folder does not stay
    // behind.
    std::filesystem::remove_all(folder);
    return status;
#endif
}
