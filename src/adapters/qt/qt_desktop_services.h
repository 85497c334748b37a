// The desktop's opener (QDesktopServices) and clipboard (QGuiApplication's) for the core.
#pragma once

#include <optional>
#include <string>

#include "ports/clipboard.h"
#include "ports/opener.h"

namespace kova {

class CQtOpener : public IOpener {
  public:
    void Open(const std::string& target) override;
};

class CQtClipboard : public IClipboard {
  public:
    std::optional<std::string> GetText() override;
};

}  // namespace kova
