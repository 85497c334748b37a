// CExtensionDlg: the devices it offers, the preselection from [Extn] Device, asking again
// without a selection, and what "&Select" and Cancel store.
#include "telephony/extension_selection.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "foundation/settings_keys.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using Devices = std::vector<std::string>;

// Exercises the device choice with small fakes defined here for the device list, the dialog and
// the message boxes. A table checks FindPreselection by itself. The fixture tests then queue
// answers in the fake dialog, run CExtensionDlg and compare its result with what the fakes
// recorded and what the settings hold. The dialog interface used here only returns an answer, so a
// missing selection shows up as a box followed by a new run of the dialog.
struct PreselectionCase {
    // Test name suffix made by the lambda under the table: unique, and only letters, digits and
    // underscores.
    const char* name;
    std::string prefix;
    Devices entries;
    // Row counted from 0, or -1 for no preselection.
    int expected;
};

class PreselectionTest : public ::testing::TestWithParam<PreselectionCase> {};

TEST_P(PreselectionTest, FindsTheFirstEntryAfterTheFirstThatBeginsWithThePrefix) {
    const PreselectionCase& c = GetParam();
    EXPECT_EQ(FindPreselection(c.entries, c.prefix), c.expected);
}

// The search begins at row 1 and tries row 0 last. "20" in 201, 2010 therefore gives row 1
// although row 0 matches too, while in 201, 100 only row 0 is left. Case is ignored, so "sip:a"
// finds "SIP:Agent". The whole prefix must fit: "20100" doesn't match the shorter "2010". An empty
// prefix or an empty list gives -1.
INSTANTIATE_TEST_SUITE_P(
    Table, PreselectionTest,
    ::testing::Values(PreselectionCase{"SecondOfThree", "20", {"100", "201", "2010"}, 1},
                      PreselectionCase{"FirstEntryLookedAtLast", "20", {"201", "100"}, 0},
                      PreselectionCase{"LaterMatchBeatsTheFirstEntry", "20", {"201", "2010"}, 1},
                      PreselectionCase{"WholeText", "2010", {"201", "2010"}, 1},
                      PreselectionCase{"WithoutRegardToCase", "sip:a", {"100", "SIP:Agent"}, 1},
                      PreselectionCase{"NoneMatching", "30", {"100", "201", "2010"}, -1},
                      PreselectionCase{"PrefixLongerThanEntries", "20100", {"201", "2010"}, -1},
                      PreselectionCase{"OnlyTheFirstMatches", "1", {"100", "201"}, 0},
                      PreselectionCase{"EmptyPrefix", "", {"100", "201"}, -1},
                      PreselectionCase{"EmptyList", "20", {}, -1}),
    [](const ::testing::TestParamInfo<PreselectionCase>& param) { return param.param.name; });

// Keeps the rows in a vector so that a test can empty the list before the run. Check marks and
// status texts are accepted and dropped, because these tests look only at the row texts.
class FakeDevices : public IDeviceListView {
  public:
    explicit FakeDevices(Devices rows) : m_rows(std::move(rows)) {}
    void ClearDevices() override { m_rows.clear(); }
    void AddDevice(const std::string& text) override { m_rows.push_back(text); }
    int DeviceCount() const override { return static_cast<int>(m_rows.size()); }
    // A row outside the list, a negative one included, throws here instead of reading past the
    // vector, so a wrong index fails the test.
    std::string DeviceText(int row) const override { return m_rows.at(row); }
    bool IsDeviceChecked(int) const override { return false; }
    void SetDeviceChecked(int, bool) override {}
    void SetDeviceStatus(int, const std::string&) override {}

  private:
    Devices m_rows;
};

// What one run of the dialog was given, copied so that it can be checked after the run.
struct DialogRun {
    Devices devices;
    int preselected;
};

class FakeExtensionDialog : public IExtensionDialog {
  public:
    std::deque<CExtensionChoice> m_answers;  // Cancel once they run out
    std::vector<DialogRun> m_runs;

    // Records the run before answering, so runs without a queued answer count too. The default
    // answer for an empty queue keeps the loop that asks again from going on for ever when a test
    // queues too few.
    CExtensionChoice RunExtensionSelection(const Devices& devices, int preselected) override {
        m_runs.push_back({devices, preselected});
        if (m_answers.empty()) {
            return {};
        }
        // Copied before the pop, since front() returns a reference to the element that pop_front()
        // destroys.
        const CExtensionChoice answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
};

struct Box {
    std::string caption;
    std::string text;
    BoxIcon icon;
    BoxButtons buttons;
    // Compares the four members in turn; EXPECT_EQ on whole vectors of boxes needs it.
    friend bool operator==(const Box&, const Box&) = default;
};

class FakeBoxes : public IMessageBoxes {
  public:
    std::vector<Box> m_boxes;
    // Returns at once, so no test waits for a user, and keeps the boxes in the order they were
    // shown.
    int ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                BoxButtons buttons) override {
        m_boxes.push_back({caption, text, icon, buttons});
        return AnswerOk;
    }
};

class ExtensionDlgTest : public ::testing::Test {
  protected:
    std::string StoredDevice() const { return ReadSetting(m_ini, kDeviceSetting); }
    std::optional<std::string> Run() {
        return CExtensionDlg(m_dialog, m_boxes, m_devices, m_ini).Run();
    }

    // First member, so it is constructed before m_ini and destroyed after it.
    test::TempEnvironment m_env;
    CIniFile m_ini;
    // Rows 0 to 2, which the queued answers refer to.
    FakeDevices m_devices{{"100", "201", "2010"}};
    FakeExtensionDialog m_dialog;
    FakeBoxes m_boxes;
};

TEST_F(ExtensionDlgTest, OffersTheDeviceRowsWithTheStoredDevicePreselected) {
    ASSERT_TRUE(WriteSetting(m_ini, kDeviceSetting, "20"));
    // An accepted answer for row 2, "2010". It differs from the preselected row, so returning the
    // preselection would fail the test.
    m_dialog.m_answers.push_back({true, 2});

    EXPECT_EQ(Run(), "2010");
    ASSERT_EQ(m_dialog.m_runs.size(), 1u);
    EXPECT_EQ(m_dialog.m_runs[0].devices, (Devices{"100", "201", "2010"}));
    // The stored "20" is only a beginning; searching from row 1 finds "201" there.
    EXPECT_EQ(m_dialog.m_runs[0].preselected, 1);
    EXPECT_EQ(StoredDevice(), "2010");
    EXPECT_TRUE(m_boxes.m_boxes.empty());
}

TEST_F(ExtensionDlgTest, NothingPreselectedWithoutAStoredDevice) {
    m_dialog.m_answers.push_back({true, 0});

    EXPECT_EQ(Run(), "100");
    ASSERT_EQ(m_dialog.m_runs.size(), 1u);
    // An unset device reads as an empty prefix, so no row is preselected.
    EXPECT_EQ(m_dialog.m_runs[0].preselected, -1);
    EXPECT_EQ(StoredDevice(), "100");
}

TEST_F(ExtensionDlgTest, SelectWithoutASelectionAsksAgain) {
    ASSERT_TRUE(WriteSetting(m_ini, kDeviceSetting, "201"));
    // Rows -1 and 3 are both outside 0 to 2 and cost one box each. Row 0 is then accepted, which
    // makes three runs and two boxes.
    m_dialog.m_answers = {{true, -1}, {true, 3}, {true, 0}};

    EXPECT_EQ(Run(), "100");
    const Box mustSelect{"Kova Client", "You must select an extension", BoxIcon::Information,
                         BoxButtons::Ok};
    EXPECT_EQ(m_boxes.m_boxes, (std::vector<Box>{mustSelect, mustSelect}))
        << "a row outside the list counts as no selection";
    EXPECT_EQ(m_dialog.m_runs.size(), 3u);
    EXPECT_EQ(StoredDevice(), "100");
}

TEST_F(ExtensionDlgTest, EmptyDeviceListCannotBeSelected) {
    m_devices.ClearDevices();
    // -1 can't be accepted in an empty list and brings the box; the second answer cancels, so
    // there is exactly one box and no device.
    m_dialog.m_answers = {{true, -1}, {false, -1}};

    EXPECT_EQ(Run(), std::nullopt);
    ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes.m_boxes[0].text, "You must select an extension");
    EXPECT_EQ(m_dialog.m_runs.at(0).devices, Devices{});
}

TEST_F(ExtensionDlgTest, CancelStoresNothing) {
    ASSERT_TRUE(WriteSetting(m_ini, kDeviceSetting, "201"));
    // The row is valid, so this shows that the flag alone decides: "201" stays stored and no box
    // appears.
    m_dialog.m_answers.push_back({false, 2});

    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(StoredDevice(), "201");
    EXPECT_TRUE(m_boxes.m_boxes.empty());
}

}  // namespace
}  // namespace kova
