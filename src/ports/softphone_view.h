// The softphone window's port: the window itself, its fields and labels, and the "Calls" list.
// Button presses come back through ISoftphoneButtons while the window is open. Main thread only.
#pragma once

#include <string>

namespace kova {

// The buttons by their control ids.
enum SoftphoneButton : int {
    SoftphoneDial = 1,  // "&Dial", or "&Hangup" when it reads so
    SoftphoneClose = 2,
    SoftphoneInitiateTransfer = 1021,
    SoftphoneCompleteTransfer = 1022,
    SoftphoneAnswer = 1024,
    SoftphoneInitiateConference = 1025,
    SoftphoneCompleteConference = 1026,
    SoftphoneForward = 1027,
    SoftphoneCancelForward = 1028,
};

class ISoftphoneButtons {
  public:
    virtual ~ISoftphoneButtons() = default;
    virtual void OnSoftphoneButton(int buttonId) = 0;
};

// "Softphone" as a whole. Opening makes a fresh window: empty fields, an empty status and user
// data line, no "Calls" rows and the label "&Dial"; the close box counts as "&Close".
class ISoftphoneWindow {
  public:
    virtual ~ISoftphoneWindow() = default;
    // Presses go to buttons until CloseWindow.
    virtual void OpenWindow(ISoftphoneButtons& buttons) = 0;
    virtual void CloseWindow() = 0;
    virtual void SetTopmost() = 0;
    // Brings the open window to the front with the focus.
    virtual void FocusWindow() = 0;
};

// "Destination number", "Optional user data to attach to call", the "&Dial" button's label, the
// status line and the user data line. Texts are read whole; the caller limits them.
class ISoftphoneFields {
  public:
    virtual ~ISoftphoneFields() = default;
    virtual void SetDestinationText(const std::string& text) = 0;
    virtual std::string DestinationText() const = 0;
    // Moves the focus to "Destination number" with its whole text selected.
    virtual void SelectDestination() = 0;
    virtual std::string UserDataText() const = 0;
    virtual void SetDialText(const std::string& label) = 0;
    virtual std::string DialText() const = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetUserDataLine(const std::string& text) = 0;
};

// "Calls": an unsorted list box; rows outside the list read as empty and removing them does
// nothing.
class ISoftphoneCallList {
  public:
    virtual ~ISoftphoneCallList() = default;
    virtual void AddCallRow(const std::string& text) = 0;
    virtual void RemoveCallRow(int row) = 0;
    virtual int CallRowCount() const = 0;
    virtual std::string CallRowText(int row) const = 0;
    // -1 when no row is selected.
    virtual int SelectedCallRow() const = 0;
};

class ISoftphoneView : public ISoftphoneWindow,
                       public ISoftphoneFields,
                       public ISoftphoneCallList {};

}  // namespace kova
