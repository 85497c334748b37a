// kova4remedy: picks the front end from the command line and runs the client on it. Only the
// headless front end exists so far; without --headless the client says so and ends.
#include <cstring>

#include "headless_session.h"
#include "shell/client_main.h"

int main(int argc, char** argv) {
    kova::CClientFrontEnd frontEnd = kova::HeadlessFrontEnd();
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        headless = headless || std::strcmp(argv[i], "--headless") == 0;
    }
    if (!headless) {
        frontEnd.m_create = nullptr;  // --help still lists the headless commands
    }
    return kova::RunClient(argc, argv, frontEnd);
}
