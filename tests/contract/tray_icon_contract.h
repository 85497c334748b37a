// What every tray icon promises: the menu shown as the core set it, with its default item, and
// the icon showing the last look added until it is removed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/commands.h"
#include "ports/tray_icon.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H:
//   ITrayIcon& Tray();
// and a driver for what the agent sees:
//   bool DesktopHasTray();  // false where no tray can show an icon: adding it fails there
//   bool IsIconShown();  int IconShown();  std::string TipShown();
//   std::vector<std::string> MenuTextsShown();  // the menu's items as they read, in order
//   std::string DefaultItemShown();             // the text of the item in bold, "" for none
template <class H>
class TrayIconContract : public ::testing::Test {
  protected:
    H m_h;
};

TYPED_TEST_SUITE_P(TrayIconContract);

TYPED_TEST_P(TrayIconContract, ShowsTheMenuInItsOrderWithItsDefault) {
    auto& h = this->m_h;
    h.Tray().SetMenu({{CmdSelectExtension, "Select &Extension"},
                      {CmdSoftphone, "&Softphone..."},
                      {CmdExit, "E&xit"}},
                     1);
    EXPECT_EQ(h.Tray().AddIcon(IconUnregistered, "Register Extension"), h.DesktopHasTray());
    EXPECT_EQ(h.MenuTextsShown(),
              (std::vector<std::string>{"Select &Extension", "&Softphone...", "E&xit"}));
    EXPECT_EQ(h.DefaultItemShown(), "&Softphone...");
}

TYPED_TEST_P(TrayIconContract, ShowsTheLastLookAddedUntilRemoved) {
    auto& h = this->m_h;
    h.Tray().SetMenu({{CmdSelectExtension, "Select &Extension"}, {CmdExit, "E&xit"}}, 0);
    EXPECT_FALSE(h.IsIconShown());
    EXPECT_EQ(h.Tray().AddIcon(IconUnregistered, "Register Extension"), h.DesktopHasTray());
    EXPECT_EQ(h.IsIconShown(), h.DesktopHasTray());
    EXPECT_EQ(h.IconShown(), IconUnregistered);
    EXPECT_EQ(h.TipShown(), "Register Extension");

    EXPECT_EQ(h.Tray().AddIcon(IconRegistered, "Extn Registered"), h.DesktopHasTray());
    EXPECT_EQ(h.IconShown(), IconRegistered) << "adding replaces the look shown";
    EXPECT_EQ(h.TipShown(), "Extn Registered");

    h.Tray().RemoveIcon();
    EXPECT_FALSE(h.IsIconShown());
    h.Tray().RemoveIcon();
    EXPECT_FALSE(h.IsIconShown()) << "removing a removed icon does nothing";
    EXPECT_EQ(h.Tray().AddIcon(IconRegistered, "Extn Registered"), h.DesktopHasTray());
    EXPECT_EQ(h.IsIconShown(), h.DesktopHasTray());
    EXPECT_EQ(h.MenuTextsShown(), (std::vector<std::string>{"Select &Extension", "E&xit"}))
        << "the menu stays as it was set";
}

REGISTER_TYPED_TEST_SUITE_P(TrayIconContract, ShowsTheMenuInItsOrderWithItsDefault,
                            ShowsTheLastLookAddedUntilRemoved);

}  // namespace kova::contract
