// CRemedyCom: the desktop help-desk client reached over COM and its windows, as the pops'
// ports. The thread that uses it holds a CComApartment.
#pragma once

#include <string>
#include <utility>

#include "adapters/remedy_com/remedy_com_installation.h"
#include "adapters/remedy_com/remedy_com_windows.h"
#include "ports/remedy_user.h"

namespace kova {

class CRemedyCom {
  public:
    explicit CRemedyCom(std::string progId = kRemedyUserProgId,
                        std::wstring frameClass = kRemedyFrameClass)
        : m_installation(std::move(progId)), m_windows(std::move(frameClass)) {}
    CRemedyCom(const CRemedyCom&) = delete;
    CRemedyCom& operator=(const CRemedyCom&) = delete;

    CRemedyUserPorts Ports() { return {m_installation, m_windows, m_windows, m_windows}; }

  private:
    CRemedyComInstallation m_installation;
    CRemedyComWindows m_windows;
};

}  // namespace kova
