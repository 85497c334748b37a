// CSoftphone: the presenter of the "Softphone" window: opening it, the agent's requests from
// its buttons, and the call events it shows while open (status, "Calls", user data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/cti_link.h"
#include "link/cti_message.h"
#include "ports/clipboard.h"
#include "ports/message_boxes.h"
#include "ports/softphone_view.h"
#include "telephony/line_state.h"
#include "telephony/pop_targets.h"

namespace kova {

// Requests from the softphone wait this long for their answer.
inline constexpr std::uint32_t kSoftphoneTimeoutMs = 2000;

// Everything the softphone uses; all of it outlives it. The clipboard may be absent.
struct CSoftphonePorts {
    ICtiLink& m_link;
    const CLineState& m_line;
    IMessageBoxes& m_boxes;
    ISoftphoneView& m_view;
    IClipboard* m_pClipboard = nullptr;
};

// Main thread only.
class CSoftphone : public ISoftphoneEventSink, private ISoftphoneButtons {
  public:
    explicit CSoftphone(const CSoftphonePorts& ports) : m_ports(ports) {}
    // Closes a window still open, so that the view keeps no reference to a dead presenter.
    ~CSoftphone() override;
    CSoftphone(const CSoftphone&) = delete;
    CSoftphone& operator=(const CSoftphone&) = delete;

    // The tray command: focuses an open window, else opens a fresh one.
    void Open();

    bool IsSoftphoneOpen() const override { return m_bOpen; }
    void AddEvent(const CCtiMessage& message) override;
    // Shows the event's name and sets the Dial/Hangup label from it.
    void UpdateDialButton(const std::string& name);

    // Dialling from outside the window (a link, another program): opens the softphone (or
    // focuses it) with destination in "Destination number" ...
    void ShowDestination(const std::string& destination);
    // ... and then dials it as "&Dial" does: the same line check and box, the same cleaning,
    // user data and log line. The label reads "&Hangup" afterwards, whatever it read before.
    void DialDestination(const std::string& destination);

  private:
    void OnSoftphoneButton(int buttonId) override;
    bool CheckLine(int buttonId);
    void OnDial();
    // "&Dial"'s request from the fields as they stand.
    void MakeCallFromFields();
    void OnAnswer();
    void OnInitiateTransfer();
    void OnCompleteTransfer();
    void OnInitiateConference();
    void OnCompleteConference();
    void OnForward();
    void OnCancelForward();
    void OnClose();

    // "Calls": the selected row's number (0 when none), and the first two rows' numbers for
    // completing a transfer or conference (both 0 with fewer than two rows).
    std::int32_t SelectedConnId() const;
    void HeldAndConsult(std::int32_t& held, std::int32_t& consult) const;
    void RemoveRows(const std::string& id);
    bool HasRow(const std::string& id) const;

    // A field's text as the window hands it over: at most maxBytes bytes.
    std::string Destination(std::size_t maxBytes) const;
    std::string UserData() const;
    std::string Device() const { return m_ports.m_line.GetRequestDN(); }

    CSoftphonePorts m_ports;
    bool m_bOpen = false;
};

// What a button says when the line is not connected or no extension is registered.
std::string SoftphoneNotReadyText(int buttonId);

// The first maxBytes bytes of text, shortened further so that no UTF-8 character is cut.
std::string TextPrefix(const std::string& text, std::size_t maxBytes);

// A "Calls" row's number: the decimal number at the start of its text, 0 when there is none.
std::int32_t CallRowNumber(const std::string& text);

}  // namespace kova
