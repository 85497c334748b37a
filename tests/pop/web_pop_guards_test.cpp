// What the web pop refuses to do: open an address that was cut or bent, run a script for a
// field id that is not a number, hand the page text that is not UTF-8, or show the agent's
// password in the log.
#include <gtest/gtest.h>

#include "pop/web_pop_fixture.h"

namespace kova {
namespace {

class WebPopGuardsTest : public test::WebPopTest {
  protected:
    // A key is read at its first occurrence: these items win over the shared ones.
    void ConfigureFirst(const std::string& items) {
        m_configuration.OnPrivateData("Entries2" + items + test::kThinFields.substr(8) +
                                      "alertcallerid=1,");
    }
};

TEST_F(WebPopGuardsTest, AnAddressLongerThanTheLimitIsNotOpened) {
    ConfigureFirst("Form=" + std::string(480, 'F') + ",");
    Ring();
    EXPECT_TRUE(m_browser.CallsOf("Navigate").empty());
    EXPECT_TRUE(m_browser.CallsOf("Launch").empty());
    EXPECT_EQ(LogCount("CMainDlg.PostToRemedyThin. The form's address is longer than 511 "
                       "characters; it is not opened"),
              1u);
}

TEST_F(WebPopGuardsTest, AnAddressAtTheLimitIsOpened) {
    // 511 characters in all with this form name.
    const std::string base =
        "http://web.example:8080/arsys/servlet/ViewFormServlet?form=&server=ars1&mode=Submit&"
        "username=agent&pwd=pa%2Bs+s%25";
    ConfigureFirst("Form=" + std::string(511 - base.size(), 'F') + ",");
    Ring();
    const std::vector<std::string> navigated = m_browser.CallsOf("Navigate");
    ASSERT_EQ(navigated.size(), 1u);
    EXPECT_EQ(navigated[0].size(), 511u);
}

TEST_F(WebPopGuardsTest, AWebServerThatWouldBendTheAddressIsRefused) {
    m_configuration.OnPrivateData("Entries2WebServer=evil.example/x?,Form=F,alertcallerid=1,");
    Ring();
    EXPECT_TRUE(m_browser.Calls().empty());
    EXPECT_TRUE(
        LogHas("CMainDlg.PostToRemedyThin. The form is not opened: the web server is not a "
               "host name with an optional port: evil.example/x?"));
}

TEST_F(WebPopGuardsTest, AFieldIdThatIsNotANumberRunsNothing) {
    ConfigureFirst("callerid=1);alert(1,");
    Ring();
    LoadForm();
    ASSERT_TRUE(FirePost());
    EXPECT_TRUE(Scripts().empty());
    EXPECT_TRUE(LogHas("CMainDlg::JavascriptInsertText. fieldid is not a number: 1);alert(1"));
}

TEST_F(WebPopGuardsTest, TheCallersTextGoesInAsAStringOnly) {
    Configure("alertcallerid=1,");
    CPopCall call = Call();
    call.m_strCallerId = "'); alert(1); ('";
    m_browser.SetElementHtml("arid102", call.m_strCallerId);
    Ring(call);
    LoadForm();
    ASSERT_TRUE(FirePost());
    EXPECT_EQ(Scripts(),
              (std::vector<std::string>{"F(102).S(new CharType('\\'); alert(1); (\\''));"}));
    EXPECT_FALSE(PostTimerRunning());
}

// A caller's text from a server that sends Latin-1: the script holds it read as Latin-1 where
// it is not UTF-8, as the page then does, and the read-back compares with that, so the field
// counts as written at once. The check box group's name goes to the page read the same way.
TEST_F(WebPopGuardsTest, TextThatIsNotUtf8IsWrittenAndReadBackAsLatin1) {
    Configure(
        "tickcheckbox=Gr\xFC\xDF"
        "e,alertcallerid=1,alertuserdata=1,alertickcheckbox=1,");
    CPopCall call = Call();
    call.m_strCallerId = "Caf\xE9 \xC3\xA9";       // Latin-1, then UTF-8
    call.m_strUserData = "\xE2\x82 \xC0\xAF\xFF";  // cut short, overlong, never UTF-8
    m_browser.SetElementHtml("arid102", "Caf\xC3\xA9 \xC3\xA9");
    m_browser.SetElementHtml("arid104", "\xC3\xA2\xC2\x82 \xC3\x80\xC2\xAF\xC3\xBF");
    m_browser.SetElementCount(
        "RCGroupGr\xC3\xBC\xC3\x9F"
        "e",
        1);
    Ring(call);
    LoadForm();
    ASSERT_TRUE(FirePost());
    EXPECT_EQ(Scripts(),
              (std::vector<std::string>{
                  "F(102).S(new CharType('Caf\xC3\xA9 \xC3\xA9'));",
                  "F(104).S(new CharType('\xC3\xA2\xC2\x82 \xC3\x80\xC2\xAF\xC3\xBF'));"}));
    EXPECT_EQ(LogCount("entered text is same as text we posted"), 2u);
    EXPECT_FALSE(PostTimerRunning());
    EXPECT_EQ(m_pop->RetryCount(), 0);
    ASSERT_TRUE(FireTick());
    EXPECT_EQ(m_browser.CallsOf("PressSpaceOn"),
              (std::vector<std::string>{"RCGroupGr\xC3\xBC\xC3\x9F"
                                        "e 0"}));
}

TEST_F(WebPopGuardsTest, ACallersLineBreaksForgeNoLogLine) {
    m_line.SetFullLogging(true);
    Configure("alertcallerid=1,");
    CPopCall call = Call();
    call.m_strCallerId = "1\r\nCMainDlg::forged";
    m_browser.SetElementHtml("arid102", call.m_strCallerId);
    Ring(call);
    LoadForm();
    ASSERT_TRUE(FirePost());
    EXPECT_TRUE(LogHas("successfully inserted text: 1  CMainDlg::forged into fieldid: 102"));
    EXPECT_FALSE(LogHas("CMainDlg::forged into fieldid: 102"));
}

// Everything logged in a pop whose every step can show an address: the page's loads, a failed
// navigation, a failed launch.
TEST_F(WebPopGuardsTest, NoLogLineShowsThePassword) {
    m_line.SetFullLogging(true);
    Configure("alertcallerid=1,");
    Ring();
    m_browser.FireLoadFinished(
        "http://web.example:8080/arsys/forms/ars1/HPD%3ACase%20Log/?x=1&pwd=pa%2Bs+s%25", true);
    m_browser.Fail("Navigate",
                   "cannot open http://web.example:8080/?username=agent&pwd=pa%2Bs+s%25");
    Ring();
    m_browser.FireGone();
    m_browser.Fail("Launch", "started with \"about:blank?pwd=pa%2Bs+s%25\" and failed");
    Ring();
    const std::string log = test::ReadFile(GetLogFilePath());
    EXPECT_TRUE(
        LogHas("CMainDlg::OnDocumentComplete URL: "
               "http://web.example:8080/arsys/forms/ars1/HPD:Case%20Log/?x=1&pwd=*********"));
    EXPECT_NE(log.find("CMainDlg.PostToRemedyThin. cannot open"), std::string::npos);
    EXPECT_TRUE(LogHas(
        "CMainDlg.PostToRemedyThin. started with \"about:blank?pwd=***********\" and failed"))
        << log;
    EXPECT_EQ(log.find("pa%2Bs+s%25"), std::string::npos) << log;
    EXPECT_EQ(log.find("pa+s s%"), std::string::npos) << log;
}

// The stars go where a password stands, the value of "pwd", and nowhere else: a password that
// is also a piece of an address or a word leaves those alone.
struct MaskCase {
    const char* m_szName;
    std::string m_strPassword;
    std::string m_strNavigateFailure;  // empty: the form's load is logged instead
    std::string m_strLogged;
};

class WebPopMaskTest : public WebPopGuardsTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(WebPopMaskTest, StarsThePasswordsValueOnly) {
    const MaskCase& mask = GetParam();
    ConfigureFirst("WebServer=127.0.0.1:8080,");
    // The login of the pop: the first pop's is forgotten.
    Ring();
    m_pop->ChangeUser();
    m_dialogs.ScriptUserLogin(CUserLogin{"agent", mask.m_strPassword});
    m_browser.Fail("Navigate", mask.m_strNavigateFailure);
    Ring();
    if (mask.m_strNavigateFailure.empty()) {
        m_browser.FireLoadFinished("http://127.0.0.1:8080/arsys/forms/ars1/HPD%3ACase%20Log/",
                                   true);
    }
    EXPECT_TRUE(LogHas(mask.m_strLogged)) << test::ReadFile(GetLogFilePath());
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, WebPopMaskTest,
    ::testing::Values(MaskCase{"DigitOfTheAddress", "1", "",
                               "CMainDlg::OnDocumentComplete URL: "
                               "http://127.0.0.1:8080/arsys/forms/ars1/HPD:Case%20Log/"},
                      MaskCase{"WordOfTheAddress", "arsys", "",
                               "CMainDlg::OnDocumentComplete URL: "
                               "http://127.0.0.1:8080/arsys/forms/ars1/HPD:Case%20Log/"},
                      MaskCase{"InTheFailedAddress", "1",
                               "net::ERR_CONNECTION_REFUSED at "
                               "http://127.0.0.1:8080/x?username=agent&pwd=1 after 1 try",
                               "CMainDlg.PostToRemedyThin. net::ERR_CONNECTION_REFUSED at "
                               "http://127.0.0.1:8080/x?username=agent&pwd=* after 1 try"}),
    [](const auto& testParam) { return std::string(testParam.param.m_szName); });

}  // namespace
}  // namespace kova
