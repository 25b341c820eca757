// The half phrase and its four candidates.

#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

#include "tform1.h"
#include "variantlistmodel.h"

namespace miramo::ui {

namespace {

// The captions the candidate buttons show while there is no input.
const QString& DefaultCaption(int kind) {
    static const QString captions[4] = {QStringLiteral("奇数句"), QStringLiteral("反転奇数句"),
                                        QStringLiteral("偶数句"), QStringLiteral("反転偶数句")};
    return captions[kind - 1];
}

}  // namespace

void TForm1::SetBold(QPushButton* button, bool bold) {
    QFont font = button->font();
    font.setBold(bold);
    button->setFont(font);
}

void TForm1::Edit1Change() {
    // The input owns the lists from now on: a running expansion stops adding to them.
    ++listsGeneration_;

    const engine::Text half =
        engine::PrepareHalf(Edit1->text().toStdU16String(), Options.BlankLetter.toStdU16String());
    for (QPushButton* button : PhraseButtons) {
        SetBold(button, false);
    }
    if (half.empty()) {
        for (int kind = 1; kind <= 4; ++kind) {
            PhraseButton(kind)->setEnabled(false);
            PhraseButton(kind)->setText(DefaultCaption(kind));
        }
        Panel2->setEnabled(false);
        Button6->setEnabled(false);
    } else {
        const std::array<engine::Text, 4> candidates = engine::BuildCandidates(half);
        for (int kind = 1; kind <= 4; ++kind) {
            QPushButton* button = PhraseButton(kind);
            button->setEnabled(true);
            button->setText(QString::fromStdU16String(candidates[kind - 1]));
            if (!engine::IsValidPhrase(candidates[kind - 1])) {
                button->setEnabled(false);
            }
        }
        // A reversed candidate equal to its plain one adds nothing.
        if (Button2->text() == Button1->text()) {
            Button2->setEnabled(false);
        }
        if (Button4->text() == Button3->text()) {
            Button4->setEnabled(false);
        }
        Panel2->setEnabled(true);
        Button6->setEnabled(true);
    }
    GroupBox3->setTitle(QStringLiteral("バリエーション"));
    ResetList0();
    ResetList1();
}

void TForm1::Clear1Click() {
    Edit1->clear();
    // Runs also when the box was empty already and no change came.
    Edit1Change();
}

void TForm1::ResetList0() {
    ListBox0->clear();
    SetListActive(ListBox0, false);
}

void TForm1::ResetList1() {
    ListBox1Items->clear();
    SetListActive(ListBox1, false);
}

}  // namespace miramo::ui
