// The system's number for the last call that failed, which errors carry to the log: errno on
// POSIX, the thread's last-error value on Windows.
#pragma once

#include <string>

namespace kova {

int LastErrorNumber() noexcept;
void SetLastErrorNumber(int error) noexcept;
// Sets the last error number to the system's own for an invalid argument.
void SetInvalidArgumentError() noexcept;

// The system's own text for an error number, CR and LF kept as the system gives them; empty
// when it has none.
std::string SystemErrorText(int error);

}  // namespace kova
