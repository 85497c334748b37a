// A one-line label for a text of any length: drawn cut at the right with an ellipsis to the
// width its window gives it, so a long text never widens the window; the whole text is its
// tool tip and what a screen reader reads as its value.
#pragma once

#include <QLabel>
#include <QString>

namespace kova {

class CElidedLabel : public QLabel {
  public:
    explicit CElidedLabel(QWidget* parent);

    void SetFullText(const QString& text);
    const QString& FullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Elide();

    QString m_fullText;
};

}  // namespace kova
