// The whole-client flood: a loopback peer writes Alerting and Cleared of each call while a
// second thread posts a task to the main loop every few milliseconds and times its wait.
#include "client_path_flood.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "adapters/headless/headless_main_loop.h"
#include "bench_socket.h"
#include "frame_reader.h"
#include "link/event_select.h"
#include "loopback_listener.h"
#include "server_codec.h"
#include "support/quiet_ports.h"
#include "telephony/call_list.h"
#include "telephony/event_handler.h"
#include "telephony/line_state.h"
#include "telephony/tray_state.h"

namespace kova::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The process's resident memory now (VmRSS) or at its peak (VmHWM), in MB; on Windows its
// working set.
double ResidentMb(const char* field) {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) {
        return 0;
    }
    // The colon is part of the name: exactly "VmHWM:" selects the peak, and any other field gives
    // the current working set.
    const std::size_t bytes =
        std::string(field) == "VmHWM:" ? counters.PeakWorkingSetSize : counters.WorkingSetSize;
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
#else
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The field must start the line and include its colon. The rest of the line is then the
        // number in kB, whose leading blanks and trailing unit std::stod ignores: "VmRSS:   2048
        // kB" gives 2.0.
        if (line.rfind(field, 0) == 0) {
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
        }
    }
    return 0;
#endif
}

// Both events of a call carry the same call and connection ids, so the Cleared frame ends the call
// that the Alerting frame began; call 7 uses connection 1007.
std::string Frame(int type, int call) {
    CCtiEvent event;
    event.m_nType = type;
    event.m_nCallId = call;
    event.m_nConnId = 1000 + call;
    event.m_nRole = Destination;
    event.m_nCallType = CallTypeInbound;
    event.m_strDN = "201";
    event.m_strCallerId = "5551234";
    event.m_strUserData = "case=42";
    const CByteArray frame = EncodeEvent(event);
    return std::string(reinterpret_cast<const char*>(frame.Data()), frame.GetSize());
}

// What the main thread saw: every event in order, counted after the handling.
struct Handled {
    CEventHandler* handler = nullptr;
    // Written by the handling thread and polled by the flood's thread, hence atomic; the plain
    // fields below are published through it.
    std::atomic<int> count{0};
    int outOfOrder = 0;
    int expectNext = 0;
    Clock::time_point last;

    // Hands each message to the event handler first, so the count and the time cover finished
    // work. Messages of other kinds are handled too but do not enter the count or the order check.
    void Handle(const CCtiMessage& message) {
        Handled* self = this;
        self->handler->HandleEvents(message);
        if (message.m_nKind != MessageEvent) {
            return;
        }
        // Numbers the events in the order they are sent: call 3 gives 6 for Alerting and 7 for
        // Cleared.
        const int sequence =
            message.m_event.m_nCallId * 2 + (message.m_event.m_nType == EventCleared ? 1 : 0);
        // The expectation restarts from the event just seen, so one gap counts once: with 5
        // expected and 7 arriving, the count rises by one and 8 is expected next.
        self->outOfOrder += sequence != self->expectNext;
        self->expectNext = sequence + 1;
        self->last = Clock::now();
        // Must stay last: the release pairs with the acquiring load in FloodClientPath, so a
        // thread that sees this count also sees the order count and the time written before it.
        self->count.fetch_add(1, std::memory_order_release);
    }
};

// Answers the device-list request the client sends on connecting, as a server would, so that
// the main thread is not left waiting for it while the flood comes.
void AnswerFirstRequest(NativeSocket peer) {
    CFrameReader reader;
    std::uint8_t chunk[4096];
    for (;;) {
        const long n = ReceiveSome(peer, chunk, sizeof chunk);
        if (n <= 0) {
            throw std::runtime_error("the client sent no request");
        }
        reader.Add(chunk, static_cast<std::size_t>(n));
        // A read may end inside a frame or bring several, so the reader collects bytes across
        // reads, and frames that do not decode as a request are passed over until one does.
        while (auto frame = reader.PopFrame()) {
            if (const auto request = DecodeRequest(FrameBody(*frame))) {
                const CByteArray answer =
                    EncodeResponse(request->m_nRequestId, request->m_nType, 0);
                if (SendSome(peer, answer.Data(), answer.GetSize()) !=
                    static_cast<long>(answer.GetSize())) {
                    throw std::runtime_error("cannot answer the client");
                }
                return;
            }
        }
    }
}

}  // namespace

// Three threads take part: one runs the main loop, one writes the frames, and the calling thread
// times posted tasks until every event is handled or the deadline passes. Must be called with
// calls above zero for the rate to mean anything.
CClientPathFigures FloodClientPath(int calls) {
    const Listener listener;

    CHeadlessMainLoop loop;
    CCallList callList([] { return CallTime{1700000000}; });
    CLineState line;
    line.SetThisDN("201");
    line.SetRegistered(true);
    test::QuietBoxes boxes;
    test::QuietDevices devices;
    test::QuietTray trayIcon;
    CTrayState tray(trayIcon);
    test::QuietQueue queue;
    test::QuietPopConfiguration config;
    test::QuietRemedyPop remedy;
    test::QuietWebPop web;
    test::QuietPopWindow popWindow;
    test::QuietSoftphone softphone;
    // Declared after the loop it is given, so it is destroyed before that loop.
    CEventSelect engine(loop);
    engine.SetTimerPeriods(3600000, 3600000);
    CEventHandler handler{CEventHandlerPorts{engine, callList, line, boxes, devices, tray, queue,
                                             config, remedy, web, popWindow, softphone}};
    Handled handled;
    handled.handler = &handler;

    std::thread mainThread([&] { loop.Run(); });
    const std::string port = std::to_string(listener.Port());
    if (engine.Connect(
            "127.0.0.1", port, [&handled](const CCtiMessage& m) { handled.Handle(m); },
            CEventSelect::kConnectTimeoutMs) != 0) {
        // The loop has to end and its thread be joined before the throw, because destroying a
        // joinable std::thread terminates the process.
        loop.Quit(0);
        mainThread.join();
        throw std::runtime_error("engine cannot connect");
    }
    const CBenchSocket peer = listener.Accept();
    AnswerFirstRequest(peer.Get());

    CClientPathFigures figures;
    // Taken once the client is connected and answered, so the cost of connecting is in the
    // baseline and not in the flood's growth.
    figures.m_dBaselineRssMb = ResidentMb("VmRSS:");
    const int events = 2 * calls;
    const auto begun = Clock::now();
    // Made in batches, so that the peer's own buffer stays small beside the client's.
    std::thread flooder([&] {
        std::string batch;
        for (int call = 0; call < calls; ++call) {
            batch += Frame(EventAlerting, call);
            batch += Frame(EventCleared, call);
            // The last call flushes whatever is left, however small, so no frames stay behind in
            // the batch.
            if (batch.size() > 32768 || call + 1 == calls) {
                for (std::size_t sent = 0; sent < batch.size();) {
                    // A send may take only part of the batch; the next one continues from the
                    // first byte not yet taken.
                    const long n = SendSome(peer.Get(), batch.data() + sent, batch.size() - sent);
                    // A failed send ends the flood early. The events never sent keep the count
                    // below the target, so the probe loop runs to its deadline and they show up as
                    // lost.
                    if (n <= 0) {
                        return;
                    }
                    sent += static_cast<std::size_t>(n);
                }
                batch.clear();
            }
        }
    });
    const auto deadline = begun + std::chrono::seconds(120);
    while (handled.count.load(std::memory_order_acquire) < events && Clock::now() < deadline) {
        // One probe is outstanding at a time: the next task is posted only after this one has run,
        // so each figure is a single task's wait behind the work already queued.
        std::atomic<bool> ran{false};
        const auto posted = Clock::now();
        loop.Post([&ran] { ran.store(true, std::memory_order_release); });
        while (!ran.load(std::memory_order_acquire) && Clock::now() < deadline) {
            std::this_thread::yield();
        }
        figures.m_dLongestPostedTaskMs =
            std::max(figures.m_dLongestPostedTaskMs,
                     std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // paces the probe only
    }
    // Joined before the peer is shut down, since the flooder still writes to that socket and
    // refers to locals of this function.
    flooder.join();
    const int count = handled.count.load();
    // Ends at the last handled event rather than at the present time, so the probe's final sleep
    // does not lower the rate: 200000 events handled over 2 s give 100000.
    figures.m_dEventsPerSecond =
        count / std::chrono::duration<double>(handled.last - begun).count();
    figures.m_nPeakBacklog = engine.GetBacklogPeak();
    figures.m_dPeakRssMb = ResidentMb("VmHWM:");
    // Missing and misplaced events add up: of 200 events, 198 handled with one break in the order
    // give 3.
    figures.m_nLost = events - count + handled.outOfOrder;

    ShutDown(peer.Get());
    engine.Shutdown();
    loop.Quit(0);
    mainThread.join();
    // Read after the join, when the main loop's thread can no longer change the list. Each call
    // was sent its Cleared event, so a call still listed counts as a loss.
    figures.m_nLost += static_cast<int>(callList.CountCalls());
    return figures;
}

}  // namespace kova::bench
