// Delivering the link engine's messages on the main thread.
#include "link/message_sink.h"

#include <utility>

namespace kova {

void CSinkGate::Detach() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pReceiver = nullptr;
}

CMessageSink::~CMessageSink() {
    m_backlog->Removed(m_entries.size());
}

void CMessageSink::Post(std::unique_ptr<CCtiMessage> message) {
    Enqueue(std::move(message));
}

void CMessageSink::PostClose() {
    Enqueue(Close{});
}

void CMessageSink::Enqueue(Entry entry) {
    bool schedule = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back(std::move(entry));
        schedule = !m_bScheduled;
        m_bScheduled = true;
    }
    m_backlog->Added();
    if (schedule) {
        ScheduleDelivery();
    }
}

void CMessageSink::ScheduleDelivery() {
    m_loop.Post([self = shared_from_this()] { self->DeliverSome(); });
}

void CMessageSink::DeliverSome() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bScheduled = false;
    }
    for (int n = 0; n < kBatch; ++n) {
        Entry entry;
        bool scheduleNext = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_entries.empty()) {
                return;
            }
            entry = std::move(m_entries.front());
            m_entries.pop_front();
            // The rest has its task in the loop before this one is handled: a handler that
            // runs a nested loop (a modal box) still sees the messages after its own.
            scheduleNext = !m_entries.empty() && !m_bScheduled;
            m_bScheduled = m_bScheduled || scheduleNext;
        }
        if (scheduleNext) {
            ScheduleDelivery();
        }
        Deliver(entry);
        m_backlog->Removed();
    }
}

void CMessageSink::Deliver(Entry& entry) {
    if (m_bClosed) {
        return;  // like a destroyed window: what still arrives is dropped
    }
    if (auto* message = std::get_if<std::unique_ptr<CCtiMessage>>(&entry)) {
        m_gate->Deliver([&](ISinkReceiver& receiver) { receiver.OnSinkMessage(**message); });
    } else {
        m_bClosed = true;
        m_gate->Deliver([](ISinkReceiver& receiver) { receiver.OnSinkClosed(); });
    }
}

}  // namespace kova
