// The clipboard's text as the system's Unicode text format.
#pragma once

#include <optional>
#include <string>

#include "ports/clipboard.h"

namespace kova {

class CWin32Clipboard : public IClipboard {
  public:
    std::optional<std::string> GetText() override;
};

}  // namespace kova
