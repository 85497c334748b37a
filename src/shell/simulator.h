// CSimulator: the presenter of "Kova Simulator", which makes up the events of one inbound
// call from the typed values and hands each to the event handling as if the server sent it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "link/cti_link.h"
#include "link/cti_message.h"
#include "ports/message_boxes.h"
#include "ports/simulator_view.h"

namespace kova {

// Main thread only.
class CSimulator : private ISimulatorButtons {
  public:
    // handler is what the link's Connect is given: the event handling's callback.
    CSimulator(ISimulatorView& view, IMessageBoxes& boxes, ICtiLink::Callback handler)
        : m_view(view), m_boxes(boxes), m_handler(std::move(handler)) {}
    // Closes a dialog still open, so that the view keeps no reference to a dead presenter.
    ~CSimulator() override;
    CSimulator(const CSimulator&) = delete;
    CSimulator& operator=(const CSimulator&) = delete;

    // Opens the dialog with both counters at 0; an open dialog stays as it is.
    void Open();
    bool IsOpen() const { return m_bOpen; }

  private:
    void OnSimulatorButton(int buttonId) override;
    void OnClose();
    void MakeEvent(int type, std::int32_t connId);
    std::int32_t CallId();

    ISimulatorView& m_view;
    IMessageBoxes& m_boxes;
    ICtiLink::Callback m_handler;
    bool m_bOpen = false;
    std::int32_t m_nSimCallId = 0;
    std::int32_t m_nSimConnId = 0;
};

// "Call ID:" read as a decimal number after any leading blanks; 0 when it holds none or one
// outside the wire's 32 bits.
std::int32_t SimulatorNumber(const std::string& text);

}  // namespace kova
