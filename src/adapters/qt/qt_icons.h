// The program's icons, drawn from its own SVG pictures at the sizes trays and title bars use.
#pragma once

#include <QIcon>

#include <memory>

namespace kova {

// IconUnregistered (128) or IconRegistered (205); any other resource draws as 128. Each look
// is drawn once and shared.
QIcon ProgramIcon(int iconResource);
// The same at 16 pixels only, for windows whose icon is never shown large: a window's icon
// goes to the X server with every window made, all its sizes.
QIcon SmallProgramIcon(int iconResource);

// Lets the drawn looks go; the next use draws them again. The application's end does it too.
void ForgetProgramIcons();

// While one lives, both looks are drawn on a thread of its own, and the first ProgramIcon
// takes its pictures (waiting for them if need be) instead of drawing them itself. Made on the
// application's thread, once the application exists.
class CQtIconsDrawnAhead {
  public:
    CQtIconsDrawnAhead();
    ~CQtIconsDrawnAhead();

    CQtIconsDrawnAhead(const CQtIconsDrawnAhead&) = delete;
    CQtIconsDrawnAhead& operator=(const CQtIconsDrawnAhead&) = delete;

    class CDrawing;

  private:
    std::unique_ptr<CDrawing> m_drawing;
};

}  // namespace kova
