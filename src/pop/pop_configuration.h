// CPopConfiguration: the main window's pop configuration as one piece: the server's settings
// (m_popSettings) and the two local choices, client type and pop type. Main thread only.
#pragma once

#include <string>

#include "pop/pop_settings.h"
#include "telephony/pop_configuration_port.h"

namespace kova {

class CPopConfiguration : public IPopConfiguration {
  public:
    CPopGates Gates() const override { return GatesOf(m_popSettings); }
    ClientType GetClientType() const override { return static_cast<ClientType>(m_nClientType); }
    PopType GetPopType() const override { return static_cast<PopType>(m_nPopType); }
    // Read against the client type in force when the text arrives.
    void OnPrivateData(const std::string& text) override {
        m_popSettings.ParseCustomSettings(text, m_nClientType);
    }

    void SetClientType(int clientType) { m_nClientType = clientType; }
    void SetPopType(int popType) { m_nPopType = popType; }

    const CPopSettings& Settings() const { return m_popSettings; }

  private:
    CPopSettings m_popSettings;
    int m_nClientType = ClientThick;
    int m_nPopType = FullPop;
};

}  // namespace kova
