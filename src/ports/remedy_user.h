// The desktop help-desk client's automation port: finding or starting the application, and the
// application object the pops log in, open, load and ask through. Its windows are in
// remedy_user_windows.h, its forms in remedy_user_form.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ports/remedy_user_form.h"
#include "ports/remedy_user_result.h"
#include "ports/remedy_user_windows.h"

namespace kova {

class IRemedyApplication {
  public:
    virtual ~IRemedyApplication() = default;
    // The password is read during the call only; no implementation keeps a copy of it.
    virtual ComResult Login(const std::string& user, const std::string& password, std::int32_t flag,
                            std::int32_t& loginHandle) = 0;
    virtual ComResult OpenForm(std::int32_t loginHandle, const std::string& server,
                               const std::string& formName, std::int32_t openMode,
                               std::int32_t flag, std::unique_ptr<IRemedyForm>& form) = 0;
    // Succeeds with no form when no form window is open.
    virtual ComResult GetActiveForm(std::unique_ptr<IRemedyForm>& form) = 0;
    virtual ComResult LoadForm(std::int32_t loginHandle, const std::string& server,
                               const std::string& formName, const std::string& entryId,
                               std::int32_t openMode, std::int32_t flag,
                               std::unique_ptr<IRemedyForm>& form) = 0;
    // 0 means no user is logged in, so no pop may be made.
    virtual ComResult GetLoginState(std::int32_t& state) = 0;
};

// The steps before there is an application object: is the application class registered, is
// an instance running, start one.
class IRemedyUserInstallation {
  public:
    virtual ~IRemedyUserInstallation() = default;
    virtual bool IsInstalled() = 0;
    // kComOk with the running instance's application object; kComNoInterface when an instance
    // runs but does not offer the application interface; any other failure when none runs.
    virtual ComResult GetRunningApplication(std::unique_ptr<IRemedyApplication>& application) = 0;
    // Starts the desktop client when it does not run (no user is logged in then); when it
    // runs, gives another reference to the running instance.
    virtual ComResult CreateApplication(std::unique_ptr<IRemedyApplication>& application) = 0;
};

// Everything the pops reach of the desktop client, handed over together.
struct CRemedyUserPorts {
    IRemedyUserInstallation& m_installation;
    IRemedyWindowFinder& m_windowFinder;
    IRemedyFormWindows& m_formWindows;
    IRemedyForeground& m_foreground;
};

}  // namespace kova
