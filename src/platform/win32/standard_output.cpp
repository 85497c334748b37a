// Standard output and error as the process's standard handles.
#include "platform/standard_output.h"

#include <windows.h>

#include "platform/win32/handle_writes.h"

namespace kova {

std::intptr_t StandardOutput() noexcept {
    return reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_OUTPUT_HANDLE));
}

std::intptr_t StandardErrorOutput() noexcept {
    return reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_ERROR_HANDLE));
}

bool WriteWholeText(std::intptr_t output, const std::string& text) {
    return WriteTextTo(reinterpret_cast<HANDLE>(output), text);
}

}  // namespace kova
