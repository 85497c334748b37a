// Ports that only answer and keep nothing, for floods and fuzzing of the event handling: no
// window, no pop and no record of what was asked grows while millions of messages run. A pop
// target may be handed a check of each call it gets; it keeps nothing of it either.
#pragma once

#include <string>
#include <vector>

#include "ports/main_window_view.h"
#include "ports/message_boxes.h"
#include "ports/tray_icon.h"
#include "telephony/command_queue_timer.h"
#include "telephony/pop_configuration_port.h"
#include "telephony/pop_targets.h"

namespace kova::test {

// Looks at a call a pop target is handed; nullptr looks at nothing.
using CallCheck = void (*)(const CPopCall&);

// What the quiet pop targets share: each call handed on to the check, if there is one.
class CheckedCalls {
  protected:
    explicit CheckedCalls(CallCheck check) : m_check(check) {}
    void Check(const CPopCall& call) const {
        if (m_check != nullptr) {
            m_check(call);
        }
    }

  private:
    CallCheck m_check;
};

class QuietDevices : public IDeviceListView {
  public:
    void ClearDevices() override {}
    void AddDevice(const std::string&) override {}
    int DeviceCount() const override { return 0; }
    std::string DeviceText(int) const override { return {}; }
    bool IsDeviceChecked(int) const override { return false; }
    void SetDeviceChecked(int, bool) override {}
    void SetDeviceStatus(int, const std::string&) override {}
};

class QuietTray : public ITrayIcon {
  public:
    bool AddIcon(int, const std::string&) override { return true; }
    void RemoveIcon() override {}
    void SetMenu(const std::vector<CMenuItem>&, int) override {}
};

class QuietQueue : public ICommandQueueTimer {
  public:
    void StartCommandQueue() override {}
    void StopCommandQueue() override {}
};

class QuietBoxes : public IMessageBoxes {
  public:
    int ShowBox(const std::string&, const std::string&, BoxIcon, BoxButtons) override {
        return AnswerOk;
    }
};

// By default no pop gate is set: nothing pops.
class QuietPopConfiguration : public IPopConfiguration {
  public:
    QuietPopConfiguration() = default;
    QuietPopConfiguration(const CPopGates& gates, ClientType clientType, PopType popType)
        : m_gates(gates), m_clientType(clientType), m_popType(popType) {}
    CPopGates Gates() const override { return m_gates; }
    ClientType GetClientType() const override { return m_clientType; }
    PopType GetPopType() const override { return m_popType; }
    void OnPrivateData(const std::string&) override {}

  private:
    CPopGates m_gates;
    ClientType m_clientType = ClientThick;
    PopType m_popType = FullPop;
};

class QuietRemedyPop : public IRemedyPop, private CheckedCalls {
  public:
    explicit QuietRemedyPop(CallCheck check = nullptr) : CheckedCalls(check) {}
    int PostToRemedy(const CPopCall& call) override {
        Check(call);
        return 0;
    }
    int PostCallInfoThick(const std::string&) override { return 0; }
    void ForgetEntryId() override {}
};

class QuietWebPop : public IWebPop, private CheckedCalls {
  public:
    explicit QuietWebPop(CallCheck check = nullptr) : CheckedCalls(check) {}
    void PostToRemedyThin(const CPopCall& call) override { Check(call); }
    void SetThinClientStaging() override {}
    void ResetForNextEvent() override {}
    void ResetForUnregistered() override {}
    void ChangeUser() override {}
    void StopPop() override {}
};

class QuietPopWindow : public IPopWindow, private CheckedCalls {
  public:
    explicit QuietPopWindow(CallCheck check = nullptr) : CheckedCalls(check) {}
    void SetCall(const CPopCall& call) override { Check(call); }
    void SetText(const std::string&) override {}
    void Show() override {}
    void Hide() override {}
};

// Open, it is handed every event, as an open softphone window is.
class QuietSoftphone : public ISoftphoneEventSink {
  public:
    explicit QuietSoftphone(bool open = false) : m_bOpen(open) {}
    bool IsSoftphoneOpen() const override { return m_bOpen; }
    void AddEvent(const CCtiMessage&) override {}

  private:
    bool m_bOpen;
};

}  // namespace kova::test
