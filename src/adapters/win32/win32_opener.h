// The desktop's opener on ShellExecuteExW: each target handed to the viewer the shell has for
// it; one the shell cannot open (a missing file, no viewer) is logged.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>

#include "ports/opener.h"

namespace kova {

class CWin32Opener : public IOpener {
  public:
    // What hands the request to the shell: true when it did, else false with the thread's
    // last error set. ShellExecuteExW unless tests put their own.
    using Launcher = std::function<bool(SHELLEXECUTEINFOW&)>;

    CWin32Opener();
    explicit CWin32Opener(Launcher launcher) : m_launch(std::move(launcher)) {}

    void Open(const std::string& target) override;

  private:
    Launcher m_launch;
};

}  // namespace kova
