// HandleEvents: the common steps for every message, the rows of the event table, the call pop
// and call end, the device list, and the unregistered state.
#include "telephony/event_handler.h"

#include <ctime>
#include <optional>

#include "foundation/diagnostic_log.h"
#include "link/wire_codec.h"
#include "ports/tray_icon.h"
#include "telephony/call_notice.h"

namespace kova {
namespace {

constexpr std::uint32_t kRequestTimeoutMs = 2000;

constexpr const char* kCtiLinkDownText =
    "Kova CTI Link down.  No further telephony functionality will be available until the CTI "
    "link can be resumed";
constexpr const char* kServerLostText =
    "Kova Server is no longer available.  No further telephony functionality will be available "
    "until the link can be resumed";

}  // namespace

ICtiLink::Callback CEventHandler::ConnectCallback() {
    return [this](const CCtiMessage& message) { HandleEvents(message); };
}

void CEventHandler::HandleEvents(const CCtiMessage& received) {
    if (m_ports.m_line.IsExiting() || IsLossHandledAlready(received)) {
        return;
    }
    // Boxes and pops let other messages through before they return; whoever handed us this
    // message may reuse it meanwhile, so we work on our own copy.
    const CCtiMessage message = received;

    m_ports.m_webPop.ResetForNextEvent();
    m_ports.m_calls.UpdateFromEvent(message);
    if (m_ports.m_softphone.IsSoftphoneOpen()) {
        m_ports.m_softphone.AddEvent(message);
    }
    // Before the pops, whose boxes and automation may take long.
    if (m_ports.m_pCallEvents != nullptr && message.m_nKind == MessageEvent) {
        TellCallListener(*m_ports.m_pCallEvents, message.m_event);
    }
    if (m_ports.m_line.IsFullLogging()) {
        // DumpMessage's text, kept on one line.
        AppendLog(MessageText(message));
    }
    switch (message.m_nKind) {
        case MessageConnect:
            m_linkPhase = LinkPhase::Up;
            AppendLog("Client connected to Kova Server");
            break;
        case MessageEvent:
            HandleEvent(message.m_event);
            break;
        default:
            break;
    }
}

void CEventHandler::HandleEvent(const CCtiEvent& event) {
    switch (event.m_nType) {
        case EventCTILinkConnected:
            ExpireAllCalls();
            AppendLog("Kova CTI Link up");
            break;
        case EventCTILinkDisconnected:
            SetUnregisteredState();
            ExpireAllCalls();
            AppendLog("Kova CTI Link down");
            Warn(kCtiLinkDownText);
            break;
        case EventRegistered:
            AppendLog("EventRegistered: " + event.m_strDN);
            break;
        case EventUnregistered:
            AppendLog("EventUnregistered: " + event.m_strDN);
            ExpireAllCalls();
            break;
        case EventAlerting:
        case EventConnected:
            m_ports.m_webPop.SetThinClientStaging();
            HandleCallEvent(event);
            break;
        case EventInitiated:
            HandleCallEvent(event);
            break;
        case EventCleared:
        case EventDiverted:
            m_ports.m_popWindow.Hide();
            HandleCallEvent(event);
            break;
        case EventServerConnected:
            AppendLog("Kova Server Connected");
            m_ports.m_link.RequestListDevices(kRequestTimeoutMs);
            break;
        case EventServerDisconnected:
            // Before the box: a report of the same loss may come in while it is open.
            m_linkPhase = LinkPhase::Lost;
            AppendLog("Kova Server Disconnected");
            SetUnregisteredState();
            ExpireAllCalls();
            Warn(kServerLostText);
            break;
        case EventPrivateData:
            AppendLog(event.m_strUserData);
            m_ports.m_popConfiguration.OnPrivateData(event.m_strUserData);
            AppendLog("EventPrivateData received");
            break;
        case EventDeviceList:
            FillDeviceList(event.m_strUserData);
            AppendLog("Device list received");
            RequestSettings();
            AppendLog("END OF Settings");
            break;
        default:
            break;
    }
}

bool CEventHandler::IsLossHandledAlready(const CCtiMessage& message) const {
    return m_linkPhase == LinkPhase::Lost && message.m_nKind == MessageEvent &&
           message.m_event.m_nType == EventServerDisconnected;
}

void CEventHandler::OnLinkReplaced() {
    if (m_linkPhase != LinkPhase::Up) {
        return;  // never made, or its loss was handled
    }
    // The link's loss, as the link reports it, through every step a reported loss takes.
    CCtiMessage lost;
    lost.m_nKind = MessageEvent;
    lost.m_event.m_nType = EventServerDisconnected;
    lost.m_event.m_tTimestamp = static_cast<std::int32_t>(std::time(nullptr));
    HandleEvents(lost);
}

void CEventHandler::HandleCallEvent(const CCtiEvent& event) {
    // One copy of the gates decides this event, whatever a nested handler parses meanwhile.
    const CPopGates gates = m_ports.m_popConfiguration.Gates();
    const std::optional<CPopDecision> decision =
        DecidePop(event, gates, m_ports.m_popConfiguration.GetClientType(),
                  m_ports.m_popConfiguration.GetPopType(), m_ports.m_calls.CountCalls());
    if (decision) {
        if (!decision->m_strFullLogLine.empty() && m_ports.m_line.IsFullLogging()) {
            AppendLog(decision->m_strFullLogLine);
        }
        if (decision->m_target != PopTarget::None) {
            Pop(event, *decision);
        }
    }
    if (event.m_nType == EventCleared || event.m_nType == EventDiverted) {
        EndCall(event, gates);
    }
}

void CEventHandler::Pop(const CCtiEvent& event, const CPopDecision& decision) {
    switch (decision.m_target) {
        case PopTarget::RemedyUser:
            m_ports.m_remedyPop.PostToRemedy(PopCallOf(event, decision.m_nState));
            break;
        case PopTarget::WebClient:
            m_ports.m_webPop.PostToRemedyThin(PopCallOf(event, decision.m_nState));
            break;
        case PopTarget::PopWindow:
            m_ports.m_popWindow.SetCall(PopWindowCallOf(event, decision.m_nMinipopState));
            m_ports.m_popWindow.SetText(event.m_strCallerId);
            m_ports.m_popWindow.Show();
            break;
        case PopTarget::None:
            break;
    }
}

void CEventHandler::EndCall(const CCtiEvent& event, const CPopGates& gates) {
    const auto connId = static_cast<std::uint32_t>(event.m_nConnId);
    const std::optional<CCallData> call = m_ports.m_calls.FindCall(connId);
    if (!call) {
        return;
    }
    std::string line;
    call->FormatCallInfo(line);
    if (event.m_nType == EventDiverted) {
        AppendLog(line);
    }
    // Taken out of the list before the post: a handler entered from inside the post then
    // finds no record, so one call's end is posted once.
    m_ports.m_calls.DeleteCall(connId);
    if (!gates.m_strCallInfoField.empty()) {
        m_ports.m_remedyPop.PostCallInfoThick(line);
    }
    if (event.m_nType == EventCleared) {
        m_ports.m_remedyPop.ForgetEntryId();
    }
}

void CEventHandler::FillDeviceList(const std::string& devices) {
    // Each device ends with a semicolon; what follows the last one is ignored. The first
    // search starts at 1, later ones one past the previous semicolon.
    std::size_t start = 0;
    bool first = true;
    for (std::size_t end = devices.find(';', 1); end != std::string::npos;
         end = devices.find(';', start + 1)) {
        const std::size_t from = first ? 0 : start + 1;
        m_ports.m_devices.AddDevice(devices.substr(from, end - from));
        start = end;
        first = false;
    }
}

void CEventHandler::RequestSettings() {
    const bool thin = m_ports.m_popConfiguration.GetClientType() == ClientThin;
    m_ports.m_link.RequestGetPrivateData("CustomSettings", thin ? "Entries2" : "Entries1",
                                         kRequestTimeoutMs);
    m_ports.m_link.RequestGetPrivateData("general", "AgentLogin", kRequestTimeoutMs);
}

void CEventHandler::ExpireAllCalls() {
    m_ports.m_calls.ExpireAllCalls();
    // No call is in progress any more, so no saved form belongs to one.
    m_ports.m_remedyPop.ForgetEntryId();
}

void CEventHandler::SetUnregisteredState() {
    m_ports.m_commandQueue.StopCommandQueue();
    m_ports.m_tray.SetTrayIcon(IconUnregistered, "Register Extension");
    m_ports.m_line.SetRegistered(false);
    // The ticked row is the registered extension's; ThisDN may have moved on since.
    const std::string thisDN = m_ports.m_line.GetThisDN();
    const std::string registeredDN = m_ports.m_line.GetRegisteredDN();
    UntickDevice(thisDN);
    if (registeredDN != thisDN) {
        UntickDevice(registeredDN);
    }
    m_ports.m_webPop.ResetForUnregistered();
    AppendLog("CMainDlg::SetUnregisteredState ThinEventstage set to StageEventNotStarted");
    AppendLog("Client unregistered");
}

void CEventHandler::UntickDevice(const std::string& device) {
    if (device.empty()) {
        return;
    }
    IDeviceListView& list = m_ports.m_devices;
    const int rows = list.DeviceCount();
    for (int row = 0; row < rows; ++row) {
        if (list.DeviceText(row) == device) {
            list.SetDeviceChecked(row, false);
            list.SetDeviceStatus(row, "");
            return;
        }
    }
}

void CEventHandler::Warn(const std::string& text) {
    m_ports.m_boxes.ShowBox("Server Error", text, BoxIcon::Warning, BoxButtons::Ok);
}

}  // namespace kova
