// Helpers of the Qt adapter tests: finding a window's control by id or label, typing over a
// field, acting on the modal box a call is about to open, and recording what the core receives.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "adapters/qt/qt_widget_names.h"
#include "ports/commands.h"
#include "ports/tray_icon.h"

// Failures show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace kova::test {

template <class Control = QWidget>
Control* FindControl(QWidget& window, int controlId) {
    return window.findChild<Control*>(ControlName(controlId));
}

// The control whose accessible name (its label without the mnemonic) is name.
template <class Control>
Control* NamedControl(QWidget& window, const QString& name) {
    for (Control* control : window.findChildren<Control*>()) {
        if (control->accessibleName() == name) {
            return control;
        }
    }
    return nullptr;
}

// The characters Qt draws for a text in a format: tags read as rich text are not among them.
inline QString ShownText(const QString& text, Qt::TextFormat format) {
    const bool rich =
        format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich) {
        return text;
    }
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Replaces a field's text as the agent does: selects it all and types over it.
inline void TypeOver(QLineEdit* edit, const std::string& text) {
    if (edit == nullptr) {
        ADD_FAILURE() << "no such field";
        return;
    }
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

// Runs act on the modal box once it is up, from inside its own loop.
inline void WhenModalOpens(std::function<void(QWidget&)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        // Typed keys go to the focus, which only an active window has.
        modal->activateWindow();
        if (QApplication::activeWindow() == modal && QApplication::focusWidget() != nullptr) {
            poll->stop();
            poll->deleteLater();
            act(*modal);
        }
    });
    poll->start(1);
}

// The tray menu the core sets, in its order, the first item the default.
inline const std::vector<CMenuItem> kTrayMenuItems = {{CmdSelectExtension, "Select &Extension"},
                                                      {CmdSoftphone, "&Softphone..."},
                                                      {CmdOpen, "&Open..."},
                                                      {CmdChangeUser, "Change User"},
                                                      {CmdExit, "E&xit"},
                                                      {CmdAbout, "About..."}};

// What the main window and the tray sent.
class RecordingCommandTarget : public ICommandTarget {
  public:
    void OnCommand(int commandId, int notification) override {
        m_commands.emplace_back(commandId, notification);
    }
    void OnTrayDoubleClick() override { ++m_nDoubleClicks; }
    void OnSessionEnd() override {}

    std::vector<std::pair<int, int>> m_commands;
    int m_nDoubleClicks = 0;
};

// Waits for a condition while Qt's events run.
template <class Condition>
bool QtWaitFor(Condition&& condition) {
    return QTest::qWaitFor(std::forward<Condition>(condition), 10000);
}

}  // namespace kova::test
