// Small dialogs wide enough for the window manager to show their caption whole.
#pragma once

class QWidget;

namespace kova {

// The width a title bar needs for the window's caption beside its icon and buttons.
int CaptionWidth(const QWidget& window);

// Makes window at least CaptionWidth wide; call once its title and layout are set.
void FitCaption(QWidget& window);

}  // namespace kova
