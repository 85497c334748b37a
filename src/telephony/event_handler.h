// CEventHandler: what the client does with every message from the link or the simulator:
// the call list, the line state on lost links, the device list, the custom-settings requests
// and the pop of call events. CMainDlg owns it and forwards its messages to it.
#pragma once

#include <cstdint>
#include <string>

#include "link/cti_link.h"
#include "link/cti_message.h"
#include "ports/call_control.h"
#include "ports/main_window_view.h"
#include "ports/message_boxes.h"
#include "telephony/call_list.h"
#include "telephony/command_queue_timer.h"
#include "telephony/line_state.h"
#include "telephony/pop_configuration_port.h"
#include "telephony/pop_decision.h"
#include "telephony/pop_targets.h"
#include "telephony/tray_state.h"

namespace kova {

// Everything the event handling reads or changes; all of it outlives the handler.
struct CEventHandlerPorts {
    ICtiLink& m_link;
    CCallList& m_calls;
    CLineState& m_line;
    IMessageBoxes& m_boxes;
    IDeviceListView& m_devices;
    CTrayState& m_tray;
    ICommandQueueTimer& m_commandQueue;
    IPopConfiguration& m_popConfiguration;
    IRemedyPop& m_remedyPop;
    IWebPop& m_webPop;
    IPopWindow& m_popWindow;
    ISoftphoneEventSink& m_softphone;
    // Told of ringing, answered and ended calls; may be absent.
    ICallEventListener* m_pCallEvents = nullptr;
};

class CEventHandler {
  public:
    explicit CEventHandler(const CEventHandlerPorts& ports) : m_ports(ports) {}
    CEventHandler(const CEventHandler&) = delete;
    CEventHandler& operator=(const CEventHandler&) = delete;

    // Main thread only. The message is not kept. May be entered again from inside a message
    // box or a pop it opens.
    void HandleEvents(const CCtiMessage& message);

    // The callback Connect registers and the simulator calls: it hands each message to
    // HandleEvents.
    ICtiLink::Callback ConnectCallback();

    // Registration lost: command queue stopped, tray look and line state unregistered, the
    // registered device's row unticked, the web pop reset.
    void SetUnregisteredState();

    // A new connection is about to replace the link. A link still up is handled as lost, now,
    // before the new connection's messages; the loss it may still report is not handled again.
    void OnLinkReplaced();

  private:
    void HandleEvent(const CCtiEvent& event);
    void HandleCallEvent(const CCtiEvent& event);
    void Pop(const CCtiEvent& event, const CPopDecision& decision);
    void EndCall(const CCtiEvent& event, const CPopGates& gates);
    void FillDeviceList(const std::string& devices);
    void RequestSettings();
    void ExpireAllCalls();
    void UntickDevice(const std::string& device);
    void Warn(const std::string& text);
    // The replaced link's own report of the loss already handled for it.
    bool IsLossHandledAlready(const CCtiMessage& message) const;

    // Where the current link stands, as its messages told: made (MessageConnect), and then
    // lost (EventServerDisconnected) once; a new connection starts again.
    enum class LinkPhase { NotMade, Up, Lost };

    CEventHandlerPorts m_ports;
    LinkPhase m_linkPhase = LinkPhase::NotMade;
};

}  // namespace kova
