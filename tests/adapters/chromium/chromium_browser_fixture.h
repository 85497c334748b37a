// The Chromium port against a fake peer that answers the protocol as a browser with two tabs
// would: the test reads back the commands it got and scripts the events it sends.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/chromium/chromium_browser.h"
#include "chromium_fake_peer.h"
#include "support/fake_main_loop.h"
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
        m_browser = std::make_unique<CChromiumBrowser>(m_loop, options);
        m_browser->Subscribe(&m_events);
    }

    static constexpr int kCommandBoundMs = 300;

    // Answers this method with this result (nullopt: never) instead of the default.
    void Answer(const std::string& method, std::optional<nlohmann::json> result) {
        std::lock_guard lock(m_mutex);
        m_answers[method] = std::move(result);
    }

    void LaunchAndSettle() { ASSERT_TRUE(m_browser->Launch({"chromium", "/profile", true}).Ok()); }

    // Sends the events and runs what they posted on the main thread.
    void Deliver(const std::vector<nlohmann::json>& events) {
        const std::size_t before = m_loop.PendingCount();
        for (const nlohmann::json& event : events) {
            m_peer.Emit(event);
        }
        ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() >= before + events.size(); }));
        m_loop.RunPending();
    }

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

    // The peer's thread answers from these until the browser is gone.
    std::mutex m_mutex;
    std::map<std::string, std::optional<nlohmann::json>> m_answers;  // guarded by m_mutex
    CFakeDevToolsPeer m_peer;  // before the browser: it outlives the browser's pipe ends
    FakeMainLoop m_loop;
    CHeardEvents m_events;
    int m_nStarts = 0;
    std::unique_ptr<CChromiumBrowser> m_browser;

  private:
    std::optional<nlohmann::json> Respond(const nlohmann::json& command) {
        const std::string method = command.value("method", "");
        std::lock_guard lock(m_mutex);
        if (const auto answer = m_answers.find(method); answer != m_answers.end()) {
            return answer->second;
        }
        if (method == "Target.getTargets") {
            return nlohmann::json{
                {"targetInfos",
                 {{{"targetId", "T1"}, {"type", "page"}, {"url", "about:blank"}},
                  {{"targetId", "U1"}, {"type", "browser_ui"}, {"url", "chrome://x"}},
                  {{"targetId", "T2"}, {"type", "page"}, {"url", "http://web/arsys/"}}}}};
        }
        if (method == "Target.attachToTarget") {
            return nlohmann::json{{"sessionId", "S-" + command["params"].value("targetId", "")}};
        }
        if (method == "Runtime.evaluate") {
            return nlohmann::json{{"result", {{"type", "undefined"}}}};
        }
        if (method == "Target.createTarget") {
            return nlohmann::json{{"targetId", "T3"}};
        }
        return nlohmann::json::object();
    }
};

}  // namespace kova::test
