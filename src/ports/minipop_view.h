// The minipop window's port: a small top-most window near the screen's bottom-right corner that
// shows one text and reports left and right clicks while it exists. Main thread only.
#pragma once

#include <string>

namespace kova {

// What every front end draws: 120 by 100 pixels, no title, top-most, its top-left corner 150
// pixels left of the screen's right edge and above its bottom edge; blue text, centred
// horizontally, the default font; the hand cursor over it.
inline constexpr int kMinipopWidth = 120;
inline constexpr int kMinipopHeight = 100;
inline constexpr int kMinipopScreenOffset = 150;
inline constexpr unsigned kMinipopTextRgb = 0x0000FF;

// The top of the text's rectangle in the client area: half the client height less half a
// line's height (that of "123"), halved again when the text holds a carriage return.
inline int MinipopTextTop(int clientHeight, int lineHeight, const std::string& text) {
    int top = clientHeight / 2 - lineHeight / 2;
    if (text.find('\r') != std::string::npos) {
        top /= 2;
    }
    return top;
}

// Button releases over the window, delivered while it exists.
class IMinipopClicks {
  public:
    virtual ~IMinipopClicks() = default;
    virtual void OnMinipopLeftClick() = 0;
    virtual void OnMinipopRightClick() = 0;
};

class IMinipopView {
  public:
    virtual ~IMinipopView() = default;
    // Creates the window, hidden, placed and top-most, with an empty text. Clicks go to
    // clicks until CloseWindow destroys it.
    virtual void OpenWindow(IMinipopClicks& clicks) = 0;
    virtual void CloseWindow() = 0;
    // The text drawn, repainted at once.
    virtual void SetText(const std::string& text) = 0;
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
};

}  // namespace kova
