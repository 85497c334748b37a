// Standard error of the test process caught in a file while one of these lives, for code that
// writes there with write(2).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/posix/unique_fd.h"
#include "support/temp_environment.h"

namespace kova::test {

class CCapturedStderr {
  public:
    // path: the file that takes what is written meanwhile.
    explicit CCapturedStderr(std::string path)
        : m_strPath(std::move(path)), m_saved(::dup(STDERR_FILENO)) {
        const CUniqueFd file(
            ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ::dup2(file.Get(), STDERR_FILENO);
    }
    ~CCapturedStderr() { ::dup2(m_saved.Get(), STDERR_FILENO); }
    CCapturedStderr(const CCapturedStderr&) = delete;
    CCapturedStderr& operator=(const CCapturedStderr&) = delete;

    std::string Text() const { return ReadFile(m_strPath); }

  private:
    std::string m_strPath;
    CUniqueFd m_saved;
};

}  // namespace kova::test
