// "Kova Server Connection" and "Kova - Extension Selection" as modal Qt dialogs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ports/dialogs.h"

class QWidget;

namespace kova {

class CQtConnectionDialogs : public IServerConnectionDialog, public IExtensionDialog {
  public:
    // mainWindow: the owner when none of our windows is active.
    explicit CQtConnectionDialogs(QWidget* mainWindow = nullptr) : m_pMainWindow(mainWindow) {}

    std::optional<CServerAddress> RunServerConnection(const std::string& portPreset) override;
    CExtensionChoice RunExtensionSelection(
        const std::vector<std::string>& devices, int preselected,
        const std::function<void()>& onSelectWithoutSelection) override;

  private:
    QWidget* m_pMainWindow;
};

}  // namespace kova
