// CRemedyComInstallation: the desktop help-desk client's application class by its ProgID, a
// running instance from the running-object table, or a new one started as a local server.
#pragma once

#include <windows.h>

#include <string>

#include "ports/remedy_user.h"

namespace kova {

inline constexpr const char* kRemedyUserProgId = "Remedy.User";

class CRemedyComInstallation final : public IRemedyUserInstallation {
  public:
    explicit CRemedyComInstallation(std::string progId = kRemedyUserProgId);

    bool IsInstalled() override;
    // The failure codes the system gives reach the caller as they are: the class id lookup's
    // when the class is not registered, the running-object table's when none runs.
    ComResult GetRunningApplication(std::unique_ptr<IRemedyApplication>& application) override;
    ComResult CreateApplication(std::unique_ptr<IRemedyApplication>& application) override;

  private:
    // The class id looked up now: a registration may come and go while the client runs.
    HRESULT LookUpClass(CLSID& classId) const;

    std::string m_strProgId;
};

}  // namespace kova
