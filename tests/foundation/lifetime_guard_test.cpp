// The lifetime guard: a watch sees its owner alive until the guard goes, also a watch taken on
// another thread or copied into a task.
#include "foundation/lifetime_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace kova {
namespace {

TEST(LifetimeGuardTest, TasksSeeTheOwnerGoneOnceTheGuardIs) {
    std::vector<std::function<void()>> queued;
    int touched = 0;
    {
        CLifetimeGuard guard;
        std::optional<CLifetimeGuard::CWatch> fromThread;
        std::thread([&] { fromThread = guard.Watch(); }).join();
        for (const CLifetimeGuard::CWatch& watch : {guard.Watch(), *fromThread}) {
            queued.push_back([watch, &touched] { touched += watch.IsAlive() ? 1 : 100; });
        }
        queued.front()();
        EXPECT_EQ(touched, 1) << "alive while the guard is";
    }
    for (const auto& task : queued) {
        task();
    }
    EXPECT_EQ(touched, 201) << "both watches see the owner gone";
}

}  // namespace
}  // namespace kova
