// What link tests need around an engine: a recorder of delivered messages (with the thread
// each ran on), pumping the fake main loop while waiting, and reading the diagnostic log.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "link/cti_message.h"
#include "support/fake_main_loop.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova::test {

// Touched only on the thread that pumps the loop.
struct MessageRecorder {
    std::vector<CCtiMessage> messages;
    std::vector<std::thread::id> threads;
    // Messages seen when each sink close was observed.
    std::vector<std::size_t> closesAfter;

    void Record(const CCtiMessage& message) {
        messages.push_back(message);
        threads.push_back(std::this_thread::get_id());
    }
    // What Connect is given: every message is recorded here.
    ICtiLink::Callback Sink() {
        return [this](const CCtiMessage& message) { Record(message); };
    }

    std::vector<int> Types() const {
        std::vector<int> types;
        for (const auto& message : messages) {
            types.push_back(message.m_nKind == MessageConnect ? -1 : message.m_event.m_nType);
        }
        return types;
    }

    std::size_t Count(int eventType) const {
        std::size_t n = 0;
        for (const auto& message : messages) {
            n += message.m_nKind == MessageEvent && message.m_event.m_nType == eventType;
        }
        return n;
    }
};

template <class Condition>
bool PumpUntil(FakeMainLoop& loop, Condition&& condition,
               std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    return WaitFor(
        [&] {
            loop.RunPending();
            return condition();
        },
        bound);
}

inline std::string LogText(const TempEnvironment& env) {
    return ReadFile(env.DataFolder() + "/kova4remedy.txt");
}

inline bool LogHas(const TempEnvironment& env, const std::string& text) {
    return LogText(env).find(text) != std::string::npos;
}

}  // namespace kova::test
