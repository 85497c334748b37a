// What every dialog that collects text promises: Cancel ends it with nothing, and what the agent
// entered or selected comes back as its result.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ports/dialogs.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H:
//   IServerConnectionDialog& ServerConnection();  IExtensionDialog& Extension();
//   ILoginDialog& Login();  IAgentLoginDialog& AgentLogin();
// and a driver for what the agent does in the next dialog that comes up (the bool ones are
// false when this adapter's agent never does that: an unattended one cancels and selects only
// what the dialog preselects):
//   void CancelNext();                               // presses Cancel
//   void SelectPreselectedNext();                    // presses "&Select" as preselected
//   bool SelectNext(int row);                        // selects the row, presses "&Select"
//   bool EnterServerNext(const CServerAddress& typed);  // fills host and port, presses OK
//   bool EnterLoginNext(const CUserLogin& typed);    // fills both fields, presses OK
//   bool EnterAgentIdNext(const std::string& typed);
template <class H>
class DialogsContract : public ::testing::Test {
  protected:
    H m_h;
    const std::vector<std::string> m_devices{"100", "201", "2010"};
};

TYPED_TEST_SUITE_P(DialogsContract);

TYPED_TEST_P(DialogsContract, CancelEndsEveryDialogWithNothing) {
    auto& h = this->m_h;
    h.CancelNext();
    EXPECT_EQ(h.ServerConnection().RunServerConnection("6090"), std::nullopt);
    h.CancelNext();
    EXPECT_FALSE(h.Extension().RunExtensionSelection(this->m_devices, -1, {}).m_bSelect);
    h.CancelNext();
    EXPECT_FALSE(h.Extension().RunExtensionSelection({}, -1, {}).m_bSelect);
    h.CancelNext();
    EXPECT_EQ(h.Login().RunUserLogin("agent"), std::nullopt);
    h.CancelNext();
    EXPECT_EQ(h.AgentLogin().RunAgentLogin(), std::nullopt);
}

TYPED_TEST_P(DialogsContract, SelectReturnsTheSelectedRow) {
    auto& h = this->m_h;
    for (int row : {0, 2}) {
        h.SelectPreselectedNext();
        const CExtensionChoice choice =
            h.Extension().RunExtensionSelection(this->m_devices, row, {});
        EXPECT_TRUE(choice.m_bSelect) << row;
        EXPECT_EQ(choice.m_nSelected, row);
    }
    if (h.SelectNext(1)) {
        const CExtensionChoice choice =
            h.Extension().RunExtensionSelection(this->m_devices, -1, {});
        EXPECT_TRUE(choice.m_bSelect);
        EXPECT_EQ(choice.m_nSelected, 1) << "the agent's selection, not the preselection";
    }
}

TYPED_TEST_P(DialogsContract, WhatTheAgentEnteredIsTheResult) {
    auto& h = this->m_h;
    if (h.EnterServerNext({"kova.example", "6091"})) {
        const std::optional<CServerAddress> address =
            h.ServerConnection().RunServerConnection("6090");
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(address->m_strHost, "kova.example");
        EXPECT_EQ(address->m_strPort, "6091");
    }
    if (h.EnterLoginNext({"jsmith", "s3cret"})) {
        const std::optional<CUserLogin> login = h.Login().RunUserLogin("agent");
        ASSERT_TRUE(login.has_value());
        EXPECT_EQ(login->m_strUser, "jsmith");
        EXPECT_EQ(login->m_strPassword, "s3cret");
    }
    if (h.EnterAgentIdNext("4711")) {
        EXPECT_EQ(h.AgentLogin().RunAgentLogin(), std::optional<std::string>("4711"));
    }
}

REGISTER_TYPED_TEST_SUITE_P(DialogsContract, CancelEndsEveryDialogWithNothing,
                            SelectReturnsTheSelectedRow, WhatTheAgentEnteredIsTheResult);

}  // namespace kova::contract
