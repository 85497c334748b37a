// The window of a timed notice: a message box whose title can change while it is open and
// that the program can close itself.
#pragma once

#include <functional>
#include <string>

namespace kova {

class INoticeWindow {
  public:
    // Lets the program retitle or close exactly the box it was handed for, on the main thread
    // (from a main-loop timer while the box runs its loop). Valid until ShowNotice returns
    // or throws; once the box has closed, calls do nothing.
    class IHandle {
      public:
        virtual ~IHandle() = default;
        virtual void SetTitle(const std::string& title) = 0;
        virtual void Close() = 0;
    };

    virtual ~INoticeWindow() = default;
    // Shows the box modally (main thread) with an OK button and no icon, titled title; caption
    // is the notice's own caption (the title without its countdown), for front ends without a
    // title bar. Returns the box's answer, or 0 when Close closed it. onOpen runs once the box
    // is up; an empty onOpen makes an ordinary box that only the agent closes.
    virtual int ShowNotice(const std::string& caption, const std::string& title,
                           const std::string& text,
                           const std::function<void(IHandle&)>& onOpen) = 0;
};

}  // namespace kova
