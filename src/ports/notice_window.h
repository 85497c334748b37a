// The window of a timed notice: a message box whose title can change while it is open and
// that the program can close itself.
#pragma once

#include <functional>
#include <string>

namespace kova {

class INoticeWindow {
  public:
    virtual ~INoticeWindow() = default;
    // Shows the box modally (main thread) with an OK button and no icon; returns its answer,
    // or 0 when Close closed it. onOpen runs once the box is up, with a handle the watcher may
    // use from another thread to retitle or close exactly this box.
    class IHandle {
      public:
        virtual ~IHandle() = default;
        virtual void SetTitle(const std::string& title) = 0;  // any thread
        virtual void Close() = 0;                              // any thread
    };
    virtual int ShowNotice(const std::string& title, const std::string& text,
                           const std::function<void(IHandle&)>& onOpen) = 0;
};

}  // namespace kova
