// Fuzzes the event handling: the input is a run of messages with any types, ids, roles, call
// types, time stamps and texts (device lists and private data included), handled in order
// with boxes that let further messages through while open. The pops are quiet fakes that
// check the states they are handed, and the log's lines are dropped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness/fuzz_check.h"
#include "support/fake_cti_link.h"
#include "support/quiet_ports.h"
#include "telephony/event_handler.h"

namespace {

class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::int32_t Word() {
        std::uint32_t value = 0;
        for (int n = 0; n < 4; ++n) {
            value = (value << 8) | Byte();
        }
        return static_cast<std::int32_t>(value);
    }
    std::string Text() {
        std::string text;
        for (std::size_t length = Byte(); length > 0 && !AtEnd(); --length) {
            text.push_back(static_cast<char>(Byte()));
        }
        return text;
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class Devices : public kova::IDeviceListView {
  public:
    void ClearDevices() override { m_rows.clear(); }
    void AddDevice(const std::string& text) override { m_rows.push_back(text); }
    int DeviceCount() const override { return static_cast<int>(m_rows.size()); }
    std::string DeviceText(int row) const override { return m_rows.at(row); }
    bool IsDeviceChecked(int) const override { return false; }
    // Writing a row outside the list is a fault: at() throws and the run stops.
    void SetDeviceChecked(int row, bool) override { (void)m_rows.at(row); }
    void SetDeviceStatus(int row, const std::string&) override { (void)m_rows.at(row); }

  private:
    std::vector<std::string> m_rows;
};

// A pop is handed a call in one of the pop states.
void CheckPopState(const kova::CPopCall& call) {
    kova::fuzz::Check(call.m_nState >= kova::PopAlerting && call.m_nState <= kova::PopInitiated);
}

// The minipop's state is 0, 1 or 2.
void CheckMinipopState(const kova::CPopCall& call) {
    kova::fuzz::Check(call.m_nState >= 0 && call.m_nState <= 2);
}

// While a box is open, the next message of the input is handled (at most a few deep).
class Boxes : public kova::IMessageBoxes {
  public:
    std::function<void()> m_whileOpen;
    int ShowBox(const std::string&, const std::string&, kova::BoxIcon, kova::BoxButtons) override {
        if (m_nDepth < 3 && m_whileOpen) {
            ++m_nDepth;
            m_whileOpen();
            --m_nDepth;
        }
        return kova::AnswerOk;
    }

  private:
    int m_nDepth = 0;
};

kova::CCtiMessage ReadMessage(Reader& in) {
    kova::CCtiMessage message;
    const std::uint8_t kind = in.Byte();
    message.m_nKind = (kind & 0x0F) == 0 ? kova::MessageConnect : kova::MessageEvent;
    kova::CCtiEvent& event = message.m_event;
    event.m_nType = static_cast<std::int8_t>(in.Byte());
    event.m_nConnId = in.Byte() % 8;
    event.m_nPrevConnId = in.Byte() % 8;
    event.m_nRole = static_cast<std::int8_t>(in.Byte());
    event.m_nCallType = static_cast<std::int8_t>(in.Byte());
    event.m_tTimestamp = in.Word();
    event.m_nCallId = in.Word();
    event.m_strDN = in.Text();
    event.m_strCallerId = in.Text();
    event.m_strUserData = in.Text();
    return message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const std::uint8_t flags = in.Byte();
    const std::uint8_t moreFlags = in.Byte();
    kova::CPopGates gates;
    gates.m_bPopOnAlerting = gates.m_bPopOnAnswer = (flags & 0x01) != 0;
    gates.m_bPopOnDrop = gates.m_bPopOnDivert = gates.m_bPopOnInitiate = (flags & 0x02) != 0;
    gates.m_bPopInternal = (flags & 0x04) != 0;
    gates.m_bPopOutbound = (flags & 0x08) != 0;
    gates.m_bAlertMinipop = (flags & 0x10) != 0;
    gates.m_strCallInfoField = (flags & 0x20) != 0 ? "536870913" : "";

    kova::test::FakeCtiLink link;
    kova::CCallList calls([] { return kova::CallTime{1700000000}; });
    kova::CLineState line;
    line.SetThisDN("201");
    line.SetRegistered(true);
    line.SetFullLogging((flags & 0x40) != 0);
    Boxes boxes;
    Devices devices;
    kova::test::QuietTray trayIcon;
    kova::CTrayState tray(trayIcon);
    kova::test::QuietQueue queue;
    kova::test::QuietPopConfiguration config(
        gates, (flags & 0x80) != 0 ? kova::ClientThin : kova::ClientThick,
        (moreFlags & 0x01) != 0 ? kova::Minipop : kova::FullPop);
    kova::test::QuietRemedyPop remedy(CheckPopState);
    kova::test::QuietWebPop web(CheckPopState);
    kova::test::QuietPopWindow popWindow(CheckMinipopState);
    kova::test::QuietSoftphone softphone(true);
    kova::CEventHandler handler{kova::CEventHandlerPorts{
        link, calls, line, boxes, devices, tray, queue, config, remedy, web, popWindow, softphone}};
    boxes.m_whileOpen = [&] {
        if (!in.AtEnd()) {
            handler.HandleEvents(ReadMessage(in));
        }
    };
    while (!in.AtEnd()) {
        handler.HandleEvents(ReadMessage(in));
    }
    kova::CCtiMessage linkUp;
    linkUp.m_event.m_nType = kova::EventCTILinkConnected;
    handler.HandleEvents(linkUp);
    kova::fuzz::Check(calls.CountCalls() == 0);  // every record is gone once the link is up again
    return 0;
}
