// Delivering the link engine's messages on the main thread.
#include "link/message_sink.h"

#include <utility>

namespace kova {

void CSinkGate::Detach() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pReceiver = nullptr;
}

void CMessageSink::Post(std::unique_ptr<CCtiMessage> message) {
    Enqueue(std::move(message));
}

void CMessageSink::PostClose() {
    Enqueue(Close{});
}

void CMessageSink::Enqueue(Entry entry) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back(std::move(entry));
    }
    // Each task takes the oldest entry, so the order is the queue's whatever order the
    // tasks of racing posters land in.
    m_loop.Post([self = shared_from_this()] { self->DeliverNext(); });
}

void CMessageSink::DeliverNext() {
    Entry entry;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_entries.empty()) {
            return;
        }
        entry = std::move(m_entries.front());
        m_entries.pop_front();
    }
    if (m_bClosed) {
        return;  // like a destroyed window: what still arrives is dropped
    }
    if (auto* message = std::get_if<std::unique_ptr<CCtiMessage>>(&entry)) {
        m_gate->Deliver([&](ISinkReceiver& receiver) { receiver.OnSinkMessage(**message); });
    } else {
        m_bClosed = true;
        m_gate->Deliver([](ISinkReceiver& receiver) { receiver.OnSinkClosed(); });
    }
    // The message is freed here, after its handler returned.
}

}  // namespace kova
