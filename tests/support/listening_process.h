// A tool of the tree run in a test: started with "--port 0" and the given arguments, its output
// read as it comes, and the port it says it listens on ("<name> listening on 127.0.0.1:<n>").
#pragma once

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/line_reader.h"

namespace kova::test {

class CListeningProcess {
  public:
    CListeningProcess(const std::string& path, const std::string& name,
                      const std::vector<std::string>& args)
        : m_process(Argv(path, args)) {
        m_stdout.Start(m_process.TakeStdout());
        m_stderr.Start(m_process.TakeStderr());
        std::string line;  // the match points into it
        std::smatch match;
        try {
            line = WaitForLine(name + " listening on ");
            if (!std::regex_search(line, match, std::regex(R"(on 127\.0\.0\.1:(\d+)$)"))) {
                throw std::runtime_error("unexpected first line: " + line);
            }
        } catch (...) {
            m_process.Kill();  // the readers' threads end with the program
            throw;
        }
        m_nPort = std::stoi(match[1]);
    }
    ~CListeningProcess() { m_process.Kill(); }
    CListeningProcess(const CListeningProcess&) = delete;
    CListeningProcess& operator=(const CListeningProcess&) = delete;

    int Port() const { return m_nPort; }

    // The next line on standard output, or on standard error, that starts with prefix.
    std::string WaitForLine(const std::string& prefix) { return m_stdout.WaitForLine(prefix); }
    std::string WaitForErrorLine(const std::string& prefix) { return m_stderr.WaitForLine(prefix); }

#ifndef _WIN32
    // Sends a signal and waits for the program to end; its exit status, or -1.
    int StopWith(int signal) {
        m_process.Signal(signal);
        return m_process.WaitExit(kServerBound).value_or(-1);
    }
#endif

  protected:
    CChildProcess& Process() {
        return m_process;
    }

  private:
    static std::vector<std::string> Argv(const std::string& path,
                                         const std::vector<std::string>& args) {
        std::vector<std::string> all = {path, "--port", "0"};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    // Declared before the readers: they are destroyed first, after the program has ended.
    CChildProcess m_process;
    CLineReader m_stdout;
    CLineReader m_stderr;
    int m_nPort = 0;
};

}  // namespace kova::test
