// The Windows desktop benchmark's help-desk client at the agent's side: it starts whatever is
// registered as the automation server, logs in and holds it, running and logged in, until its
// standard input ends, as an agent's desktop client stays open between calls.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "adapters/remedy_com/com_apartment.h"
#include "adapters/remedy_com/remedy_com.h"

int main() {
    kova::CComApartment apartment;
    kova::CRemedyCom com;
    std::unique_ptr<kova::IRemedyApplication> application;
    std::int32_t handle = 0;
    if (FAILED(apartment.Code()) ||
        com.Ports().m_installation.CreateApplication(application) != kova::kComOk || !application ||
        application->Login("Demo", "secret", 1, handle) != kova::kComOk) {
        std::fputs("the automation server could not be started and logged in\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
