// IPopConfiguration: the pop configuration as the event handling sees it: the gates and local
// choices that decide whether and where a call event pops, and the private-data texts it is
// filled from. The pop layer implements it.
#pragma once

#include <string>

#include "telephony/pop_gates.h"

namespace kova {

class IPopConfiguration {
  public:
    virtual ~IPopConfiguration() = default;
    // A copy, so that a handler entered again meanwhile cannot change it under the caller.
    virtual CPopGates Gates() const = 0;
    // m_nClientType and m_nPopType of the main window.
    virtual ClientType GetClientType() const = 0;
    virtual PopType GetPopType() const = 0;
    // The m_strUserData of an EventPrivateData, for ParseCustomSettings.
    virtual void OnPrivateData(const std::string& text) = 0;
};

}  // namespace kova
