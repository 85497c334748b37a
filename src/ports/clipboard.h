// The clipboard port: what the softphone takes as a number to dial. Main thread only.
#pragma once

#include <optional>
#include <string>

namespace kova {

class IClipboard {
  public:
    virtual ~IClipboard() = default;
    // The clipboard's text, or nothing when it holds no text or cannot be opened.
    virtual std::optional<std::string> GetText() = 0;
};

}  // namespace kova
