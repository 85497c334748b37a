// kova4remedy: reads its command line and runs the client on the front end it picks.
#include "adapters/remedy_standin/remedy_standin_state.h"
#include "front_ends.h"
#include "shell/client_main.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
    const kova::CCommandLine commandLine =
        kova::ParseCommandLine(argc, argv, kova::StandinStartNames());
    return kova::RunClient(commandLine, kova::ProgramUsage(), [&commandLine, &argc, argv] {
        return kova::PickFrontEnd(commandLine, argc, argv);
    });
}
