// Ports that only answer and keep nothing, for measuring the event handling alone: no window,
// no pop and no record of what was asked grows while a flood runs.
#pragma once

#include <string>
#include <vector>

#include "ports/main_window_view.h"
#include "ports/message_boxes.h"
#include "ports/tray_icon.h"
#include "telephony/command_queue_timer.h"
#include "telephony/pop_configuration_port.h"
#include "telephony/pop_targets.h"

namespace kova::bench {

// Null implementations of the client's output ports, so that event handling can run with its real
// calls but without their effects. No class here has a data member: commands are empty bodies and
// queries return constants, so one call never changes the answer to a later one. The methods can
// therefore be called in any order, and one object can serve many runs without a reset.
class QuietDevices : public IDeviceListView {
  public:
    void ClearDevices() override {}
    void AddDevice(const std::string&) override {}
    // Stays 0 even after AddDevice, so a loop bounded by it reads no row.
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
    // Returns at once whatever buttons were asked for, so no run waits for a person.
    int ShowBox(const std::string&, const std::string&, BoxIcon, BoxButtons) override {
        return AnswerOk;
    }
};

// No pop gate set: nothing pops.
class QuietPopConfiguration : public IPopConfiguration {
  public:
    // The braces take CPopGates' own defaults: a gate declared there as on by default would be on
    // here too.
    CPopGates Gates() const override { return {}; }
    ClientType GetClientType() const override { return ClientThick; }
    PopType GetPopType() const override { return FullPop; }
    void OnPrivateData(const std::string&) override {}
};

class QuietRemedyPop : public IRemedyPop {
  public:
    int PostToRemedy(const CPopCall&) override { return 0; }
    int PostCallInfoThick(const std::string&) override { return 0; }
    // Nothing to forget, since neither post above keeps an id.
    void ForgetEntryId() override {}
};

class QuietWebPop : public IWebPop {
  public:
    void PostToRemedyThin(const CPopCall&) override {}
    void SetThinClientStaging() override {}
    void ResetForNextEvent() override {}
    void ResetForUnregistered() override {}
    void ChangeUser() override {}
    void StopPop() override {}
};

class QuietPopWindow : public IPopWindow {
  public:
    void SetCall(const CPopCall&) override {}
    void SetText(const std::string&) override {}
    void Show() override {}
    void Hide() override {}
};

class QuietSoftphone : public ISoftphoneEventSink {
  public:
    // False even after AddEvent, which drops its message.
    bool IsSoftphoneOpen() const override { return false; }
    void AddEvent(const CCtiMessage&) override {}
};

}  // namespace kova::bench
