// The program's icons, drawn from its own SVG pictures at the sizes trays and title bars use.
#pragma once

#include <QIcon>

namespace kova {

// IconUnregistered (128) or IconRegistered (205); any other resource draws as 128.
QIcon ProgramIcon(int iconResource);
// The same at 16 pixels only, for windows whose icon is never shown large: a window's icon
// goes to the X server with every window made, all its sizes.
QIcon SmallProgramIcon(int iconResource);

}  // namespace kova
