// Running the real kova-webtier in a test: the program with its output read as it comes, and
// HTTP clients for it on 127.0.0.1. Needs kova_uses_webtier_program(<target>).
#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/line_reader.h"

namespace kova::test {

class CWebTierProcess {
  public:
    // Starts the program with --port 0 and the given arguments; reads the listening line.
    explicit CWebTierProcess(const std::vector<std::string>& args) : m_process(Argv(args)) {
        m_stdout.Start(m_process.TakeStdout());
        m_stderr.Start(m_process.TakeStderr());
        std::string line;  // the match points into it
        std::smatch match;
        try {
            line = WaitForLine("kova-webtier listening on ");
            if (!std::regex_search(line, match, std::regex(R"(on 127\.0\.0\.1:(\d+)$)"))) {
                throw std::runtime_error("unexpected first line: " + line);
            }
        } catch (...) {
            m_process.Kill();  // the readers' threads end with the program
            throw;
        }
        m_nPort = std::stoi(match[1]);
    }
    ~CWebTierProcess() { m_process.Kill(); }

    int Port() const { return m_nPort; }
    std::string WaitForLine(const std::string& prefix) { return m_stdout.WaitForLine(prefix); }
    // A client that sends each target as it is given, as the browser does.
    std::unique_ptr<httplib::Client> Client(const std::string& host = "127.0.0.1") const {
        auto client = std::make_unique<httplib::Client>(host, m_nPort);
        client->set_url_encode(false);
        client->set_connection_timeout(std::chrono::seconds(10));
        return client;
    }
    // Sends a signal and waits for the program to end; its exit status, or -1.
    int StopWith(int signal) {
        m_process.Signal(signal);
        return m_process.WaitExit(kServerBound).value_or(-1);
    }

  private:
    static std::vector<std::string> Argv(const std::vector<std::string>& args) {
        std::vector<std::string> all = {KOVA_WEBTIER_PATH, "--port", "0"};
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
