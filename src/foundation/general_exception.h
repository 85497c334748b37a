// The foundations' one exception type: a category, the system's error number and a text that
// grows by one context entry at every level that passes the failure on.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace kova {

enum ExceptionCategory : int {
    PreconditionFailed = 0,
    SystemCallFailed = 1,
    UnexpectedResult = 2,
};

class CGeneralException : public std::exception {
  public:
    explicit CGeneralException(int category);

    // Appends " : " + text. Never throws; on failure the text stays as it was.
    void AddContext(const std::string& text) noexcept;
    const std::string& GetText() const noexcept { return m_strText; }
    const char* what() const noexcept override { return m_strText.c_str(); }

    int m_nCategory;
    std::uint32_t m_dwLastError = 0;
    std::string m_strText;
};

// The text a category starts with: "Precondition failed", "System call failed",
// "Unexpected result", or "Unknown" for any other value.
const std::string& CategoryText(int category);

// The system's text for an error number, CR and LF kept as the system gives them;
// "No last error set" for 0.
std::string LastErrorText(std::uint32_t error);

[[noreturn]] void ThrowGeneral(int category, const std::string& function,
                               const std::string& detail);

// Takes the system's last error number (LastErrorNumber); the context carries its text with CR and
// LF made spaces.
[[noreturn]] void ThrowLastError(int category, const std::string& function,
                                 const std::string& detail);

// Runs work; a CGeneralException passing through gets "-" + place + "-" and travels on.
template <class Work>
decltype(auto) WithContext(const char* place, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (CGeneralException& e) {
        e.AddContext(std::string("-") + place + "-");
        throw;
    }
}

}  // namespace kova
