// Where the program's boxes, notices and modal windows open: over the window they belong to,
// and never under one of ours that stays on top (the softphone), whose clicks their modality
// would otherwise block unseen.
#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>

namespace kova {

// The active window of this program, else fallback (the main window; may be none).
QWidget* OwnerWindow(QWidget* fallback);

// Keeps window above every shown window of ours that stays on top; call before showing it.
void KeepAboveOurTopmostWindows(QWidget& window);

// A box or dialog made over OwnerWindow(fallback). Its owner may go while it is open and take
// it along, so it lives on the heap and is deleted here only if it is still there.
template <class Window>
class COwnedWindow {
  public:
    template <class... Args>
    explicit COwnedWindow(QWidget* fallback, Args&&... args)
        : m_window(new Window(std::forward<Args>(args)..., OwnerWindow(fallback))) {
        KeepAboveOurTopmostWindows(*m_window);
    }
    ~COwnedWindow() { delete m_window.data(); }
    COwnedWindow(const COwnedWindow&) = delete;
    COwnedWindow& operator=(const COwnedWindow&) = delete;

    // Valid while Alive().
    Window& operator*() const { return *m_window; }
    Window* operator->() const { return m_window.data(); }
    bool Alive() const { return !m_window.isNull(); }

  private:
    QPointer<Window> m_window;
};

}  // namespace kova
