// A link drawn as text: underlined in the link colour, a hand cursor, the address as tool tip.
// The mouse and the keyboard open it alike: it takes the focus by Tab, opens with Enter or
// Space, and a screen reader finds a link it can press.
#pragma once

#include <QLabel>
#include <QRgb>

#include <functional>

namespace kova {

class CLinkLabel : public QLabel {
  public:
    // onOpen runs when the agent opens the link.
    CLinkLabel(const QString& caption, const QString& address, QWidget* parent,
               std::function<void()> onOpen);

    void SetColour(QRgb colour);
    void Open();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void()> m_onOpen;
};

}  // namespace kova
