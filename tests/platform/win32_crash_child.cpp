// A program for the Windows tests, started as a child:
//   crash    sets up the data folder and the crash handlers as the client does, then writes
//            through a null pointer;
//   throw    the same, then throws an exception nobody catches;
//   echo     copies each line of its standard input to its standard output, and "err " + the
//            line to its standard error, until the input ends; ends with the number of lines.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "foundation/data_folder.h"
#include "shell/crash_report.h"

namespace {

void WriteThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

int Echo() {
    // Lines end in "\n" alone, as on the other side.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    int lines = 0;
    for (std::string line; std::getline(std::cin, line); ++lines) {
        std::cout << line << std::endl;
        std::cerr << "err " << line << std::endl;
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    const bool crash = argc == 2 && std::strcmp(argv[1], "crash") == 0;
    if (crash || (argc == 2 && std::strcmp(argv[1], "throw") == 0)) {
        std::string folder;
        kova::GetDataFolder(folder);
        if (!kova::InstallCrashHandler()) {
            return 2;
        }
        if (crash) {
            WriteThroughNull();
        } else {
            throw std::runtime_error("nobody catches this");
        }
        return 4;
    }
    if (argc == 2 && std::strcmp(argv[1], "echo") == 0) {
        return Echo();
    }
    std::fprintf(stderr, "usage: %s crash|throw|echo\n", argv[0]);
    return 64;
}
