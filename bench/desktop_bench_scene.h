// What the desktop benchmarks share: a temporary home with kova-server and the client's
// settings on a private X display, the programs started as an agent's desktop starts them,
// registering from the tray menu, a process's CPU time and memory, and the figures' summary.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "desktop_bench_display.h"
#include "support/temp_environment.h"
#include "tools/server_process.h"

namespace kova::bench {

inline constexpr std::chrono::milliseconds kBound{30000};

// The client's device 201 with the pop configuration of the desktop tests.
extern const char* const kServerConfig;

class CDesktopScene {
  public:
    // extnItems: more [Extn] lines of kova.ini ("poptype=1\r\n"); Device=201, full logging.
    CDesktopScene(bool withTray, const std::string& extnItems);

    test::TempEnvironment& Env() { return m_env; }
    test::CServerProcess& Server() { return *m_server; }
    CMapWatch& Watch() { return *m_watch; }
    std::string Log() const;
    // Waits until the diagnostic log holds part.
    bool WaitForLog(const std::string& part) const;
    // Registers extension 201 from the tray menu, or without a tray from the main window's
    // "Kova" menu: "Select &Extension", then "&Select" in the extension dialog with 201
    // preselected.
    void Register();

  private:
    void OpenTrayMenu();
    void OpenWindowMenu();

    bool m_bWithTray;
    // Declared first: the environment and the display outlive the programs.
    test::TempEnvironment m_env;
    std::optional<CBenchDisplay> m_display;
    std::optional<CMapWatch> m_watch;
    std::optional<test::CServerProcess> m_server;
};

// CPU time (user + system, all threads) and memory of a running process, from /proc.
struct CThreadUsage {
    double m_dRunSeconds = 0;     // the scheduler's run time (schedstat, in nanoseconds)
    long m_nContextSwitches = 0;  // voluntary and involuntary: how often it slept or was put off
};
struct CProcessUsage {
    double m_dCpuSeconds = 0;  // utime + stime, in clock ticks (10 ms), ended threads included
    long m_nRssKiB = 0;
    long m_nHwmKiB = 0;
    std::map<std::string, CThreadUsage> m_threads;  // by thread id
};
CProcessUsage ReadUsage(pid_t pid);
// What the threads alive at both readings did between them (a thread that ended meanwhile
// takes its figures with it; one started meanwhile counts from its start).
CThreadUsage ThreadsBetween(const CProcessUsage& start, const CProcessUsage& end);

// Median, spread and extremes of a set of figures.
struct CSummary {
    double m_dMedian = 0;
    double m_dMin = 0;
    double m_dP10 = 0;
    double m_dP90 = 0;
    double m_dMax = 0;
};
CSummary Summarise(std::vector<double> values);
double Milliseconds(Clock::duration duration);
// One row: label, then median, min, p10, p90 and max with two decimals.
void PrintRow(const std::string& label, const CSummary& summary);
void PrintHeader(const std::string& unit);

// The runs asked for on the command line (the first argument), else fallback.
int CountArgument(int argc, char** argv, int fallback);

}  // namespace kova::bench
