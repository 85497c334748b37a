// What every main window's views promise: how they start, device rows with ticks and status,
// rows outside the list, the server fields, the selections and visibility, and that what the
// agent types or ticks reads back through the views.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/main_window_view.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H that owns one main window:
//   IDeviceListView& Devices();  IServerFieldsView& Server();
//   IPreferencesView& Preferences();  IWindowView& Window();
// and a driver for what the agent sees and does:
//   std::string DeviceStatusShown(int row);  // the row's "Status" column, "" outside the list
//   bool IsClientTypeEnabledShown();         // whether "Remedy Client Type" can be used
//   void TickDevice(int row, bool ticked);   // clicks the row's check box to that state
//   void TypeHost(const std::string& text);  // replaces the host field's text
//   void TypePort(const std::string& text);
template <class H>
class MainWindowViewContract : public ::testing::Test {
  protected:
    H m_h;
};

TYPED_TEST_SUITE_P(MainWindowViewContract);

TYPED_TEST_P(MainWindowViewContract, StartsHiddenEmptyAndWithNothingSelected) {
    auto& h = this->m_h;
    EXPECT_FALSE(h.Window().IsWindowVisible());
    EXPECT_EQ(h.Devices().DeviceCount(), 0);
    EXPECT_EQ(h.Server().HostText(), "");
    EXPECT_EQ(h.Server().PortText(), "");
    EXPECT_EQ(h.Server().ConnectText(), "&Connect");
    EXPECT_EQ(h.Preferences().SelectedPlacement(), -1);
    EXPECT_EQ(h.Preferences().SelectedLoggingLevel(), -1);
    EXPECT_EQ(h.Preferences().SelectedClientType(), -1);
    EXPECT_FALSE(h.IsClientTypeEnabledShown());
}

TYPED_TEST_P(MainWindowViewContract, DeviceRowsKeepOrderTicksAndStatusPerRow) {
    auto& h = this->m_h;
    IDeviceListView& list = h.Devices();
    for (const char* device : {"100", "201", "2010"}) {
        list.AddDevice(device);
    }
    list.SetDeviceChecked(1, true);
    list.SetDeviceStatus(1, "OK");

    ASSERT_EQ(list.DeviceCount(), 3);
    const std::vector<std::string> texts = {list.DeviceText(0), list.DeviceText(1),
                                            list.DeviceText(2)};
    EXPECT_EQ(texts, (std::vector<std::string>{"100", "201", "2010"}));
    EXPECT_FALSE(list.IsDeviceChecked(0));
    EXPECT_TRUE(list.IsDeviceChecked(1));
    EXPECT_FALSE(list.IsDeviceChecked(2));
    EXPECT_EQ(h.DeviceStatusShown(0), "");
    EXPECT_EQ(h.DeviceStatusShown(1), "OK");

    list.SetDeviceChecked(1, false);
    list.SetDeviceStatus(1, "");
    EXPECT_FALSE(list.IsDeviceChecked(1));
    EXPECT_EQ(h.DeviceStatusShown(1), "");

    list.ClearDevices();
    EXPECT_EQ(list.DeviceCount(), 0);
    list.AddDevice("300");
    EXPECT_FALSE(list.IsDeviceChecked(0)) << "a new row starts unticked";
    EXPECT_EQ(h.DeviceStatusShown(0), "");
}

TYPED_TEST_P(MainWindowViewContract, RowsOutsideTheListReadEmptyAndIgnoreWrites) {
    auto& h = this->m_h;
    IDeviceListView& list = h.Devices();
    list.AddDevice("201");
    for (int row : {-1, 1, 5}) {
        list.SetDeviceChecked(row, true);
        list.SetDeviceStatus(row, "OK");
        EXPECT_EQ(list.DeviceText(row), "") << row;
        EXPECT_FALSE(list.IsDeviceChecked(row)) << row;
        EXPECT_EQ(h.DeviceStatusShown(row), "") << row;
    }
    EXPECT_EQ(list.DeviceCount(), 1);
    EXPECT_FALSE(list.IsDeviceChecked(0));
    EXPECT_EQ(h.DeviceStatusShown(0), "");
}

TYPED_TEST_P(MainWindowViewContract, ServerFieldsHoldWhatWasSet) {
    IServerFieldsView& server = this->m_h.Server();
    server.SetHostText("127.0.0.1");
    server.SetPortText("6090");
    server.SetConnectText("Disconnect");
    EXPECT_EQ(server.HostText(), "127.0.0.1");
    EXPECT_EQ(server.PortText(), "6090");
    EXPECT_EQ(server.ConnectText(), "Disconnect");
}

TYPED_TEST_P(MainWindowViewContract, WhatTheAgentTypesAndTicksReadsBack) {
    auto& h = this->m_h;
    h.Devices().AddDevice("100");
    h.Devices().AddDevice("201");
    h.Server().SetHostText("old");
    h.TickDevice(1, true);
    h.TypeHost("kova.example");
    h.TypePort("6091");
    EXPECT_FALSE(h.Devices().IsDeviceChecked(0));
    EXPECT_TRUE(h.Devices().IsDeviceChecked(1));
    EXPECT_EQ(h.Server().HostText(), "kova.example");
    EXPECT_EQ(h.Server().PortText(), "6091");
    h.TickDevice(1, false);
    EXPECT_FALSE(h.Devices().IsDeviceChecked(1));
}

TYPED_TEST_P(MainWindowViewContract, SelectionsOutsideTheChoicesSelectNone) {
    struct Case {
        int m_nChosen;
        int m_nPlacement;  // what reads back
        int m_nTwoChoice;  // logging level and client type read back
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, -1}, {4, 4, -1}, {5, -1, -1}, {-1, -1, -1}};
    auto& h = this->m_h;
    IPreferencesView& prefs = h.Preferences();
    for (const Case& c : cases) {
        prefs.SelectPlacement(3);
        prefs.SelectLoggingLevel(1);
        prefs.SelectClientType(1);
        prefs.SelectPlacement(c.m_nChosen);
        prefs.SelectLoggingLevel(c.m_nChosen);
        prefs.SelectClientType(c.m_nChosen);
        EXPECT_EQ(prefs.SelectedPlacement(), c.m_nPlacement) << c.m_nChosen;
        EXPECT_EQ(prefs.SelectedLoggingLevel(), c.m_nTwoChoice) << c.m_nChosen;
        EXPECT_EQ(prefs.SelectedClientType(), c.m_nTwoChoice) << c.m_nChosen;
    }
    prefs.EnableClientType(true);
    EXPECT_TRUE(h.IsClientTypeEnabledShown());
    prefs.EnableClientType(false);
    EXPECT_FALSE(h.IsClientTypeEnabledShown());
}

TYPED_TEST_P(MainWindowViewContract, ShowAndHideChangeOnlyVisibility) {
    auto& h = this->m_h;
    h.Server().SetHostText("h");
    h.Window().ShowWindow();
    EXPECT_TRUE(h.Window().IsWindowVisible());
    h.Window().ShowWindow();
    EXPECT_TRUE(h.Window().IsWindowVisible());
    h.Window().HideWindow();
    EXPECT_FALSE(h.Window().IsWindowVisible());
    EXPECT_EQ(h.Server().HostText(), "h") << "hiding keeps what was typed";
}

REGISTER_TYPED_TEST_SUITE_P(MainWindowViewContract, StartsHiddenEmptyAndWithNothingSelected,
                            DeviceRowsKeepOrderTicksAndStatusPerRow,
                            RowsOutsideTheListReadEmptyAndIgnoreWrites, ServerFieldsHoldWhatWasSet,
                            WhatTheAgentTypesAndTicksReadsBack,
                            SelectionsOutsideTheChoicesSelectNone, ShowAndHideChangeOnlyVisibility);

}  // namespace kova::contract
