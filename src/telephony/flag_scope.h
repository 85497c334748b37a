// CFlagScope: sets a flag for the length of a scope, for handlers that must not be entered
// again while a modal box or dialog of theirs runs the main loop.
#pragma once

namespace kova {

class CFlagScope {
  public:
    explicit CFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CFlagScope() { m_flag = false; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

  private:
    bool& m_flag;
};

}  // namespace kova
