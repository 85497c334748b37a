// CClientTypeSelection: the combo's two notifications take the selection, a changed selection
// is stored, and each asks the server for the custom settings of the new type.
#include "pop/client_type_selection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/settings_keys.h"
#include "pop/pop_configuration.h"
#include "ports/commands.h"
#include "support/fake_cti_link.h"
#include "support/temp_environment.h"
#include "telephony/pop_gates.h"

namespace kova {
namespace {

// Only the client-type combo matters here.
class FakePreferencesView : public IPreferencesView {
  public:
    void SelectPlacement(int) override {}
    int SelectedPlacement() const override { return -1; }
    void SelectLoggingLevel(int) override {}
    int SelectedLoggingLevel() const override { return -1; }
    // Serves the tests too: they call it in place of a user's choice, and the code under test
    // reads the value back through SelectedClientType.
    void SelectClientType(int clientType) override { m_nClientType = clientType; }
    int SelectedClientType() const override { return m_nClientType; }
    void EnableClientType(bool) override {}

  private:
    // A view that nobody has touched reports -1, the same value the cases below pass for a combo
    // without a selection.
    int m_nClientType = -1;
};

// The default given to ReadInt. It has to differ from each client type a test may store, or a
// missing setting would pass for a stored one.
constexpr int kNotStored = -7;

// Members are built in the order they are declared, so m_env stands first and is in place before
// CIniFile() runs, and m_selection stands last because its initializer takes the link, the view
// and the configuration.
class ClientTypeSelectionTest : public ::testing::Test {
  protected:
    // Opens a new CIniFile on each call, so the answer comes from the settings as they are now and
    // not from an object a test already holds.
    int StoredClientType() const {
        return CIniFile().ReadInt(kClientTypeSetting.section, kClientTypeSetting.key, kNotStored);
    }

    test::TempEnvironment m_env;
    test::FakeCtiLink m_link;
    FakePreferencesView m_view;
    CPopConfiguration m_configuration;
    CClientTypeSelection m_selection{m_link, m_view, m_configuration, CIniFile()};
};

TEST_F(ClientTypeSelectionTest, NotificationsTakeStoreAndRequest) {
    struct Case {
        int startType;
        int notification;
        int selected;
        int requestResult;  // the link's answer, which must not matter
        int clientType;
        int stored;
        // Holds no value when the case expects that no request reaches the link.
        std::optional<std::string> requestedKey;
    };
    // The third row selects the type that is already set and still expects a store and a request,
    // so the code may not skip an unchanged type. Rows with -1 or -3 as the link's answer show
    // that the type is taken and stored even when the request fails. A closed list takes the type
    // and asks, but leaves the setting at kNotStored.
    const Case cases[] = {
        {ClientThick, NotifySelectionChanged, ClientThin, 1, ClientThin, ClientThin, "Entries2"},
        {ClientThin, NotifySelectionChanged, ClientThick, 1, ClientThick, ClientThick, "Entries1"},
        {ClientThin, NotifySelectionChanged, ClientThin, 1, ClientThin, ClientThin, "Entries2"},
        {ClientThick, NotifySelectionChanged, ClientThin, -1, ClientThin, ClientThin, "Entries2"},
        {ClientThick, NotifyListClosed, ClientThin, 1, ClientThin, kNotStored, "Entries2"},
        {ClientThin, NotifyListClosed, ClientThick, 1, ClientThick, kNotStored, "Entries1"},
        {ClientThick, NotifyListClosed, ClientThin, -3, ClientThin, kNotStored, "Entries2"},
        // Nothing selected, or another notification: nothing happens.
        {ClientThin, NotifySelectionChanged, -1, 1, ClientThin, kNotStored, std::nullopt},
        {ClientThick, NotifyListClosed, -1, 1, ClientThick, kNotStored, std::nullopt},
        {ClientThick, NotifyNone, ClientThin, 1, ClientThick, kNotStored, std::nullopt},
        {ClientThick, 2, ClientThin, 1, ClientThick, kNotStored, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("notification " + std::to_string(c.notification) + " selected " +
                     std::to_string(c.selected) + " from " + std::to_string(c.startType));
        // Each case gets its own environment and objects instead of the fixture's. Otherwise the
        // type stored by the first row would still be there in the fifth, which expects
        // kNotStored.
        test::TempEnvironment env;
        test::FakeCtiLink link;
        link.SetResult(RequestGetPrivateData, c.requestResult);
        FakePreferencesView view;
        // The notification carries no type of its own, so the view must hold the selection before
        // OnClientTypeCommand is called.
        view.SelectClientType(c.selected);
        CPopConfiguration configuration;
        configuration.SetClientType(c.startType);
        CClientTypeSelection selection(link, view, configuration, CIniFile());

        selection.OnClientTypeCommand(c.notification);

        EXPECT_EQ(configuration.GetClientType(), c.clientType);
        EXPECT_EQ(StoredClientType(), c.stored);
        // Stays empty when no key is expected, so the comparison below also fails on an unwanted
        // request.
        std::vector<test::RecordedRequest> expected;
        if (c.requestedKey) {
            expected.push_back(
                {RequestGetPrivateData, {"CustomSettings", *c.requestedKey, "2000"}});
        }
        EXPECT_EQ(link.Requests(), expected);
    }
}

TEST_F(ClientTypeSelectionTest, AStoredChangeKeepsTheRestOfTheSettingsFile) {
    const CIniFile ini;
    // Two neighbouring settings are written first; both must read back unchanged after the client
    // type is stored beside them.
    ASSERT_TRUE(WriteSetting(ini, kPopTypeSetting, Minipop));
    ASSERT_TRUE(WriteSetting(ini, kDeviceSetting, std::string("4711")));
    m_view.SelectClientType(ClientThin);
    m_selection.OnClientTypeCommand(NotifySelectionChanged);
    // The second switch arrives as a closed list. The configuration moves on to ClientThick while
    // the file keeps ClientThin, so the two differ at the end of the test.
    m_view.SelectClientType(ClientThick);
    m_selection.OnClientTypeCommand(NotifyListClosed);

    EXPECT_EQ(ReadSetting(ini, kClientTypeSetting), ClientThin);  // the closed list stores nothing
    EXPECT_EQ(ReadSetting(ini, kPopTypeSetting), Minipop);
    EXPECT_EQ(ReadSetting(ini, kDeviceSetting), "4711");
    EXPECT_EQ(m_configuration.GetClientType(), ClientThick);
    const std::vector<test::RecordedRequest> expected = {
        {RequestGetPrivateData, {"CustomSettings", "Entries2", "2000"}},
        {RequestGetPrivateData, {"CustomSettings", "Entries1", "2000"}},
    };
    EXPECT_EQ(m_link.Requests(), expected);
}

TEST_F(ClientTypeSelectionTest, TextsArrivingAfterASwitchAreReadForTheNewType) {
    // Each text begins with the key it was requested under. The configuration compares that key
    // with the current client type and reads the text only when they match.
    const std::string thick = "Entries1RemedyServer=srv1,alertcallerid=1,popoutbound=1,";
    const std::string thin = "Entries2RemedyServer=mid1,WebServer=web:8080,answerthisdn=1,";
    IPopConfiguration& seen = m_configuration;

    seen.OnPrivateData(thick);
    m_view.SelectClientType(ClientThin);
    m_selection.OnClientTypeCommand(NotifySelectionChanged);
    seen.OnPrivateData(thick);  // a late answer to the earlier request
    // No Entries2 text has arrived yet, so the web server is still unset.
    EXPECT_EQ(m_configuration.Settings().m_strWebServer, "");
    seen.OnPrivateData(thin);

    EXPECT_EQ(seen.GetClientType(), ClientThin);
    EXPECT_EQ(m_configuration.Settings().m_strRemedyServer, "mid1");
    EXPECT_EQ(m_configuration.Settings().m_strWebServer, "web:8080");
    const CPopGates gates = seen.Gates();
    // Trace of the gates: alertcallerid=1 in the first text opened the alerting gate,
    // answerthisdn=1 in the second opened the answer gate, and popoutbound=1 from the first is
    // still in force.
    EXPECT_TRUE(gates.m_bPopOnAlerting);  // from the Remedy User text, never cleared
    EXPECT_TRUE(gates.m_bPopOnAnswer);
    EXPECT_TRUE(gates.m_bPopOutbound);  // not read by the web client's text

    m_view.SelectClientType(ClientThick);
    m_selection.OnClientTypeCommand(NotifyListClosed);
    seen.OnPrivateData("Entries1RemedyServer=srv2,");
    EXPECT_EQ(m_configuration.Settings().m_strRemedyServer, "srv2");
    // An Entries1 text without popoutbound closes the outbound gate again, whereas the Entries2
    // text above left it as it was.
    EXPECT_FALSE(seen.Gates().m_bPopOutbound);
}

TEST(CustomSettingsRequestTest, OnlyTheWebClientAsksForEntries2) {
    struct Case {
        int clientType;
        const char* key;
    };
    // The values 2 and -1 fall back to Entries1, so any number can be passed without a check by
    // the caller.
    const Case cases[] = {
        {ClientThick, "Entries1"}, {ClientThin, "Entries2"}, {2, "Entries1"}, {-1, "Entries1"}};
    for (const Case& c : cases) {
        test::FakeCtiLink link;
        link.SetResult(RequestGetPrivateData, 42);
        // The link's result comes back unchanged; 42 is an arbitrary number that could not arise
        // by accident.
        EXPECT_EQ(RequestCustomSettings(link, c.clientType), 42);
        const std::vector<test::RecordedRequest> expected = {
            {RequestGetPrivateData, {"CustomSettings", c.key, "2000"}}};
        EXPECT_EQ(link.Requests(), expected) << c.clientType;
    }
}

}  // namespace
}  // namespace kova
