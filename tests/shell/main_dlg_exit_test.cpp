// The ends of the program: Exit (leaving the line and the server, then ending after the
// wait), Exit chosen inside a dialog, and the end of the desktop session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/main_dlg_fixture.h"

namespace kova {
namespace {

using test::FakeCtiLink;
using test::RecordedRequest;
using Texts = std::vector<std::string>;

TEST_F(MainDlgTest, ExitUnregistersDisconnectsAndQuitsWithOneAfterTheWait) {
    StartConnected();
    Register("201", 0);
    m_link.ClearRequests();

    m_dlg->OnCommand(CmdExit, NotifyNone);

    EXPECT_TRUE(m_dlg->IsExiting());
    // The web pop writes nothing more while the exit waits.
    EXPECT_EQ(m_webPop.CallsOf("StopPop").size(), 1u);
    EXPECT_EQ(RequestTypes(), (std::vector<int>{RequestUnregister, FakeCtiLink::kDisconnect}));
    EXPECT_EQ(m_link.RequestsOf(RequestUnregister)[0].m_args, (Texts{"201", "2000"}));
    EXPECT_EQ(m_loop.TimerPeriod(m_dlg.get(), IDT_EXIT_WAIT), 1000u);
    EXPECT_EQ(PendingExitCode(), -99) << "quit before the wait was over";

    // Meanwhile events, commands and a second Exit do nothing.
    m_link.Deliver(Alerting(1002));
    m_dlg->OnCommand(CmdExit, NotifyNone);
    m_dlg->OnCommand(CmdSelectExtension, NotifyNone);
    EXPECT_EQ(m_dlg->CallList().CountCalls(), 0u);
    EXPECT_EQ(m_link.Requests().size(), 2u);

    EXPECT_TRUE(m_loop.FireTimer(m_dlg.get(), IDT_EXIT_WAIT));
    EXPECT_FALSE(TimerRuns(IDT_EXIT_WAIT));
    EXPECT_EQ(PendingExitCode(), 1);

    // Destroying the main window takes the tray icon away.
    m_dlg.reset();
    EXPECT_FALSE(m_tray.IsShown());
}

// Start-up failed, so the reconnect timer runs; it comes due while Exit waits to end.
TEST_F(MainDlgTest, ReconnectTimerDueDuringTheExitWaitConnectsNothing) {
    for (const bool serverSet : {false, true}) {
        SCOPED_TRACE(serverSet ? "server set" : "no server");
        MakeDlg();
        m_dlg->OnInitDialog();
        ASSERT_TRUE(TimerRuns(IDT_RECONNECT));
        if (serverSet) {
            StoreServer();
        }
        const std::size_t asked = m_dialogs.ServerConnectionPortPresets().size();
        const std::size_t boxes = m_boxes.Boxes().size();

        m_dlg->OnCommand(CmdExit, NotifyNone);
        m_loop.FireTimer(m_dlg.get(), IDT_RECONNECT);

        EXPECT_TRUE(m_link.RequestsOf(FakeCtiLink::kConnect).empty());
        EXPECT_FALSE(m_dlg->LineState().IsConnected());
        EXPECT_EQ(m_dialogs.ServerConnectionPortPresets().size(), asked);
        EXPECT_EQ(m_boxes.Boxes().size(), boxes);
        EXPECT_FALSE(TimerRuns(IDT_RECONNECT));
        EXPECT_TRUE(m_loop.FireTimer(m_dlg.get(), IDT_EXIT_WAIT));
        EXPECT_EQ(PendingExitCode(), 1);
    }
}

// A modal dialog lets the tray's Exit through; what the dialog was opened for is dropped.
TEST_F(MainDlgTest, ExitChosenInTheServerDialogConnectsNothing) {
    m_dialogs.ScriptServerConnection(CServerAddress{"127.0.0.1", "6090"});
    m_dialogs.SetWhileOpen([this] { m_dlg->OnCommand(CmdExit, NotifyNone); });

    m_dlg->OnInitDialog();

    EXPECT_TRUE(m_dlg->IsExiting());
    EXPECT_TRUE(m_link.RequestsOf(FakeCtiLink::kConnect).empty());
    EXPECT_FALSE(TimerRuns(IDT_RECONNECT));
    EXPECT_FALSE(Logged(kStartupFailed));
}

// The session ends while the start-up asks for a server; the desktop front end closes the
// dialog as it quits, and the client must not open another box that would hold it up.
TEST_F(MainDlgTest, TheSessionEndingInTheServerDialogAsksNothingMore) {
    m_dialogs.SetWhileOpen([this] { m_dlg->OnSessionEnd(); });

    m_dlg->OnInitDialog();

    EXPECT_TRUE(m_dlg->IsExiting());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_TRUE(m_link.RequestsOf(FakeCtiLink::kConnect).empty());
    EXPECT_FALSE(TimerRuns(IDT_RECONNECT));
}

TEST_F(MainDlgTest, ExitChosenInTheExtensionDialogRegistersNothing) {
    StartConnected();
    ASSERT_TRUE(WriteSetting(m_ini, kDeviceSetting, "201"));
    m_dialogs.ScriptExtension(CExtensionChoice{true, 0});
    m_dialogs.SetWhileOpen([this] { m_dlg->OnCommand(CmdExit, NotifyNone); });

    m_dlg->OnCommand(CmdSelectExtension, NotifyNone);

    EXPECT_TRUE(m_dlg->IsExiting());
    EXPECT_TRUE(m_link.RequestsOf(RequestRegister).empty());
    EXPECT_FALSE(m_dlg->LineState().IsRegistered());
    EXPECT_EQ(m_commandQueue.m_nStarts, 0);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(MainDlgTest, ExitWhileNotRegisteredOnlyDisconnects) {
    StartConnected();
    m_link.ClearRequests();
    m_dlg->OnCommand(CmdExit, NotifyNone);
    EXPECT_EQ(RequestTypes(), std::vector<int>{FakeCtiLink::kDisconnect});
}

TEST_F(MainDlgTest, SessionEndSendsOnlyTheLeavingNoticeAndEnds) {
    StartConnected();
    Register("201", 0);
    m_link.ClearRequests();

    m_dlg->OnSessionEnd();

    EXPECT_EQ(RequestTypes(), std::vector<int>{FakeCtiLink::kDisconnect});
    EXPECT_EQ(PendingExitCode(), 0);
    // The server's closing of the link shows nothing any more.
    m_link.Deliver(Event(EventServerDisconnected));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

}  // namespace
}  // namespace kova
