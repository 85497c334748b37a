// CMessageSink: where the link engine's messages wait for the main thread, in posting order,
// until its handler has run; the stand-in for the engine's hidden window. A closed sink
// delivers nothing more. It keeps one delivery task at a time in the main loop, so that
// whatever else is posted meanwhile runs between two small batches of messages.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <variant>

#include "link/cti_message.h"
#include "link/message_backlog.h"
#include "ports/main_loop.h"

namespace kova {

// What the sink delivers to, on the main thread.
class ISinkReceiver {
  public:
    virtual ~ISinkReceiver() = default;
    virtual void OnSinkMessage(const CCtiMessage& message) = 0;
    virtual void OnSinkClosed() = 0;
};

// Shared by an engine's sinks: lets the engine stop every delivery before it goes away, also
// one in progress on another thread.
class CSinkGate {
  public:
    explicit CSinkGate(ISinkReceiver& receiver) : m_pReceiver(&receiver) {}

    // When it returns, no delivery runs or will run (unless called from inside one).
    void Detach();

    template <class Work>
    void Deliver(Work&& work) {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_pReceiver != nullptr) {
            work(*m_pReceiver);
        }
    }

  private:
    // Recursive: a handler may shut its engine down from inside a delivery.
    std::recursive_mutex m_lock;
    ISinkReceiver* m_pReceiver;
};

class CMessageSink : public std::enable_shared_from_this<CMessageSink> {
  public:
    // Messages delivered by one task before the others posted meanwhile get their turn.
    static constexpr int kBatch = 32;

    CMessageSink(IMainLoop& loop, std::shared_ptr<CSinkGate> gate,
                 std::shared_ptr<CMessageBacklog> backlog)
        : m_loop(loop), m_gate(std::move(gate)), m_backlog(std::move(backlog)) {}
    // Entries never delivered (the loop went away) leave the backlog.
    ~CMessageSink();
    CMessageSink(const CMessageSink&) = delete;
    CMessageSink& operator=(const CMessageSink&) = delete;

    // From any thread; never blocks. The message is freed after its handler returns.
    void Post(std::unique_ptr<CCtiMessage> message);
    // From any thread: the sink closes when the main thread reaches this, after every message
    // posted before it.
    void PostClose();

  private:
    struct Close {};
    using Entry = std::variant<std::unique_ptr<CCtiMessage>, Close>;

    void Enqueue(Entry entry);
    void ScheduleDelivery();
    // Main thread: up to kBatch entries, in order.
    void DeliverSome();
    void Deliver(Entry& entry);

    IMainLoop& m_loop;
    const std::shared_ptr<CSinkGate> m_gate;
    const std::shared_ptr<CMessageBacklog> m_backlog;
    std::mutex m_lock;
    std::deque<Entry> m_entries;
    bool m_bScheduled = false;  // under m_lock: a delivery task waits in the loop
    bool m_bClosed = false;     // main thread only
};

}  // namespace kova
