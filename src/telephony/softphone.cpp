// The softphone's window and buttons: opening with the clipboard's number, the line check
// every button but "&Close" makes, and each button's request with its log line on failure.
#include "telephony/softphone.h"

#include <algorithm>
#include <charconv>

#include "foundation/ascii_text.h"
#include "foundation/diagnostic_log.h"

namespace kova {
namespace {

// Caption of the not-ready box only; the boxes that ask for a missing destination pass an empty
// caption.
constexpr const char* kCaption = "Kova Client";
// The button's text doubles as its state: OnDial compares it with this label to choose between
// making and clearing a call, so both sides must go on using the same constant.
constexpr const char* kDialLabel = "&Dial";
constexpr const char* kHangupLabel = "&Hangup";

// How much of each field the window hands over.
constexpr std::size_t kClipboardBytes = 49;
// Longer than both labels, so cutting the button's text here cannot turn a longer text into a
// match for "&Dial".
constexpr std::size_t kLabelBytes = 19;
constexpr std::size_t kDialDestinationBytes = 59;
constexpr std::size_t kLongDestinationBytes = 99;
constexpr std::size_t kUserDataBytes = 254;

}  // namespace

// The default covers "&Dial" and every button without a case of its own. "&Close" does not get
// here from a press, because OnSoftphoneButton handles it before the line check.
std::string SoftphoneNotReadyText(int buttonId) {
    const std::string lead =
        "You need to be connected to Kova Server and an extension registered before you can ";
    switch (buttonId) {
        case SoftphoneAnswer:
            return lead + "answer a call";
        case SoftphoneCompleteTransfer:
            return lead + "complete transfer";
        case SoftphoneInitiateConference:
            return lead + "initiate conference";
        case SoftphoneCompleteConference:
            return lead + "perform a Conference operation";
        case SoftphoneForward:
        case SoftphoneCancelForward:
            return lead + "perform a Forwarding operation";
        default:
            return lead + "perform a Dial or Hangup operation";
    }
}

namespace {

// A dialled number without its blanks and brackets: "(20) 1" dials 201.
std::string CleanNumber(const std::string& text) {
    // Only blanks and round brackets go; every other character is kept in its order, so "+1 (20)
    // 5-6" becomes "+1205-6".
    std::string number;
    std::copy_if(text.begin(), text.end(), std::back_inserter(number),
                 [](char c) { return c != ' ' && c != '(' && c != ')'; });
    return number;
}

}  // namespace

std::string TextPrefix(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    // text[end] is the first byte that would be dropped, and it exists because text is longer than
    // maxBytes here. With "aé" (61 C3 A9) and maxBytes 2, text[2] is A9, a continuation byte, so
    // end drops to 1; text[1] is C3, which starts a character, and "a" is returned.
    std::size_t end = maxBytes;
    // Back off over continuation bytes to the start of the character that would be cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

std::int32_t CallRowNumber(const std::string& text) {
    std::int32_t number = 0;
    // from_chars skips no leading blanks and stops at the first character that is not part of the
    // number: "12 abc" gives 12, "-5 x" gives -5, " 12" gives 0. A number too large for 32 bits is
    // reported as an error and gives 0 as well.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    (void)end;
    return error == std::errc() ? number : 0;
}

CSoftphone::~CSoftphone() {
    if (m_bOpen) {
        m_bOpen = false;
        m_ports.m_view.CloseWindow();
    }
}

// An open window is only focused: its fields stay as they are and the clipboard is not read again.
// Only a fresh window is filled from it, and its destination is left alone when the clipboard port
// is absent or yields no text.
void CSoftphone::Open() {
    if (m_bOpen) {
        m_ports.m_view.FocusWindow();
        return;
    }
    ISoftphoneView& view = m_ports.m_view;
    view.OpenWindow(*this);
    view.SetTopmost();
    if (m_ports.m_pClipboard != nullptr) {
        const std::optional<std::string> text = m_ports.m_pClipboard->GetText();
        if (text && !text->empty()) {
            view.SetDestinationText(TextPrefix(*text, kClipboardBytes));
            view.SelectDestination();
        }
    }
    // Set last: while the window is still being set up, IsSoftphoneOpen answers false and
    // OnSoftphoneButton drops presses.
    m_bOpen = true;
}

void CSoftphone::OnSoftphoneButton(int buttonId) {
    // A press that arrives after the window was closed belongs to no window.
    if (!m_bOpen) {
        return;
    }
    // Handled before the line check, so that the window can be closed without a connection or a
    // registered extension.
    if (buttonId == SoftphoneClose) {
        OnClose();
        return;
    }
    if (!CheckLine(buttonId)) {
        return;
    }
    switch (buttonId) {
        case SoftphoneDial:
            OnDial();
            break;
        case SoftphoneAnswer:
            OnAnswer();
            break;
        case SoftphoneInitiateTransfer:
            OnInitiateTransfer();
            break;
        case SoftphoneCompleteTransfer:
            OnCompleteTransfer();
            break;
        case SoftphoneInitiateConference:
            OnInitiateConference();
            break;
        case SoftphoneCompleteConference:
            OnCompleteConference();
            break;
        case SoftphoneForward:
            OnForward();
            break;
        case SoftphoneCancelForward:
            OnCancelForward();
            break;
        default:
            break;
    }
}

// Both flags are needed. On false the user has already been told, so the caller just returns
// without sending anything; DialDestination relies on this too.
bool CSoftphone::CheckLine(int buttonId) {
    if (m_ports.m_line.IsConnected() && m_ports.m_line.IsRegistered()) {
        return true;
    }
    m_ports.m_boxes.ShowBox(kCaption, SoftphoneNotReadyText(buttonId), BoxIcon::None,
                            BoxButtons::Ok);
    return false;
}

// One button, two actions: "&Dial" in any ASCII case makes a call, any other text clears one.
void CSoftphone::OnDial() {
    ISoftphoneView& view = m_ports.m_view;
    // The label changes before the request goes out, whatever its result.
    if (EqualsIgnoringAsciiCase(TextPrefix(view.DialText(), kLabelBytes), kDialLabel)) {
        MakeCallFromFields();
        return;
    }
    view.SetDialText(kDialLabel);
    // Passes 0 rather than the number of a row in "Calls", so the selection there plays no part in
    // hanging up.
    const int result = m_ports.m_link.RequestClearCall(Device(), 0, kSoftphoneTimeoutMs);
    if (result <= 0) {
        AppendLog("ClearCall error: " + std::to_string(result));
    }
}

// Makes no line check of its own: callers must have passed CheckLine first. The destination is cut
// to its byte limit before it is cleaned, so blanks and brackets count towards the 59 bytes.
void CSoftphone::MakeCallFromFields() {
    m_ports.m_view.SetDialText(kHangupLabel);
    const int result = m_ports.m_link.RequestMakeCall(
        Device(), CleanNumber(Destination(kDialDestinationBytes)), UserData(), kSoftphoneTimeoutMs);
    if (result <= 0) {
        AppendLog("MakeCall error: " + std::to_string(result));
    }
}

void CSoftphone::OnAnswer() {
    // The softphone cannot know which call rings; the server answers the extension's.
    m_ports.m_link.RequestAnswerCall(Device(), 0, kSoftphoneTimeoutMs);
}

void CSoftphone::OnInitiateTransfer() {
    const std::string destination = Destination(kDialDestinationBytes);
    if (destination.empty()) {
        m_ports.m_boxes.ShowBox("", "You must enter a transfer destination", BoxIcon::None,
                                BoxButtons::Ok);
        return;
    }
    const std::string userData = UserData();
    // Without a selected row this is 0, and the request still goes out with it.
    const std::int32_t connId = SelectedConnId();
    const std::string device = Device();
    // A result of 0 or less counts as failure, here as for the other requests that are logged; it
    // is written to the log and no box is shown.
    const int result = m_ports.m_link.RequestInitiateTransfer(device, destination, connId, userData,
                                                              kSoftphoneTimeoutMs);
    if (result <= 0) {
        AppendLog("InitiateTransfer error: " + std::to_string(result) + ", extn: " + device +
                  ", destination: " + destination + ", connid: " + std::to_string(connId));
    }
}

void CSoftphone::OnCompleteTransfer() {
    std::int32_t held = 0;
    std::int32_t consult = 0;
    // Takes the first two rows of "Calls", whatever is selected. With fewer than two rows both
    // numbers stay 0 and the request is sent with them.
    HeldAndConsult(held, consult);
    const int result =
        m_ports.m_link.RequestCompleteTransfer(Device(), held, consult, kSoftphoneTimeoutMs);
    if (result <= 0) {
        AppendLog("CompleteTransfer error: " + std::to_string(result) + ", held connID: " +
                  std::to_string(held) + ", consult connid: " + std::to_string(consult));
    }
}

void CSoftphone::OnInitiateConference() {
    // Conference and forwarding accept up to 99 bytes, where dialling and transfer stop at 59.
    const std::string destination = Destination(kLongDestinationBytes);
    if (destination.empty()) {
        m_ports.m_boxes.ShowBox("", "You must enter a conference destination", BoxIcon::None,
                                BoxButtons::Ok);
        return;
    }
    // As much user data as the other buttons read: a request parameter holds 255 bytes.
    const std::string userData = UserData();
    const std::int32_t connId = SelectedConnId();
    const std::string device = Device();
    const int result = m_ports.m_link.RequestInitiateConference(device, destination, connId,
                                                                userData, kSoftphoneTimeoutMs);
    if (result <= 0) {
        AppendLog("InitiateConference error: " + std::to_string(result) + ", extn: " + device +
                  ", destination: " + destination + ", connid: " + std::to_string(connId));
    }
}

void CSoftphone::OnCompleteConference() {
    std::int32_t held = 0;
    std::int32_t consult = 0;
    HeldAndConsult(held, consult);
    // Read once, so that the log line names the very device the request was made for.
    const std::string device = Device();
    const int result =
        m_ports.m_link.RequestCompleteConference(device, held, consult, kSoftphoneTimeoutMs);
    if (result <= 0) {
        AppendLog("CompleteConference error: " + std::to_string(result) + ", extn: " + device +
                  ", held connid: " + std::to_string(held) +
                  ", consult connid: " + std::to_string(consult));
    }
}

void CSoftphone::OnForward() {
    const std::string destination = Destination(kLongDestinationBytes);
    if (destination.empty()) {
        m_ports.m_boxes.ShowBox("", "You must enter a forwarding destination", BoxIcon::None,
                                BoxButtons::Ok);
        return;
    }
    // Forwarding concerns the extension and not a call, so no row of "Calls" is read.
    const int result =
        m_ports.m_link.RequestSetForward(Device(), destination, 0, kSoftphoneTimeoutMs);
    if (result <= 0) {
        AppendLog("SetForward error: " + std::to_string(result) + ", destination: " + destination);
    }
}

void CSoftphone::OnCancelForward() {
    const std::string device = Device();
    const int result = m_ports.m_link.RequestCancelForward(device, 0, kSoftphoneTimeoutMs);
    if (result <= 0) {
        AppendLog("CancelForward error: " + std::to_string(result) + ", Extn: " + device);
    }
}

void CSoftphone::OnClose() {
    // Cleared before the window goes, so that a press arriving while it closes is dropped by
    // OnSoftphoneButton.
    m_bOpen = false;
    m_ports.m_view.CloseWindow();
}

std::string CSoftphone::Destination(std::size_t maxBytes) const {
    return TextPrefix(m_ports.m_view.DestinationText(), maxBytes);
}

// The limit counts bytes, not characters: 254 bytes hold 127 two-byte characters.
std::string CSoftphone::UserData() const {
    return TextPrefix(m_ports.m_view.UserDataText(), kUserDataBytes);
}

}  // namespace kova
