// Counting handlers for SIGTERM and SIGINT, in place for a test's life with the defaults back
// afterwards: what a session end watch must neither reach nor lose.
#pragma once

#include <atomic>
#include <csignal>

namespace kova::test {

inline std::atomic<int> g_nEarlierHandlerCalls{0};

extern "C" inline void CountEarlierHandlerCall(int) {
    g_nEarlierHandlerCalls.fetch_add(1);
}

class EarlierEndHandlers {
  public:
    EarlierEndHandlers() {
        g_nEarlierHandlerCalls = 0;
        std::signal(SIGTERM, CountEarlierHandlerCall);
        std::signal(SIGINT, CountEarlierHandlerCall);
    }
    EarlierEndHandlers(const EarlierEndHandlers&) = delete;
    EarlierEndHandlers& operator=(const EarlierEndHandlers&) = delete;
    ~EarlierEndHandlers() {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
};

}  // namespace kova::test
