// CPipeTransport: the message pipe to the browser. Messages go out as text plus one NUL; a
// reader thread cuts what comes back at NUL bytes and hands each message on. End of file (or a
// read error) means the browser is gone.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/posix/unique_fd.h"

namespace kova {

class CPipeTransport {
  public:
    struct Callbacks {
        // On the reader thread, one call per message, in order.
        std::function<void(std::string message)> onMessage;
        // On the reader thread, once, after the last message: the browser closed its end.
        std::function<void()> onClosed;
    };

    // Takes both descriptors: fromBrowser is read, toBrowser written. The reader starts at
    // once. Ignores SIGPIPE for the process, so that writing to a browser that is gone fails
    // instead of ending the client.
    CPipeTransport(CUniqueFd fromBrowser, CUniqueFd toBrowser, Callbacks callbacks);
    // Closes the browser's command pipe (so that it ends) and stops the reader, without
    // calling onClosed. Never call it from a callback.
    ~CPipeTransport();
    CPipeTransport(const CPipeTransport&) = delete;
    CPipeTransport& operator=(const CPipeTransport&) = delete;

    // From any thread. False when the pipe is closed or broken.
    bool Send(const std::string& message);
    // Closes the command pipe now; the browser sees end of file. Later sends fail.
    void CloseCommands();

  private:
    void ReadLoop();

    Callbacks m_callbacks;
    CUniqueFd m_fromBrowser;
    CUniqueFd m_stopRead;   // read end of the reader's stop pipe
    CUniqueFd m_stopWrite;  // written once to stop the reader
    std::mutex m_sendMutex;
    CUniqueFd m_toBrowser;  // guarded by m_sendMutex
    std::thread m_reader;
};

}  // namespace kova
