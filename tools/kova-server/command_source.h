// CCommandSource: one stream of control commands (standard input or a script) with its own
// pause: a wait, or a wait for a registration or for clients, so a script can follow a demo.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "control_commands.h"
#include "server_core.h"

namespace kova {

class CCommandSource {
  public:
    // Bytes as they arrive; complete lines are queued.
    void AddText(const char* bytes, std::size_t count);
    // End of input: a last line without its newline is queued too.
    void Finish();
    bool Finished() const { return m_bFinished; }

    // Applies a command's pause, started at nowMs.
    void Pause(const CCommandResult& result, std::int64_t nowMs);
    // True while paused; reports the end of a pause in out (notices or warnings).
    bool Paused(std::int64_t nowMs, const CServerCore& core, COutbox& out);
    // The next queued line, if any.
    std::optional<std::string> NextLine();
    // When a time-bound pause ends, if one is running.
    std::optional<std::int64_t> WakeTime() const;

  private:
    std::deque<std::string> m_lines;
    std::string m_partial;
    bool m_bFinished = false;
    std::int64_t m_nStarted = 0;
    std::int64_t m_nWaitUntil = -1;
    std::string m_strAwaitDevice;
    int m_nAwaitClients = 0;
    std::int64_t m_nLimitAt = -1;
};

}  // namespace kova
