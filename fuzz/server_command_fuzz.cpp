// Fuzzes kova-server's control commands: the input is command lines (a script or standard
// input), carried out on a server with two clients that registered devices 201 and 202.
// Blank and "#" lines do nothing; an unknown command gets exactly one complaint; every other
// command answers with a line, a pause, a drop or the end; waits are never negative; and
// every frame sent (raw bytes aside) goes to a connected client and reads back in the
// client's framer and decoders.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "control_commands.h"
#include "harness/fuzz_check.h"
#include "harness/wire_checks.h"
#include "server_codec.h"
#include "server_core.h"

namespace {

using kova::fuzz::Check;

const std::set<std::string> kCommands = {"ring",
                                         "dial",
                                         "answer",
                                         "hangup",
                                         "hold",
                                         "retrieve",
                                         "divert",
                                         "transfer",
                                         "digits",
                                         "link",
                                         "drop",
                                         "abandon",
                                         "flood",
                                         "fault",
                                         "raw",
                                         "event",
                                         "list",
                                         "wait",
                                         "expect-registered",
                                         "expect-clients",
                                         "echo",
                                         "help",
                                         "quit"};

// The first word as the command reader splits words (at white space).
std::string FirstWord(const std::string& line) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto begin = std::find_if_not(line.begin(), line.end(), blank);
    return std::string(begin, std::find_if(begin, line.end(), blank));
}

void CheckLine(const std::string& line, const kova::CCommandResult& result,
               const kova::COutbox& out, const std::set<int>& clients) {
    const std::string word = FirstWord(line);
    const bool answered = !result.m_out.empty() || !result.m_err.empty() || result.m_nWaitMs >= 0 ||
                          !result.m_strAwaitDevice.empty() || result.m_nAwaitClients > 0 ||
                          result.m_drop || result.m_abandon || result.m_flood || result.m_bQuit;
    if (word.empty() || word[0] == '#') {
        Check(!answered && out.m_frames.empty());
        return;
    }
    if (kCommands.count(word) == 0) {
        Check(result.m_err.size() == 1 && result.m_err[0] == "unknown command: " + word);
        Check(result.m_out.empty() && out.m_frames.empty());
        return;
    }
    Check(answered);
    Check(result.m_nWaitMs >= -1 && result.m_nAwaitLimitMs >= -1 && result.m_nAwaitClients >= 0);
    Check(!result.m_drop || *result.m_drop >= 0);
    Check(!result.m_abandon || *result.m_abandon >= 0);
    Check(!result.m_flood || result.m_flood->m_kind == kova::FloodKind::Clear ||
          result.m_flood->m_nCount > 0);
    if (word == "raw") {
        Check(out.m_frames.size() <= clients.size());
    } else {
        kova::fuzz::CheckOutbox(out, 0, clients);
    }
}

// Enough lines for calls to ring, move and end; longer inputs only slow the run down.
constexpr int kMaxLines = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kova::CServerCore core(kova::CServerConfig{}, [] { return std::int32_t{1700000000}; });
    const std::set<int> clients = {1, 2};
    kova::COutbox setup;
    for (const int client : clients) {
        core.AddClient(client);
        const std::string device = client == 1 ? "201" : "202";
        core.HandleFrame(client, kova::EncodeRequestFrame(1, kova::RequestRegister, {device}), 0,
                         setup);
    }

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    for (std::size_t begin = 0; begin < text.size() && lines < kMaxLines; ++lines) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string line(text.substr(begin, end - begin));
        begin = end + 1;
        kova::COutbox out;
        const kova::CCommandResult result = kova::RunCommand(line, core, out);
        CheckLine(line, result, out, clients);
    }
    return 0;
}
