#pragma once

// Keeps an Alt key combination out of the text boxes: Alt with a letter is a menu's or a
// button's mnemonic, and when no enabled one takes it (止める after the search has
// ended), Qt would type the letter into the box that has the focus.

#include <QObject>

namespace miramo::ui {

class MnemonicGuard : public QObject {
public:
    explicit MnemonicGuard(QObject* parent = nullptr) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs one guard on the application, for every window (once however often called).
void GuardMnemonics();

}  // namespace miramo::ui
