// The desktop's opener: a file or an address handed to the user's viewer for it (the help page,
// the diagnostic log, the About box's link). A target that is missing is the opener's to report.
// Main thread only.
#pragma once

#include <string>

namespace kova {

class IOpener {
  public:
    virtual ~IOpener() = default;
    virtual void Open(const std::string& target) = 0;
};

}  // namespace kova
