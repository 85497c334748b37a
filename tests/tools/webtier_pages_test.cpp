// The stand-in web tier's pages: what the client relies on in the form page (one frame, the
// fields by id, the check box groups by name, the script's globals, the reloads), the login
// page and the forward page, and outside texts kept out of markup and script.
#include <gtest/gtest.h>

#include <string>

#include "form_page.h"
#include "web_pages.h"

namespace kova::webtier {
namespace {

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa". The needle must not be empty.
int Count(const std::string& text, const std::string& needle) {
    int count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// Both lists replace the defaults, so the tests can count exactly what the page holds. One label
// has angle brackets to be escaped, and the groups are named once by digits and once by a word.
CWebTierConfig FormConfig() {
    CWebTierConfig config;
    config.m_fields = {{"536870915", "Caller <id>"}, {"7", "Notes"}};
    config.m_checkboxes = {{"536870925", "Call back"}, {"Urgent", "Urgent"}};
    return config;
}

TEST(WebTierFormPage, HoldsOneFrameTheFieldsAndTheGroups) {
    const std::string page = FormPage(FormConfig(), "remedy1", "HPD:Case Log", 2);
    EXPECT_EQ(Count(page, "<iframe"), 1);
    EXPECT_EQ(Count(page, "src=\"frame\""), 1);  // the frame's own URL under the form's path
    EXPECT_EQ(Count(page, "id=\"arid536870915\""), 1);
    EXPECT_EQ(Count(page, "id=\"arid7\""), 1);
    // The bare prefix matches the id of any field, so a count of 2 shows that the page has no
    // field beyond the two configured.
    EXPECT_EQ(Count(page, "id=\"arid"), 2);
    EXPECT_EQ(Count(page, "<input type=\"checkbox\" name=\"RCGroup536870925\""), 1);
    EXPECT_EQ(Count(page, "<input type=\"checkbox\" name=\"RCGroupUrgent\""), 1);
    EXPECT_NE(page.find("Caller &lt;id&gt;"), std::string::npos);
    EXPECT_NE(page.find("<title>HPD:Case Log</title>"), std::string::npos);
}

TEST(WebTierFormPage, ScriptDefinesTheGlobalsTheClientCalls) {
    // The script is not run here. The checks look for its exact text, so a change of spacing or
    // quotes in the page's script fails them even when it behaves the same.
    const std::string page = FormPage(FormConfig(), "remedy1", "Case", 1);
    EXPECT_EQ(Count(page, "<script>"), 1);
    EXPECT_NE(page.find("window.CharType = CharType;"), std::string::npos);
    EXPECT_NE(page.find("Object.defineProperty(window, 'F',"), std::string::npos);
    EXPECT_NE(page.find("S: function (value)"), std::string::npos);
    EXPECT_NE(page.find("document.getElementById('arid' + id)"), std::string::npos);
    EXPECT_NE(page.find("throw new Error('no field ' + id)"), std::string::npos);
    EXPECT_NE(page.find("var sentinel = 'intact';"), std::string::npos);
    EXPECT_NE(page.find("request.open('POST', '/record', false)"), std::string::npos);
}

TEST(WebTierFormPage, EveryLoadButTheLastLoadsTheNext) {
    CWebTierConfig config = FormConfig();
    config.m_nReloads = 3;
    config.m_nReloadDelayMs = 25;
    config.m_nMissingLookups = 4;
    for (int load = 1; load <= 3; ++load) {
        const std::string page = FormPage(config, "remedy1", "Case", load);
        // The script ends by calling its function with these settings, hence the "})" put in front
        // below. For the second load the text reads "({load: 2, loads: 3, reloadDelay: 25,
        // missing: 4, hang: false});".
        const std::string settings = "({load: " + std::to_string(load) +
                                     ", loads: 3, reloadDelay: 25, missing: 4, hang: false});";
        EXPECT_NE(page.find("})" + settings), std::string::npos) << load;
        EXPECT_NE(page.find("Load " + std::to_string(load) + " of 3"), std::string::npos);
    }
    // The script's own test that ends the reloads, and where it goes next.
    const std::string page = FormPage(config, "remedy1", "Case", 1);
    // With three loads, the first goes on to "?load=2" and the second to "?load=3"; at the third,
    // 3 < 3 is false and the page stays.
    EXPECT_NE(page.find("if (settings.load < settings.loads)"), std::string::npos);
    EXPECT_NE(page.find("location.replace('?load=' + (settings.load + 1))"), std::string::npos);
}

TEST(WebTierFormPage, OutsideTextsStayText) {
    CWebTierConfig config = FormConfig();
    config.m_fields = {{"1", "</script><script>kovaSentinel='label'</script>"}};
    // The text closes a script, opens another and ends with both kinds of quote, so it would break
    // out of an element, a script or an attribute if written unescaped. It is passed as server and
    // as form, and a similar one is a field's label.
    const std::string hostile = "</script><script>kovaSentinel='x'</script>\"'";
    const std::string page = FormPage(config, hostile, hostile, 1);
    EXPECT_EQ(Count(page, "<script>"), 1);
    // A browser ends a script at the first closing tag, even inside a string literal, so the
    // closing tags are counted as well.
    EXPECT_EQ(Count(page, "</script>"), 1);
    // Escaping changes the quote after the equals sign, so this piece must not appear anywhere in
    // the page.
    EXPECT_EQ(page.find("kovaSentinel='"), std::string::npos);
}

TEST(WebTierLoginPage, AsksAgainForTheSameForm) {
    CViewFormRequest request;
    request.m_strForm = "HPD:Case \"Log\"";
    request.m_strServer = "remedy1";
    request.m_strMode = "Search";
    request.m_strView = "Default Admin View";
    request.m_strUser = "agent<7>";
    // Set only so that its absence from the page can be checked.
    request.m_strPassword = "secret-word";
    const std::string page = LoginPage("arsys", request);
    EXPECT_NE(page.find("action=\"/arsys/servlet/ViewFormServlet\""), std::string::npos);
    // An unescaped quote would end the value attribute in the middle of the form's name.
    EXPECT_NE(page.find("name=\"form\" value=\"HPD:Case &quot;Log&quot;\""), std::string::npos);
    EXPECT_NE(page.find("name=\"server\" value=\"remedy1\""), std::string::npos);
    EXPECT_NE(page.find("name=\"mode\" value=\"Search\""), std::string::npos);
    EXPECT_NE(page.find("name=\"view\" value=\"Default Admin View\""), std::string::npos);
    EXPECT_NE(page.find("name=\"username\" value=\"agent&lt;7&gt;\""), std::string::npos);
    EXPECT_NE(page.find("name=\"pwd\" type=\"password\""), std::string::npos);
    EXPECT_EQ(page.find("secret-word"), std::string::npos);  // a password is never shown

    // Without a view the field is left out altogether rather than sent empty.
    request.m_strView.clear();
    EXPECT_EQ(LoginPage("arsys", request).find("name=\"view\""), std::string::npos);
}

TEST(WebTierForwardPage, GoesOnOnceLoaded) {
    // The path arrives already escaped and must appear unchanged: escaping it again would turn
    // "%20" into "%2520". It is written twice, for the script and for a link that works without
    // the script.
    const std::string page = ForwardPage("/arsys/forms/remedy1/HPD:Case%20Log/");
    EXPECT_NE(page.find("window.addEventListener('load'"), std::string::npos);
    EXPECT_NE(page.find("location.replace('/arsys/forms/remedy1/HPD:Case%20Log/')"),
              std::string::npos);
    EXPECT_NE(page.find("href=\"/arsys/forms/remedy1/HPD:Case%20Log/\""), std::string::npos);
}

}  // namespace
}  // namespace kova::webtier
