// A FIFO planted where the code under test writes a file: whether the code waits on it, and
// what it writes into it.
#pragma once

#include <functional>
#include <string>

#include "platform/posix/unique_fd.h"

namespace kova::test {

class CFifoTrap {
  public:
    // Makes the FIFO at path (mode 0600); throws std::runtime_error when it cannot.
    explicit CFifoTrap(std::string path);

    // Opens a reader, so that a writer could open the FIFO at once and write into it.
    void OpenReader();
    // Runs work on a thread of its own. True when it ended within the bound; otherwise the
    // FIFO is opened for reading to let it go on, it is waited for, and the result is false.
    bool RunsWithoutWaiting(const std::function<void()>& work);
    // What has been written into the FIFO so far; needs the reader.
    std::string Drain();
    // Whether a FIFO is still at the path.
    bool StillThere() const;

  private:
    std::string m_strPath;
    CUniqueFd m_reader;
};

}  // namespace kova::test
