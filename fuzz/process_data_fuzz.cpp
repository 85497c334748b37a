// Fuzzes the link engine's dispatch: arbitrary bytes, cut into chunks by the input itself,
// go through ProcessData; every message posted is delivered and read on the main loop.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "adapters/headless/headless_main_loop.h"
#include "link/event_select.h"
#include "link/wire_codec.h"

namespace {

struct Engine {
    kova::CHeadlessMainLoop loop;
    kova::CEventSelect engine{loop};
    std::size_t delivered = 0;

    Engine() {
        // The callback is registered by Connect; port 0 makes it fail at once.
        engine.Connect(
            "127.0.0.1", "0",
            [this](const kova::CCtiMessage& message) {
                delivered += kova::MessageText(message).size();
            },
            0);
        engine.Start();
    }

    // Runs everything posted so far: the marker task runs after all of it.
    void Drain() {
        bool reached = false;
        loop.Post([&] { reached = true; });
        loop.RunUntil([&] { return reached; }, std::chrono::seconds(60));
    }
};

Engine& TheEngine() {
    // One engine for the whole run, as in the client; left to the end of the process.
    static Engine engine;
    return engine;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Keep the engine's log lines out of the user's data folder.
    static char folder[] = "/tmp/kova-process-data-fuzz-XXXXXX";
    if (::mkdtemp(folder) != nullptr) {
        ::setenv("XDG_DATA_HOME", folder, 1);
        // Registered before the engine exists, so it runs after the engine is gone.
        std::atexit([] { std::filesystem::remove_all(folder); });
    }
    // The engine outlives every input and keeps what one leaves (a partial frame, its buffers'
    // room), so an input's allocations are not freed within it: libFuzzer's leak check would
    // take most inputs for leaks and run each again under LeakSanitizer, half the run's time.
    // Set ahead of the command line's flags (read after this), which may still turn it on.
    static char noLeakCheck[] = "-detect_leaks=0";
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, noLeakCheck);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size() - 1);
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine& engine = TheEngine();
    // The first byte sets the chunk size (1-256), so that frames are cut at every place.
    std::size_t chunk = size > 0 ? std::size_t{data[0]} + 1 : 1;
    std::size_t pos = size > 0 ? 1 : 0;
    while (pos < size) {
        const std::size_t n = std::min(chunk, size - pos);
        engine.engine.ProcessData(data + pos, n);
        pos += n;
    }
    engine.Drain();
    return 0;
}
