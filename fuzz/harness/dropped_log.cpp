// The diagnostic log of the fuzz targets: every line is dropped, so that no input opens, writes
// and closes the log file. Linked in place of the foundation's AppendLog (the archive's log
// object is then never pulled in); a target that also needs DeleteLogFile cannot use it.
#include "foundation/diagnostic_log.h"

namespace kova {

void AppendLog(const std::string&) noexcept {}

}  // namespace kova
