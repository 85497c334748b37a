// The program's icons, drawn from its own SVG pictures at the sizes trays and title bars use.
#pragma once

#include <QIcon>

namespace kova {

// IconUnregistered (128) or IconRegistered (205); any other resource draws as 128.
QIcon ProgramIcon(int iconResource);

}  // namespace kova
