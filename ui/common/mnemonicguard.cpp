/*
 * An event filter on the application swallows key presses that reach a text-entry widget with Alt
 * held, Ctrl not held and a printable character as their text, and lets other events through.
 */
#include "mnemonicguard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace miramo::ui {

namespace {

bool IsTextBox(const QObject* object) {
    return qobject_cast<const QLineEdit*>(object) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(object) != nullptr ||
           qobject_cast<const QTextEdit*>(object) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(object) != nullptr ||
           qobject_cast<const QComboBox*>(object) != nullptr;
}

}  // namespace

bool MnemonicGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !IsTextBox(watched)) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Alt with Ctrl is AltGr on some keyboards, which types letters of its own.
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if ((modifiers & Qt::AltModifier) == 0 || (modifiers & Qt::ControlModifier) != 0) {
        return false;
    }
    // Alt+Left carries no text, so it still reaches the box; Alt+T carries "t" and is dropped
    // here.
    const QString text = key->text();
    return !text.isEmpty() && text.front().isPrint();
}

void GuardMnemonics() {
    static MnemonicGuard* guard = nullptr;
    // A call made before the application exists leaves guard null, so a later call can still
    // install it.
    if (guard == nullptr && qApp != nullptr) {
        guard = new MnemonicGuard(qApp);
        qApp->installEventFilter(guard);
    }
}

}  // namespace miramo::ui
