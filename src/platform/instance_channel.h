// The running instance's channel for later starts of the program: one short message from
// another process of the same user, answered with a short reply. On POSIX systems a
// Unix-domain socket in the session's folder, beside the instance guard's lock file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kova {

// A message and a reply are at most this many bytes, the closing line break included.
inline constexpr std::size_t kInstanceMessageBytes = 256;
// How long the channel waits for a sender's whole message.
inline constexpr std::uint32_t kInstanceMessageTimeoutMs = 1000;

class IInstanceChannelReceiver {
  public:
    virtual ~IInstanceChannelReceiver() = default;
    // A message, without its line break; the result is the reply (one line, no line break).
    // Called on the channel's own thread, one message at a time.
    virtual std::string OnInstanceMessage(const std::string& message) = 0;
    // A sender that was not heard: another user's, a message too long, cut short or too slow.
    // why is for the log. Called on the channel's own thread.
    virtual void OnInstanceMessageRefused(const std::string& why) = 0;
};

class CInstanceChannel {
  public:
    CInstanceChannel();
    CInstanceChannel(const CInstanceChannel&) = delete;
    CInstanceChannel& operator=(const CInstanceChannel&) = delete;
    ~CInstanceChannel();  // closes

    // Only for the holder of the instance guard: whatever is left at path from an earlier
    // run is replaced. Starts the channel's thread; false, with failure saying why, when the
    // channel could not be made.
    bool Open(const std::string& path, IInstanceChannelReceiver& receiver, std::string& failure);
    // Ends the thread after the message in hand, if any, and removes the channel's file.
    // Harmless when not open.
    void Close();

  private:
    struct CNative;
    std::unique_ptr<CNative> m_pNative;
};

// From a later start: sends message (one line, no line break) to the instance whose channel is
// at path and waits up to timeoutMs for its reply. A channel that is not there yet is tried
// again within the time. False, with failure saying why, when no reply came or the channel
// belongs to another user.
bool SendToInstance(const std::string& path, const std::string& message, std::uint32_t timeoutMs,
                    std::string& reply, std::string& failure);

}  // namespace kova
