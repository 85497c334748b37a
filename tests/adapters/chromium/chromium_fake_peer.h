// A fake browser on the far side of the two pipes: it reads our commands (split at NUL, as
// JSON), answers them through a responder the test sets, and writes events or raw bytes.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "adapters/chromium/chromium_browser.h"
#include "adapters/chromium/nul_splitter.h"
#include "platform/posix/unique_fd.h"
#include "platform/posix/write_all.h"
#include "support/wait_for.h"

namespace kova::test {

// An event as the browser writes it; the session id only for a tab's events.
inline nlohmann::json EventMessage(const std::string& method, const nlohmann::json& params,
                                   const std::string& sessionId = {}) {
    nlohmann::json event = {{"method", method}, {"params", params}};
    if (!sessionId.empty()) {
        event["sessionId"] = sessionId;
    }
    return event;
}

class CFakeDevToolsPeer {
  public:
    // The result object for a command, or nullopt to leave it unanswered.
    using Responder = std::function<std::optional<nlohmann::json>(const nlohmann::json& command)>;

    CFakeDevToolsPeer() {
        int commands[2];
        int messages[2];
        if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(messages, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe");
        }
        m_commandsIn = CUniqueFd(commands[0]);
        m_clientToBrowser = CUniqueFd(commands[1]);
        m_clientFromBrowser = CUniqueFd(messages[0]);
        m_messagesOut = CUniqueFd(messages[1]);
        m_reader = std::thread([this] { ReadCommands(); });
    }
    ~CFakeDevToolsPeer() {
        m_clientToBrowser.Reset();  // if never handed over, our own reader still ends
        m_reader.join();
    }
    CFakeDevToolsPeer(const CFakeDevToolsPeer&) = delete;
    CFakeDevToolsPeer& operator=(const CFakeDevToolsPeer&) = delete;

    // The client's ends, handed over once.
    CBrowserConnection TakeConnection() {
        CBrowserConnection connection;
        connection.m_fromBrowser = std::move(m_clientFromBrowser);
        connection.m_toBrowser = std::move(m_clientToBrowser);
        return connection;
    }
    CUniqueFd TakeClientReadEnd() { return std::move(m_clientFromBrowser); }
    CUniqueFd TakeClientWriteEnd() { return std::move(m_clientToBrowser); }

    void SetResponder(Responder responder) {
        std::lock_guard lock(m_mutex);
        m_responder = std::move(responder);
    }

    // Writes the bytes as they are and waits until the client has read them all, so that the
    // next write lands in a read of its own.
    void WriteRaw(const std::string& bytes) {
        ASSERT_TRUE(Write(bytes));
        ASSERT_TRUE(WaitFor([&] { return Unread() == 0; }));
    }
    void Emit(const nlohmann::json& message) { WriteRaw(message.dump() + std::string(1, '\0')); }
    void Event(const std::string& method, const nlohmann::json& params,
               const std::string& sessionId = {}) {
        Emit(EventMessage(method, params, sessionId));
    }
    // End of file for the client.
    void CloseMessages() {
        std::lock_guard lock(m_writeMutex);
        m_messagesOut.Reset();
    }

    std::vector<nlohmann::json> Commands() const {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }
    // The commands of that method, in order.
    std::vector<nlohmann::json> CommandsOf(const std::string& method) const {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& command : Commands()) {
            if (command.value("method", "") == method) {
                found.push_back(command);
            }
        }
        return found;
    }
    std::vector<std::string> RawCommands() const {
        std::lock_guard lock(m_mutex);
        return m_raw;
    }
    bool CommandsEnded() const {
        std::lock_guard lock(m_mutex);
        return m_bEnded;
    }

  private:
    bool Write(const std::string& bytes) {
        std::lock_guard lock(m_writeMutex);
        return m_messagesOut && WriteAll(m_messagesOut.Get(), bytes);
    }
    int Unread() const {
        std::lock_guard lock(m_writeMutex);
        int unread = 0;
        if (m_messagesOut) {
            ::ioctl(m_messagesOut.Get(), FIONREAD, &unread);
        }
        return unread;
    }

    void ReadCommands() {
        CNulSplitter splitter;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_commandsIn.Get(), buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            for (const std::string& text : splitter.Feed(buffer, static_cast<std::size_t>(got))) {
                Answer(text);
            }
        }
        std::lock_guard lock(m_mutex);
        m_bEnded = true;
    }

    void Answer(const std::string& text) {
        const nlohmann::json command = nlohmann::json::parse(text, nullptr, false);
        std::optional<nlohmann::json> result;
        {
            std::lock_guard lock(m_mutex);
            m_raw.push_back(text);
            m_commands.push_back(command);
            if (m_responder && command.is_object()) {
                result = m_responder(command);
            }
        }
        if (!result) {
            return;
        }
        nlohmann::json reply = {{"id", command["id"]}};
        if (result->contains("error")) {
            reply["error"] = (*result)["error"];
        } else {
            reply["result"] = *result;
        }
        if (command.contains("sessionId")) {
            reply["sessionId"] = command["sessionId"];
        }
        Write(reply.dump() + std::string(1, '\0'));
    }

    mutable std::mutex m_mutex;
    Responder m_responder;                   // guarded by m_mutex
    std::vector<nlohmann::json> m_commands;  // guarded by m_mutex
    std::vector<std::string> m_raw;          // guarded by m_mutex
    bool m_bEnded = false;                   // guarded by m_mutex
    CUniqueFd m_commandsIn;
    CUniqueFd m_clientToBrowser;
    CUniqueFd m_clientFromBrowser;
    mutable std::mutex m_writeMutex;
    CUniqueFd m_messagesOut;  // guarded by m_writeMutex once the reader runs
    std::thread m_reader;
};

}  // namespace kova::test
