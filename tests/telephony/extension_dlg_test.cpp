// CExtensionDlg: the devices it offers, the preselection from [Extn] Device, asking again
// without a selection, and what "&Select" and Cancel store.
#include "telephony/extension_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/settings_keys.h"
#include "support/fake_ui.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using Devices = std::vector<std::string>;

// Covers the choice of a device from the first look at the list to the stored setting.
// FindPreselection is tested alone with a table of lists and prefixes. The fixture then runs
// CExtensionDlg against fakes: device rows and the stored setting go in, a scripted answer comes
// back, and the tests look at the returned device, the recorded dialog runs, the boxes and the
// setting afterwards. Answers must be scripted before Run is called, since Run takes them while it
// executes.
struct PreselectionCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    std::string prefix;
    Devices entries;
    // Zero-based row in entries, or -1 when nothing is to be preselected.
    int expected;
};

class PreselectionTest : public ::testing::TestWithParam<PreselectionCase> {};

TEST_P(PreselectionTest, FindsTheEqualEntryElseTheFirstAfterTheFirstThatBeginsWithThePrefix) {
    const PreselectionCase& c = GetParam();
    EXPECT_EQ(FindPreselection(c.entries, c.prefix), c.expected);
}

// An entry equal to the prefix wins wherever it stands: "201" in 100, 2019, 201 gives row 2, not
// 1. Otherwise the search for a beginning starts at row 1, ignores case and comes to row 0 last.
// So "20" in 201, 2010 gives row 1, but in 201, 100 it comes round to row 0. An empty prefix
// matches nothing, although each text begins with it.
INSTANTIATE_TEST_SUITE_P(
    Table, PreselectionTest,
    ::testing::Values(PreselectionCase{"SecondOfThree", "20", {"100", "201", "2010"}, 1},
                      PreselectionCase{"FirstEntryLookedAtLast", "20", {"201", "100"}, 0},
                      PreselectionCase{"LaterMatchBeatsTheFirstEntry", "20", {"201", "2010"}, 1},
                      PreselectionCase{"WholeText", "2010", {"201", "2010"}, 1},
                      PreselectionCase{"EqualFirstEntryBeatsALongerOne", "201", {"201", "2019"}, 0},
                      PreselectionCase{
                          "EqualEntryAfterALongerOne", "201", {"100", "2019", "201"}, 2},
                      PreselectionCase{"EqualEntryBeatsOneOfAnotherCase", "ab", {"ab", "AB"}, 0},
                      PreselectionCase{"WithoutRegardToCase", "sip:a", {"100", "SIP:Agent"}, 1},
                      PreselectionCase{"NoneMatching", "30", {"100", "201", "2010"}, -1},
                      PreselectionCase{"PrefixLongerThanEntries", "20100", {"201", "2010"}, -1},
                      PreselectionCase{"OnlyTheFirstMatches", "1", {"100", "201"}, 0},
                      PreselectionCase{"EmptyPrefix", "", {"100", "201"}, -1},
                      PreselectionCase{"EmptyList", "20", {}, -1}),
    [](const ::testing::TestParamInfo<PreselectionCase>& param) { return param.param.name; });

class ExtensionDlgTest : public ::testing::Test {
  protected:
    // The rows are 0 to 2; the row numbers in the scripted answers below refer to this order.
    ExtensionDlgTest() {
        for (const char* device : {"100", "201", "2010"}) {
            m_devices.AddDevice(device);
        }
    }
    std::string StoredDevice() const { return ReadSetting(m_ini, kDeviceSetting); }
    // Builds a new dialog object for each call, so the setting in m_ini is what one call can leave
    // for the next. An empty optional means cancelled.
    std::optional<std::string> Run() {
        return CExtensionDlg(m_dialog, m_boxes, m_devices, m_ini).Run();
    }

    // Declared first, so it is set up before the settings object and the fakes and torn down after
    // them.
    test::TempEnvironment m_env;
    CIniFile m_ini;
    test::FakeMainWindow m_devices;
    test::FakeDialogs m_dialog;
    test::FakeMessageBoxes m_boxes;
};

TEST_F(ExtensionDlgTest, OffersTheDeviceRowsWithTheStoredDevicePreselected) {
    ASSERT_TRUE(WriteSetting(m_ini, kDeviceSetting, "20"));
    // The first value stands for "&Select" (true) or Cancel (false), the second for the chosen
    // row. Row 2 differs from the preselected row 1, so the result can't come from the
    // preselection by accident.
    m_dialog.ScriptExtension({true, 2});

    EXPECT_EQ(Run(), "2010");
    ASSERT_EQ(m_dialog.ExtensionRuns().size(), 1u);
    EXPECT_EQ(m_dialog.ExtensionRuns()[0].m_devices, (Devices{"100", "201", "2010"}));
    // No entry equals the stored "20", so the first later row that begins with it, "201", is
    // preselected.
    EXPECT_EQ(m_dialog.ExtensionRuns()[0].m_nPreselected, 1);
    EXPECT_EQ(StoredDevice(), "2010");
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(ExtensionDlgTest, NothingPreselectedWithoutAStoredDevice) {
    m_dialog.ScriptExtension({true, 0});

    EXPECT_EQ(Run(), "100");
    ASSERT_EQ(m_dialog.ExtensionRuns().size(), 1u);
    // With nothing stored the prefix is empty, which gives -1 and not row 0.
    EXPECT_EQ(m_dialog.ExtensionRuns()[0].m_nPreselected, -1);
    EXPECT_EQ(StoredDevice(), "100");
}

TEST_F(ExtensionDlgTest, SelectWithoutASelectionAsksAgain) {
    ASSERT_TRUE(WriteSetting(m_ini, kDeviceSetting, "201"));
    // With three rows both -1 and 3 are outside the valid range 0 to 2. Each leads to the box and
    // another run of the dialog; the third answer, row 0, ends the loop and replaces the stored
    // "201".
    m_dialog.ScriptExtension({true, -1});
    m_dialog.ScriptExtension({true, 3});
    m_dialog.ScriptExtension({true, 0});

    EXPECT_EQ(Run(), "100");
    const test::RecordedBox mustSelect{"Kova Client", "You must select an extension",
                                       BoxIcon::Information, BoxButtons::Ok};
    EXPECT_EQ(m_boxes.Boxes(), (std::vector<test::RecordedBox>{mustSelect, mustSelect}))
        << "a row outside the list counts as no selection";
    EXPECT_EQ(m_dialog.ExtensionRuns().size(), 3u);
    EXPECT_EQ(StoredDevice(), "100");
}

// A dialog that stays open: "&Select" without a selection, then with the second row.
class StayingOpenDialog : public test::FakeDialogs {
  public:
    // Reports the missing selection through the callback while the dialog is still running, then
    // answers with row 1, which is "201" in the fixture's list.
    CExtensionChoice RunExtensionSelection(const Devices&, int,
                                           const std::function<void()>& noSelection) override {
        ++m_nRuns;
        noSelection();
        return {true, 1};
    }
    int m_nRuns = 0;
};

TEST_F(ExtensionDlgTest, ADialogThatStaysOpenHasTheBoxShownOverIt) {
    StayingOpenDialog dialog;
    // Built by hand because the fixture's Run would use m_dialog.
    EXPECT_EQ(CExtensionDlg(dialog, m_boxes, m_devices, m_ini).Run(), "201");
    EXPECT_EQ(dialog.m_nRuns, 1) << "one dialog, not a new one";
    EXPECT_EQ(m_boxes.Boxes(),
              (std::vector<test::RecordedBox>{{"Kova Client", "You must select an extension",
                                               BoxIcon::Information, BoxButtons::Ok}}));
}

TEST_F(ExtensionDlgTest, EmptyDeviceListCannotBeSelected) {
    // Without rows no answer can be a valid selection, so the scripted Cancel is the only way out
    // of asking again.
    m_devices.ClearDevices();
    m_dialog.ScriptExtension({true, -1});
    m_dialog.ScriptExtension({false, -1});

    EXPECT_EQ(Run(), std::nullopt);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].m_strText, "You must select an extension");
    EXPECT_EQ(m_dialog.ExtensionRuns().at(0).m_devices, Devices{});
}

TEST_F(ExtensionDlgTest, CancelStoresNothing) {
    ASSERT_TRUE(WriteSetting(m_ini, kDeviceSetting, "201"));
    // Row 2 is a valid row, so only the false flag keeps "2010" from being returned and stored.
    m_dialog.ScriptExtension({false, 2});

    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(StoredDevice(), "201");
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

}  // namespace
}  // namespace kova
