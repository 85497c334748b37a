// Handing a clicked link's number to the instance that runs: a later start sends it over the
// instance channel beside the lock file and ends; the running instance dials it on its main
// loop. Only "DIAL " and a dialable number is ever taken from the channel.
#pragma once

#include <functional>
#include <string>

#include "platform/instance_channel.h"
#include "ports/main_loop.h"

namespace kova {

// The channel's path: the lock file's, with ".sock" after it.
std::string DialHandoverPath();

// The message that hands number over.
std::string DialHandoverMessage(const std::string& number);
// The number in a message from the channel; empty when the message is anything else.
std::string HandedOverNumber(const std::string& message);

// In a later start: hands number to the running instance; false, with failure saying why,
// when it did not take it.
bool HandOverDial(const std::string& number, std::string& failure);

// In the running instance: hears the channel and hands each number to dial on the main loop.
class CDialHandover : private IInstanceChannelReceiver {
  public:
    using Dial = std::function<void(const std::string& number)>;

    CDialHandover(IMainLoop& loop, Dial dial) : m_loop(loop), m_dial(std::move(dial)) {}
    CDialHandover(const CDialHandover&) = delete;
    CDialHandover& operator=(const CDialHandover&) = delete;
    ~CDialHandover() { Stop(); }

    // Opens the channel at path; false, with the reason logged, when it cannot be opened.
    bool Start(const std::string& path = DialHandoverPath());
    // After it returns, nothing more is posted.
    void Stop() { m_channel.Close(); }

  private:
    std::string OnInstanceMessage(const std::string& message) override;
    void OnInstanceMessageRefused(const std::string& why) override;

    IMainLoop& m_loop;
    Dial m_dial;
    CInstanceChannel m_channel;
};

}  // namespace kova
