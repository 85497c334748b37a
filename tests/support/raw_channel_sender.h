// A sender to the instance channel of a test's own making: connected to the channel at a path,
// it writes whatever bytes a test asks, as a careless or hostile later start would.
#pragma once

#include <cstdint>
#include <string>

namespace kova::test {

// Whether a sender can end its sending and still read the reply (a Windows pipe cannot).
extern const bool kSenderCanEndSendingAlone;

class CRawChannelSender {
  public:
    explicit CRawChannelSender(const std::string& path);
    ~CRawChannelSender();
    CRawChannelSender(const CRawChannelSender&) = delete;
    CRawChannelSender& operator=(const CRawChannelSender&) = delete;

    bool IsConnected() const { return m_bConnected; }
    void Send(const std::string& bytes);
    // Ends the sending: where the system cannot end it alone, the connection goes.
    void EndSending();
    // Everything the channel wrote before it ended the connection (on Windows, up to the line
    // break that ends its reply: it then waits for the sender to go); "<no end>" after it when
    // the channel kept it beyond a generous bound.
    std::string Reply();

  private:
    std::intptr_t m_native;
    bool m_bConnected = false;
};

// Whether only the running user may reach the channel at path.
bool OnlyTheUserMayReach(const std::string& path);

}  // namespace kova::test
