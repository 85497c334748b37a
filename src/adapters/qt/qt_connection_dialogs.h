// "Kova Server Connection" and "Kova - Extension Selection" as modal Qt dialogs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ports/dialogs.h"

namespace kova {

class CQtConnectionDialogs : public IServerConnectionDialog, public IExtensionDialog {
  public:
    std::optional<CServerAddress> RunServerConnection(const std::string& portPreset) override;
    CExtensionChoice RunExtensionSelection(const std::vector<std::string>& devices,
                                           int preselected) override;
};

}  // namespace kova
