// The client's line state: connected, registered, the extension, the exiting flag and the
// logging level. Read from the timer thread (the command queue) while the main thread writes
// it, so every field is guarded.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace kova {

class CLineState {
  public:
    bool IsConnected() const { return m_bConnected.load(); }
    void SetConnected(bool connected) { m_bConnected = connected; }

    bool IsRegistered() const { return m_bRegistered.load(); }
    void SetRegistered(bool registered) { m_bRegistered = registered; }

    // m_strThisDN: the extension or agent id last chosen (by the extension dialog, the
    // agent-id dialog or Apply); it stays set after logging off.
    std::string GetThisDN() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_strThisDN;
    }
    void SetThisDN(const std::string& dn) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_strThisDN = dn;
    }

    // The extension registered at the server. Requests, log-off and Exit act for it until the
    // next registration, even when Apply chose another extension meanwhile.
    std::string GetRegisteredDN() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_strRegisteredDN;
    }
    void SetRegisteredDN(const std::string& dn) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_strRegisteredDN = dn;
    }
    // The device every request names: the registered one while registered, else ThisDN.
    std::string GetRequestDN() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_bRegistered.load() ? m_strRegisteredDN : m_strThisDN;
    }

    bool IsExiting() const { return m_bExiting.load(); }
    void SetExiting() { m_bExiting = true; }

    bool IsFullLogging() const { return m_bFullLogging.load(); }
    void SetFullLogging(bool full) { m_bFullLogging = full; }

  private:
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bRegistered{false};
    std::atomic<bool> m_bExiting{false};
    std::atomic<bool> m_bFullLogging{false};
    mutable std::mutex m_lock;
    std::string m_strThisDN;
    std::string m_strRegisteredDN;
};

}  // namespace kova
