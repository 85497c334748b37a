// Logging what escapes a thread's or timer's work.
#include "foundation/catcher.h"

#include "foundation/diagnostic_log.h"
#include "foundation/general_exception.h"

namespace kova {

bool RunLoggingFailures(const std::string& place, const std::function<void()>& work) noexcept {
    try {
        work();
        return true;
    } catch (const CGeneralException& e) {
        AppendLog(place + " exception. " + e.GetText());
    } catch (...) {
        AppendLog(place + " unhandled exception");
    }
    return false;
}

}  // namespace kova
