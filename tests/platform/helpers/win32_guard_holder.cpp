// A second process for the instance guard's tests: takes the guard named by its argument, says
// what came of it on standard output, and if it took it, holds it until its input ends.
#include <cstdio>
#include <string>

#include "platform/instance_guard.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    kova::CInstanceGuard guard;
    std::string failure;
    std::string removedLink;
    const auto result = guard.Acquire(argv[1], failure, removedLink);
    if (result != kova::CInstanceGuard::Result::Taken) {
        std::puts(result == kova::CInstanceGuard::Result::HeldElsewhere ? "held elsewhere"
                                                                        : "unavailable");
        return 1;
    }
    std::puts("taken");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
