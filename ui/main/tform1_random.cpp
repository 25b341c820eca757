// The random-input row: a random half of the spinner's length, and a shuffle of
// the half in the box.

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "tform1.h"

namespace miramo::ui {

void TForm1::Button5Click() {
    ReplaceInput(QString::fromStdU16String(engine::RandomKana(UpDown1->value(), random_)));
}

void TForm1::Button6Click() {
    ReplaceInput(
        QString::fromStdU16String(engine::ShuffleText(Edit1->text().toStdU16String(), random_)));
}

void TForm1::UpDown1Click() {
    Button5->setEnabled(UpDown1->value() >= 1);
}

void TForm1::ReplaceInput(const QString& text) {
    // The same text again is no change: the candidates and the lists stay.
    if (text != Edit1->text()) {
        Edit1->setText(text);
    }
}

}  // namespace miramo::ui
