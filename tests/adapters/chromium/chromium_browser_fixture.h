// The Chromium port against a fake peer that answers the protocol as a browser would whose
// first window (T0) is of its profile and whose windows opened for us (T1, then T3; T2 open
// beside them) are of our context C1: the test reads back the commands it got and scripts the
// events it sends.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/chromium/chromium_browser.h"
#include "chromium_fake_peer.h"
#include "foundation/data_folder.h"
#include "support/fake_main_loop.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova::test {

// What the listener heard: "load <url> top", "load <url> frame", "gone".
class CHeardEvents : public IBrowserEvents {
  public:
    void OnLoadFinished(const std::string& url, bool bTopDocument) override {
        m_heard.push_back("load " + url + (bTopDocument ? " top" : " frame"));
    }
    void OnGone() override { m_heard.push_back("gone"); }
    std::vector<std::string> m_heard;
};

class ChromiumBrowserTest : public ::testing::Test {
  protected:
    ChromiumBrowserTest() {
        m_peer.SetResponder([this](const nlohmann::json& command) { return Respond(command); });
        CChromiumOptions options;
        options.m_start = [this](const CBrowserLaunch&) {
            if (++m_nStarts > 1) {
                throw std::runtime_error("no second browser here");
            }
            return m_peer.TakeConnection();
        };
        options.m_commandBound = std::chrono::milliseconds(kCommandBoundMs);
        options.m_silentBound = std::chrono::milliseconds(kSilentBoundMs);
        options.m_now = [this] { return m_now; };
        m_browser = std::make_unique<CChromiumBrowser>(m_loop, options);
        m_browser->Subscribe(&m_events);
    }

    static constexpr int kCommandBoundMs = 300;
    static constexpr int kSilentBoundMs = 2000;  // on the fake clock (m_now)

    // Answers this method with this result (nullopt: never) instead of the default.
    void Answer(const std::string& method, std::optional<nlohmann::json> result) {
        std::lock_guard lock(m_mutex);
        m_answers[method] = std::move(result);
    }

    void LaunchAndSettle() {
        ASSERT_TRUE(m_browser->Launch({"chromium", "/profile", true}).Ok());
        Settle();
    }
    // Runs the answers of the opening on the main thread until a tab is controlled and, in a
    // fresh browser, the profile's own window is closed.
    void Settle(bool bFreshBrowser = true) {
        ASSERT_TRUE(WaitFor([&] {
            m_loop.RunPending();
            return m_browser->ControlsTab() &&
                   (!bFreshBrowser || !m_peer.CommandsOf("Target.closeTarget").empty());
        }));
    }

    // Sends the events and runs what they posted on the main thread.
    void Deliver(const std::vector<nlohmann::json>& events) {
        const std::size_t before = m_loop.PendingCount();
        for (const nlohmann::json& event : events) {
            m_peer.Emit(event);
        }
        ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() >= before + events.size(); }));
        m_loop.RunPending();
    }

    static std::string LogText() { return ReadFile(GetLogFilePath()); }

    // The methods the peer got, with "@session" for a tab's commands.
    std::vector<std::string> Methods() const {
        std::vector<std::string> methods;
        for (const nlohmann::json& command : m_peer.Commands()) {
            methods.push_back(command.value("method", "") +
                              (command.contains("sessionId")
                                   ? "@" + command["sessionId"].get<std::string>()
                                   : ""));
        }
        return methods;
    }

    TempEnvironment m_env;  // first: the log goes into it
    std::chrono::steady_clock::time_point m_now = std::chrono::steady_clock::now();
    // The peer's thread answers from these until the browser is gone.
    std::mutex m_mutex;
    std::map<std::string, std::optional<nlohmann::json>> m_answers;  // guarded by m_mutex
    CFakeDevToolsPeer m_peer;  // before the browser: it outlives the browser's pipe ends
    FakeMainLoop m_loop;
    CHeardEvents m_events;
    int m_nStarts = 0;
    int m_nCreated = 0;  // guarded by m_mutex
    std::unique_ptr<CChromiumBrowser> m_browser;

  private:
    std::optional<nlohmann::json> Respond(const nlohmann::json& command) {
        const std::string method = command.value("method", "");
        std::lock_guard lock(m_mutex);
        if (const auto answer = m_answers.find(method); answer != m_answers.end()) {
            return answer->second;
        }
        if (method == "Target.getTargets") {
            auto info = [](const char* id, const char* type, const char* url, const char* context) {
                return nlohmann::json{
                    {"targetId", id}, {"type", type}, {"url", url}, {"browserContextId", context}};
            };
            return nlohmann::json{
                {"targetInfos",
                 {info("T0", "page", "about:blank", "D"), info("T1", "page", "about:blank", "C1"),
                  info("U1", "browser_ui", "chrome://x", "C1"),
                  info("T2", "page", "http://web/arsys/", "C1")}}};
        }
        if (method == "Target.createBrowserContext") {
            return nlohmann::json{{"browserContextId", "C1"}};
        }
        if (method == "Target.attachToTarget") {
            return nlohmann::json{{"sessionId", "S-" + command["params"].value("targetId", "")}};
        }
        if (method == "Runtime.evaluate") {
            return nlohmann::json{{"result", {{"type", "undefined"}}}};
        }
        if (method == "Target.createTarget") {
            return nlohmann::json{{"targetId", ++m_nCreated == 1 ? "T1" : "T3"}};
        }
        return nlohmann::json::object();
    }
};

}  // namespace kova::test
