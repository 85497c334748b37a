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

TEST_F(ChromiumBrowserTest, NavigateFailsWithTheNetworksReason) {
    LaunchAndSettle();
    EXPECT_TRUE(m_browser->Navigate("http://web/form").Ok());
    Answer("Page.navigate", json{{"frameId", "T1"}, {"errorText", "net::ERR_UNSAFE_PORT"}});
    EXPECT_EQ(m_browser->Navigate("http://web:6000/").m_strError, "net::ERR_UNSAFE_PORT");
    EXPECT_EQ(m_peer.CommandsOf("Page.navigate").at(1)["params"],
              json({{"url", "http://web:6000/"}}));
}

TEST_F(ChromiumBrowserTest, UnansweredCommandFailsAfterItsBound) {
    LaunchAndSettle();
    Answer("Page.bringToFront", std::nullopt);
    EXPECT_EQ(m_browser->BringToFront().m_strError,
              "Page.bringToFront timed out after " + std::to_string(kCommandBoundMs) + " ms");
    Answer("Page.bringToFront", json::object());
    EXPECT_TRUE(m_browser->BringToFront().Ok());
    EXPECT_THAT(Methods(), ::testing::Contains("Page.bringToFront@S-T1"));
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

TEST_F(ChromiumBrowserTest, PageCallsWithoutATabFailAndSendNothing) {
    EXPECT_EQ(m_browser->Evaluate("1").m_strError, "no browser tab is controlled");
    EXPECT_FALSE(m_browser->PressSpaceOn("RCGroup1", 0).Ok());
    EXPECT_TRUE(m_peer.Commands().empty());
}

}  // namespace
}  // namespace kova::test
