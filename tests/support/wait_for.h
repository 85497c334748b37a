// Waiting on a condition with a generous bound instead of sleeping a fixed time.
#pragma once

#include <chrono>
#include <thread>

namespace kova::test {

template <class Condition>
bool WaitFor(Condition&& condition, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace kova::test
