// The half phrase and its four candidates, and the random-input row: a random half
// of the spinner's length, and a shuffle of the half in the box.

#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolTip>
#include <utility>

#include "candidatebutton.h"
#include "cp932validator.h"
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

void TForm1::Edit1Change() {
    // The input owns the lists from now on: a running expansion stops adding to them.
    ++listsGeneration_;

    const engine::Text half =
        engine::PrepareHalf(Edit1->text().toStdU16String(), Options.BlankLetter.toStdU16String());
    for (QPushButton* button : PhraseButtons) {
        setBold(button, false);
    }
    if (half.empty()) {
        for (int kind = 1; kind <= 4; ++kind) {
            phraseButton(kind)->setEnabled(false);
            phraseButton(kind)->setOffered(true);
            phraseButton(kind)->setText(DefaultCaption(kind));
        }
        Panel2->setEnabled(false);
        Button6->setEnabled(false);
    } else {
        const std::array<engine::Text, 4> candidates = engine::BuildCandidates(half);
        for (int kind = 1; kind <= 4; ++kind) {
            CandidateButton* button = phraseButton(kind);
            button->setEnabled(true);
            button->setText(QString::fromStdU16String(candidates[kind - 1]));
            // A candidate that breaks a kana rule stays in view, greyed out, with the rule.
            const engine::BrokenRule broken = engine::FirstBrokenRule(candidates[kind - 1]);
            button->setOffered(broken.rule == engine::PhraseRule::None,
                               QString::fromStdU16String(engine::BrokenRuleText(broken)));
        }
        // A reversed candidate equal to its plain one adds nothing.
        for (const auto& [plain, reversed] : {std::pair{Button1, Button2}, {Button3, Button4}}) {
            if (reversed->text() == plain->text() && reversed->isOffered()) {
                reversed->setOffered(false,
                                     QStringLiteral("「%1」と同じ回文です")
                                         .arg(DefaultCaption(plain->property("Tag").toInt())));
            }
        }
        Panel2->setEnabled(true);
        Button6->setEnabled(true);
    }
    GroupBox3->setTitle(QStringLiteral("バリエーション"));
    resetList0();
    resetList1();
}

void TForm1::Clear1Click() {
    Edit1->clear();
    // Runs also when the box was empty already and no change came.
    Edit1Change();
}

void TForm1::Button5Click() {
    replaceInput(QString::fromStdU16String(engine::RandomKana(UpDown1->value(), random_)));
}

void TForm1::Button6Click() {
    replaceInput(
        QString::fromStdU16String(engine::ShuffleText(Edit1->text().toStdU16String(), random_)));
}

void TForm1::UpDown1Click() {
    Button5->setEnabled(UpDown1->value() >= 1);
}

void TForm1::takeHalf(const QString& half) {
    replaceInput(half);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    Edit1->setFocus();
}

void TForm1::replaceInput(const QString& text) {
    // What the box takes from the keyboard it takes from here, and no more.
    const HalfCheck check = CheckHalf(text, Options.BlankLetter);
    if (!check.notice.isEmpty()) {
        refuseInput(check.notice);
    }
    if (check.refused) {
        return;
    }
    // The same text again is no change: the candidates and the lists stay.
    if (check.text != Edit1->text()) {
        Edit1->setText(check.text);
    }
}

void TForm1::refuseInput(const QString& why) {
    statusBar()->showMessage(why, kNoticeMs);
    QToolTip::showText(Edit1->mapToGlobal(QPoint(0, Edit1->height())), why, Edit1);
}

}  // namespace miramo::ui
