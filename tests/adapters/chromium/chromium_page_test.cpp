// The Chromium port's page operations over scripted replies: evaluation results and thrown
// scripts, elements by id and by name, the space bar, failed loads and time-outs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chromium_browser_fixture.h"

namespace kova::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using Type = CScriptValue::Type;

struct EvaluateCase {
    const char* name;
    const char* reply;  // Runtime.evaluate's answer as the peer gives it
    std::optional<CScriptValue> value;
    std::string error;
};

const EvaluateCase kEvaluateCases[] = {
    {"String", R"({"result":{"type":"string","value":"a'b\"c"}})", {{Type::String, "a'b\"c"}}, ""},
    {"Integer",
     R"({"result":{"type":"number","value":3,"description":"3"}})",
     {{Type::Number, "3"}},
     ""},
    {"Fraction", R"({"result":{"type":"number","value":0.5}})", {{Type::Number, "0.5"}}, ""},
    {"NotANumber",
     R"({"result":{"type":"number","unserializableValue":"NaN"}})",
     {{Type::Number, "NaN"}},
     ""},
    {"True", R"({"result":{"type":"boolean","value":true}})", {{Type::Boolean, "true"}}, ""},
    {"Null",
     R"({"result":{"type":"object","subtype":"null","value":null}})",
     {{Type::Null, ""}},
     ""},
    {"Undefined", R"({"result":{"type":"undefined"}})", {{Type::Undefined, ""}}, ""},
    {"Object",
     R"({"result":{"type":"object","value":{"a":1}}})",
     {{Type::Object, R"({"a":1})"}},
     ""},
    {"Thrown",
     R"({"result":{"type":"object","subtype":"error"},"exceptionDetails":{"text":"Uncaught",)"
     R"("exception":{"className":"ReferenceError",)"
     R"("description":"ReferenceError: F is not defined\n    at <anonymous>:1:1"}}})",
     std::nullopt, "ReferenceError: F is not defined"},
    {"ThrownWithoutObject", R"({"exceptionDetails":{"text":"Uncaught"}})", std::nullopt,
     "Uncaught"},
    {"NoResult", "{}", std::nullopt, "no evaluation result"},
    {"ProtocolError", R"({"error":{"code":-32000,"message":"Cannot find context"}})", std::nullopt,
     "Cannot find context (-32000)"},
};

class EvaluateTest : public ChromiumBrowserTest,
                     public ::testing::WithParamInterface<EvaluateCase> {};

TEST_P(EvaluateTest, ValueOrTheScriptsFailure) {
    LaunchAndSettle();
    Answer("Runtime.evaluate", json::parse(GetParam().reply));
    const CBrowserResult<CScriptValue> result = m_browser->Evaluate("F(7)");
    EXPECT_EQ(result.m_value, GetParam().value);
    EXPECT_EQ(result.m_strError, GetParam().error);
    const json command = m_peer.CommandsOf("Runtime.evaluate").at(0);
    EXPECT_EQ(command["params"], json({{"expression", "F(7)"}, {"returnByValue", true}}));
    EXPECT_EQ(command["sessionId"], "S-T1");
}

INSTANTIATE_TEST_SUITE_P(Results, EvaluateTest, ::testing::ValuesIn(kEvaluateCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ChromiumBrowserTest, InnerHtmlIsTheTextOrNoElement) {
    LaunchAndSettle();
    Answer("Runtime.evaluate", json{{"result", {{"type", "string"}, {"value", "a&amp;b"}}}});
    EXPECT_EQ(m_browser->InnerHtmlById("arid7").m_value, std::optional<std::string>("a&amp;b"));
    Answer("Runtime.evaluate", json{{"result", {{"type", "object"}, {"subtype", "null"}}}});
    const auto missing = m_browser->InnerHtmlById("arid8");
    ASSERT_TRUE(missing.Ok());
    EXPECT_EQ(*missing.m_value, std::nullopt);
    Answer("Runtime.evaluate", json{{"result", {{"type", "number"}, {"value", 1}}}});
    EXPECT_FALSE(m_browser->InnerHtmlById("arid9").Ok());
}

TEST_F(ChromiumBrowserTest, CountOfElementsByName) {
    LaunchAndSettle();
    Answer("Runtime.evaluate", json{{"result", {{"type", "number"}, {"value", 2}}}});
    EXPECT_EQ(m_browser->CountElementsByName("RCGroup1").m_value, 2u);
    // A page that redefines the lookup cannot make a count of it.
    Answer("Runtime.evaluate", json{{"result", {{"type", "number"}, {"value", 1.5}}}});
    EXPECT_FALSE(m_browser->CountElementsByName("RCGroup1").Ok());
}

TEST_F(ChromiumBrowserTest, SpaceIsPressedAndReleasedOnTheFocusedElement) {
    LaunchAndSettle();
    Answer("Runtime.evaluate", json{{"result", {{"type", "boolean"}, {"value", true}}}});
    ASSERT_TRUE(m_browser->PressSpaceOn("RCGroup1", 0).Ok());
    const std::vector<json> keys = m_peer.CommandsOf("Input.dispatchKeyEvent");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0]["params"], json({{"type", "keyDown"},
                                       {"key", " "},
                                       {"code", "Space"},
                                       {"windowsVirtualKeyCode", 32},
                                       {"nativeVirtualKeyCode", 32},
                                       {"text", " "}}));
    EXPECT_EQ(keys[1]["params"]["type"], "keyUp");
    EXPECT_EQ(keys[1]["params"]["code"], "Space");
    EXPECT_EQ(keys[1]["sessionId"], "S-T1");
}

TEST_F(ChromiumBrowserTest, NoKeyIsPressedWhenTheElementCannotTakeTheFocus) {
    LaunchAndSettle();
    Answer("Runtime.evaluate", json{{"result", {{"type", "boolean"}, {"value", false}}}});
    EXPECT_FALSE(m_browser->PressSpaceOn("RCGroup1", 3).Ok());
    EXPECT_TRUE(m_peer.CommandsOf("Input.dispatchKeyEvent").empty());
}

json FormLoaded(const std::string& url) {
    return EventMessage("Page.frameNavigated",
                        {{"frame", {{"id", "T1"}, {"url", url}, {"loaderId", "L"}}}}, "S-T1");
}
json FormStopped() {
    return EventMessage("Page.frameStoppedLoading", {{"frameId", "T1"}}, "S-T1");
}

// A slow web tier answers the navigation late: nothing waits for it, the load events decide,
// and a load that fails is logged when its answer comes.
TEST_F(ChromiumBrowserTest, NavigateStartsTheLoadWithoutWaitingForItsAnswer) {
    LaunchAndSettle();
    Answer("Page.navigate", std::nullopt);
    EXPECT_TRUE(m_browser->Navigate("http://web/form").Ok());
    EXPECT_EQ(m_loop.ResponsiveWaitCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return !m_peer.CommandsOf("Page.navigate").empty(); }));
    EXPECT_EQ(m_peer.CommandsOf("Page.navigate").at(0)["params"],
              json({{"url", "http://web/form"}}));
    Deliver({FormLoaded("http://web/form"), FormStopped()});
    EXPECT_THAT(m_events.m_heard, ElementsAre("load http://web/form top"));

    Answer("Page.navigate", json{{"frameId", "T1"}, {"errorText", "net::ERR_UNSAFE_PORT"}});
    EXPECT_TRUE(m_browser->Navigate("http://web:6000/").Ok());
    ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() > 0; }));
    m_loop.RunPending();
    EXPECT_NE(LogText().find("CMainDlg.PostToRemedyThin. net::ERR_UNSAFE_PORT"), std::string::npos)
        << LogText();
}

// The pop's address, given while the tab is still being opened, goes out once it is open.
TEST_F(ChromiumBrowserTest, NavigateDuringTheOpeningIsSentOnceTheTabIsOpen) {
    ASSERT_TRUE(m_browser->Launch({"chromium", "/profile", true}).Ok());
    EXPECT_TRUE(m_browser->Navigate("http://web/first").Ok());
    EXPECT_TRUE(m_browser->Navigate("http://web/form?pwd=x").Ok());
    Settle();
    ASSERT_TRUE(WaitFor([&] { return !m_peer.CommandsOf("Page.navigate").empty(); }));
    const std::vector<json> navigations = m_peer.CommandsOf("Page.navigate");
    ASSERT_EQ(navigations.size(), 1u);
    EXPECT_EQ(navigations[0]["params"], json({{"url", "http://web/form?pwd=x"}}));
    EXPECT_EQ(navigations[0]["sessionId"], "S-T1");
}

// A page whose script never ends answers nothing: the first command holds the main thread
// for its bound, through the loop's responsive wait, and every later one fails at once, until
// the page answers again or is navigated.
TEST_F(ChromiumBrowserTest, AHungPageHoldsTheLoopOnceAndLaterCommandsFailAtOnce) {
    LaunchAndSettle();
    Answer("Runtime.evaluate", std::nullopt);
    Answer("Page.bringToFront", std::nullopt);
    EXPECT_EQ(m_browser->Evaluate("F(1)").m_strError,
              "Runtime.evaluate timed out after " + std::to_string(kCommandBoundMs) + " ms");
    for (int attempt = 0; attempt < 25; ++attempt) {
        EXPECT_EQ(m_browser->Evaluate("F(1)").m_strError, "the page does not answer");
        EXPECT_EQ(m_browser->InnerHtmlById("arid1").m_strError, "the page does not answer");
        EXPECT_FALSE(m_browser->BringToFront().Ok());
    }
    EXPECT_EQ(m_loop.ResponsiveWaitCount(), 1);
    EXPECT_TRUE(m_peer.CommandsOf("Page.bringToFront").empty());
    const std::string log = LogText();
    EXPECT_NE(log.find("The page did not answer Runtime.evaluate within "), std::string::npos)
        << log;

    // The page comes back: the one probe sent after the time-out is answered at last.
    ASSERT_TRUE(WaitFor([&] { return m_peer.CommandsOf("Runtime.evaluate").size() >= 2; }));
    const std::vector<json> scripts = m_peer.CommandsOf("Runtime.evaluate");
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[1]["params"], json({{"expression", "0"}}));
    Answer("Runtime.evaluate", json{{"result", {{"type", "number"}, {"value", 2}}}});
    m_peer.Emit({{"id", scripts[1]["id"]}, {"result", json::object()}, {"sessionId", "S-T1"}});
    ASSERT_TRUE(WaitFor([&] { return m_loop.RunPending() > 0; }));
    EXPECT_EQ(m_browser->Evaluate("1+1").m_value, (CScriptValue{Type::Number, "2"}));

    // It hangs again; the next pop's navigation asks it again.
    Answer("Runtime.evaluate", std::nullopt);
    EXPECT_FALSE(m_browser->Evaluate("F(1)").Ok());
    EXPECT_EQ(m_browser->Evaluate("F(1)").m_strError, "the page does not answer");
    Answer("Runtime.evaluate", json{{"result", {{"type", "number"}, {"value", 2}}}});
    EXPECT_TRUE(m_browser->Navigate("http://web/form").Ok());
    EXPECT_EQ(m_browser->Evaluate("1+1").m_value, (CScriptValue{Type::Number, "2"}));
}

// A page that opens a dialog while the pop drives it stalls until the dialog is answered: the
// reader dismisses it at once, without the main thread, so the pop's script still answers.
TEST_F(ChromiumBrowserTest, ADialogDuringThePopIsDismissedAndTheScriptAnswers) {
    LaunchAndSettle();
    EXPECT_TRUE(m_browser->Navigate("http://web/form").Ok());
    std::optional<json> stalled;
    m_peer.SetResponder([&](const json& command) -> std::optional<json> {
        const std::string method = command.value("method", "");
        if (method == "Runtime.evaluate") {
            stalled = command["id"];
            m_peer.Event("Page.javascriptDialogOpening",
                         {{"type", "alert"}, {"message", "hi"}, {"url", "http://web/form"}},
                         "S-T1");
            return std::nullopt;
        }
        if (method == "Page.handleJavaScriptDialog" && stalled) {
            m_peer.Emit({{"id", *stalled},
                         {"result", {{"result", {{"type", "number"}, {"value", 7}}}}},
                         {"sessionId", "S-T1"}});
        }
        return json::object();
    });
    EXPECT_EQ(m_browser->Evaluate("F(7)").m_value, (CScriptValue{Type::Number, "7"}));
    const std::vector<json> answers = m_peer.CommandsOf("Page.handleJavaScriptDialog");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["params"], json({{"accept", false}}));
    EXPECT_EQ(answers[0]["sessionId"], "S-T1");
    m_loop.RunPending();
    EXPECT_NE(LogText().find("The page opened a dialog (alert) during the pop; it was dismissed"),
              std::string::npos)
        << LogText();
}

// Runs what the reader posts until the listener has heard that many things; how many tasks ran.
std::size_t RunUntilHeard(FakeMainLoop& loop, const std::vector<std::string>& heard,
                          std::size_t count) {
    std::size_t ran = 0;
    EXPECT_TRUE(WaitFor([&] {
        ran += loop.RunPending();
        return heard.size() >= count;
    }));
    return ran;
}

// Outside a pop (no navigation yet) the agent answers the page's dialogs: nothing is sent and
// nothing reaches the main loop.
TEST_F(ChromiumBrowserTest, ADialogOutsideAPopIsLeftToTheAgent) {
    LaunchAndSettle();
    m_peer.Event("Page.javascriptDialogOpening", {{"type", "confirm"}, {"message", "?"}}, "S-T1");
    m_peer.Emit(FormLoaded("http://web/form"));
    m_peer.Emit(FormStopped());
    EXPECT_EQ(RunUntilHeard(m_loop, m_events.m_heard, 1), 2u);
    EXPECT_TRUE(m_peer.CommandsOf("Page.handleJavaScriptDialog").empty());
}

// A page that writes megabytes to its console: the messages are never turned on, and those a
// browser sends anyway are dropped by the reader; only the load reaches the main loop.
TEST_F(ChromiumBrowserTest, ConsoleFloodNeverReachesTheMainLoop) {
    LaunchAndSettle();
    EXPECT_TRUE(m_peer.CommandsOf("Runtime.enable").empty());
    const json console = EventMessage(
        "Runtime.consoleAPICalled",
        {{"type", "log"}, {"args", {{{"type", "string"}, {"value", std::string(64 * 1024, 'x')}}}}},
        "S-T1");
    std::string flood;
    for (int i = 0; i < 16; ++i) {
        flood += console.dump() + std::string(1, '\0');
    }
    for (int burst = 0; burst < 32; ++burst) {  // 32 MiB in all
        m_peer.WriteRaw(flood);
    }
    m_peer.Emit(FormLoaded("http://web/form"));
    m_peer.Emit(FormStopped());
    EXPECT_EQ(RunUntilHeard(m_loop, m_events.m_heard, 1), 2u);
    EXPECT_THAT(m_events.m_heard, ElementsAre("load http://web/form top"));
}

// An id or name that is not UTF-8 gives no script: the element it names is not looked up
// under another name.
TEST_F(ChromiumBrowserTest, ElementsNamedInTextThatIsNotUtf8AreNotLookedUp) {
    LaunchAndSettle();
    const std::size_t scripts = m_peer.CommandsOf("Runtime.evaluate").size();
    EXPECT_EQ(m_browser->InnerHtmlById("arid\xE9").m_strError, "the element id is not valid UTF-8");
    EXPECT_EQ(m_browser->CountElementsByName("RCGroup\xFF").m_strError,
              "the element name is not valid UTF-8");
    EXPECT_EQ(m_browser->PressSpaceOn("RCGroup\xC3", 0).m_strError,
              "the element name is not valid UTF-8");
    EXPECT_EQ(m_browser->Evaluate("'\xE9'").m_strError,
              "Runtime.evaluate: a text of the command is not valid UTF-8");
    EXPECT_EQ(m_peer.CommandsOf("Runtime.evaluate").size(), scripts);
    Answer("Runtime.evaluate", json{{"result", {{"type", "number"}, {"value", 1}}}});
    EXPECT_EQ(m_browser->CountElementsByName("RCGroup\xC3\xBC").m_value, 1u);
    EXPECT_EQ(m_peer.CommandsOf("Runtime.evaluate").back()["params"]["expression"],
              "document.getElementsByName(\"RCGroup\\u00fc\").length");
}

TEST_F(ChromiumBrowserTest, PageCallsWithoutATabFailAsGoneAndSendNothing) {
    const CBrowserResult<CScriptValue> evaluated = m_browser->Evaluate("1");
    EXPECT_EQ(evaluated.m_strError, "no browser tab is controlled");
    EXPECT_EQ(evaluated.m_failure, BrowserFailure::Gone);
    EXPECT_EQ(m_browser->PressSpaceOn("RCGroup1", 0).m_failure, BrowserFailure::Gone);
    EXPECT_EQ(m_browser->InnerHtmlById("arid1").m_failure, BrowserFailure::Gone);
    EXPECT_EQ(m_browser->CountElementsByName("RCGroup1").m_failure, BrowserFailure::Gone);
    EXPECT_EQ(m_browser->BringToFront().m_failure, BrowserFailure::Gone);
    EXPECT_EQ(m_browser->Navigate("http://web/form").m_failure, BrowserFailure::Gone);
    EXPECT_TRUE(m_peer.Commands().empty());
}

// What a page call's failure means, as the browser shows it while the call waits: the pop ends
// at a tab or browser that is gone, drops a page that has not answered for the silent bound, and
// retries the rest (a page silent for less may only be slow).
struct FailureKindCase {
    const char* name;
    std::optional<json> answer;   // the script's reply; nullopt: none
    json onScript;                // what the browser sends on getting it; "close": its pipe ends
    BrowserFailure failure;       // once the silent bound has passed
    BrowserFailure firstFailure;  // at once
};

const json kSessionNotFound = {
    {"error", {{"code", -32001}, {"message", "Session with given id not found."}}}};

const FailureKindCase kFailureKindCases[] = {
    {"PipeCloses", std::nullopt, "close", BrowserFailure::Gone, BrowserFailure::Gone},
    {"InspectorDetached", std::nullopt,
     EventMessage("Inspector.detached", {{"reason", "target_closed"}}, "S-T1"),
     BrowserFailure::Gone, BrowserFailure::Gone},
    {"TargetCrashed", std::nullopt, EventMessage("Target.targetCrashed", {{"targetId", "T1"}}),
     BrowserFailure::Gone, BrowserFailure::Gone},
    {"DetachedFromTarget", std::nullopt,
     EventMessage("Target.detachedFromTarget", {{"sessionId", "S-T1"}}), BrowserFailure::Gone,
     BrowserFailure::Gone},
    {"SessionNotFound", kSessionNotFound, nullptr, BrowserFailure::Gone, BrowserFailure::Gone},
    {"PageHangs", std::nullopt, nullptr, BrowserFailure::PageSilent, BrowserFailure::Error},
    {"ScriptThrows", json{{"exceptionDetails", {{"text", "Uncaught"}}}}, nullptr,
     BrowserFailure::Error, BrowserFailure::Error},
    {"ProtocolError", json{{"error", {{"code", -32000}, {"message", "Cannot find context"}}}},
     nullptr, BrowserFailure::Error, BrowserFailure::Error},
    {"AnotherTabCrashed", json{{"exceptionDetails", {{"text", "Uncaught"}}}},
     EventMessage("Target.targetCrashed", {{"targetId", "T2"}}), BrowserFailure::Error,
     BrowserFailure::Error},
};

class FailureKindTest : public ChromiumBrowserTest,
                        public ::testing::WithParamInterface<FailureKindCase> {};

TEST_P(FailureKindTest, TheFailureSaysWhetherTheTabIsGoneOrThePageSilent) {
    LaunchAndSettle();
    const FailureKindCase& kind = GetParam();
    m_peer.SetResponder([this, &kind](const json& command) -> std::optional<json> {
        if (command.value("method", "") != "Runtime.evaluate") {
            return json::object();
        }
        if (kind.onScript == "close") {
            m_peer.CloseMessages();
        } else if (!kind.onScript.is_null()) {
            m_peer.Emit(kind.onScript);
        }
        return kind.answer;
    });
    const CBrowserResult<CScriptValue> first = m_browser->Evaluate("F(1)");
    EXPECT_FALSE(first.Ok());
    EXPECT_EQ(first.m_failure, kind.firstFailure) << first.m_strError;
    const CBrowserResult<CScriptValue> soon = m_browser->Evaluate("F(2)");
    EXPECT_EQ(soon.m_failure, kind.firstFailure) << soon.m_strError;
    // Later, before the main thread has heard anything, it fails for what it means.
    m_now += std::chrono::milliseconds(kSilentBoundMs);
    const CBrowserResult<CScriptValue> next = m_browser->Evaluate("F(3)");
    EXPECT_EQ(next.m_failure, kind.failure) << next.m_strError;
    // A tab that is gone or silent is not asked again; after an error it still answers.
    const CBrowserStatus raised = m_browser->BringToFront();
    if (kind.failure == BrowserFailure::Error) {
        EXPECT_TRUE(raised.Ok()) << raised.m_strError;
    } else {
        EXPECT_EQ(raised.m_failure, kind.failure);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailureKindTest, ::testing::ValuesIn(kFailureKindCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kova::test
