// The options dialog: its controls, the keys it swallows, and what confirming
// or cancelling it does to the options and the editor.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest/QTest>
#include <ostream>

#include "identity.h"
#include "paths.h"
#include "radiogroup.h"
#include "settings_fixture.h"
#include "textfile.h"

namespace miramo::test {
namespace {

using ui::Answer;
using ui::TForm5;

// Compared as exact text with what the scripted dialogs recorded, so a change of wording in the
// program has to be made here too.
const QString kSaveQuestion = QStringLiteral("回文ファイルへの変更を保存しますか？");

// Ends the dialog by a real mouse click on BitBtn1, so the tests take the same path as a user. It
// is called from inside the callback given to RunDialog or RunDialogFromPopup, while the dialog's
// event loop runs.
void Confirm(TForm5& f) {
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
}

// Compares field by field. An option added to ui::Options must be added here as well, or the
// cancel test would not notice that it changed.
bool SameOptions(const ui::Options& a, const ui::Options& b) {
    return a.BlankLetter == b.BlankLetter && a.ImeOn == b.ImeOn && a.FileName == b.FileName &&
           a.Addtop == b.Addtop && a.AutoFill == b.AutoFill && a.RandomLength == b.RandomLength &&
           a.CloseQuery == b.CloseQuery && a.SaveStatus == b.SaveStatus;
}

// Starts the program before each test body, so form1, form4 and form5 are ready to use there.
class SettingsDialogTest : public SettingsTest {
protected:
    void SetUp() override {
        // The base step comes first because it turns off quitting on the last closed window, which
        // must be in place before Start creates any windows.
        SettingsTest::SetUp();
        Start();
    }

    // Writes a palindrome file and makes it the one in force.
    QString UsePalindromeFile(const QString& name, const QByteArray& bytes) {
        const QString path = home.file(name);
        WriteFile(path, bytes);
        // Assigned directly, so none of the dialog's handling of a changed file name runs: no save
        // question is asked and the editor is not touched.
        form1->Options.FileName = path;
        return path;
    }
};

TEST_F(SettingsDialogTest, LayoutCaptionsAndTabOrder) {
    TForm5& f = *form5;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("設定"));
    // The mask drops the hint bits, such as those for title bar buttons, and leaves the window
    // type alone to compare.
    EXPECT_EQ(f.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    // An equal minimum and maximum make the size fixed, so the user cannot resize the dialog.
    EXPECT_EQ(f.minimumSize(), QSize(421, 355));
    EXPECT_EQ(f.maximumSize(), QSize(421, 355));
    EXPECT_EQ(f.GroupBox1->title(), QStringLiteral("変換生成"));
    EXPECT_EQ(f.GroupBox2->title(), QStringLiteral("回文ファイル"));
    EXPECT_EQ(f.GroupBox3->title(), QStringLiteral("終了時"));
    EXPECT_EQ(f.LabeledEdit1Label->text(), QStringLiteral("空白の暫定置き換え文字"));
    EXPECT_EQ(f.AutoFill1->text(), QStringLiteral("自動的に展開する"));
    EXPECT_EQ(f.RadioGroup1->title(), QStringLiteral("次回起動時から"));
    EXPECT_EQ(f.RadioGroup1->item(0)->text(), QStringLiteral("日本語入力 オン"));
    EXPECT_EQ(f.RadioGroup1->item(1)->text(), QStringLiteral("日本語入力 オフ"));
    EXPECT_EQ(f.Button1->text(), QStringLiteral("…"));
    EXPECT_EQ(f.RadioGroup2->title(), QStringLiteral("作成した回文は"));
    EXPECT_EQ(f.RadioGroup2->item(0)->text(), QStringLiteral("ファイルの先頭に追加"));
    EXPECT_EQ(f.RadioGroup2->item(1)->text(), QStringLiteral("ファイルの末尾に追加"));
    EXPECT_EQ(f.CloseQueryF5->text(), QStringLiteral("終了時に確認する"));
    EXPECT_EQ(f.SaveStatusF5->text(), QStringLiteral("終了時の状態を保存する"));
    EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("設定(&S)"));
    EXPECT_EQ(f.BitBtn2->text(), QStringLiteral("キャンセル(&C)"));
    EXPECT_TRUE(f.LabeledEdit1->alignment() & Qt::AlignHCenter);
    // A QPushButton in a dialog has autoDefault on unless it is turned off. With it on, Enter in
    // an edit box could press a button and close the dialog.
    for (QPushButton* button : {f.BitBtn1, f.BitBtn2, f.Button1}) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }

    // The order in which Tab should reach the controls. Each radio button is listed on its own,
    // since each is a separate widget in the focus chain.
    const QList<QWidget*> expected = {f.LabeledEdit1,
                                      f.AutoFill1,
                                      f.RadioGroup1->item(0),
                                      f.RadioGroup1->item(1),
                                      f.Edit1,
                                      f.Button1,
                                      f.RadioGroup2->item(0),
                                      f.RadioGroup2->item(1),
                                      f.CloseQueryF5,
                                      f.SaveStatusF5,
                                      f.BitBtn1,
                                      f.BitBtn2};
    // The focus chain is a ring that also holds labels, group boxes and other widgets, so only the
    // expected ones are collected. The walk ends after a full turn or once all twelve are found. A
    // control missing from the ring therefore gives a shorter list and a failed comparison, not an
    // endless loop.
    QList<QWidget*> chain;
    QWidget* w = f.LabeledEdit1;
    do {
        if (expected.contains(w)) {
            chain << w;
        }
        w = w->nextInFocusChain();
    } while (w != f.LabeledEdit1 && chain.size() < expected.size());
    EXPECT_EQ(chain, expected);
}

// Returns the place of widget as its parent's coordinates give it, with its name.
QString Describe(const QWidget* widget) {
    const QRect r = widget->geometry();
    QString name = widget->objectName();
    // Buttons are named by their caption, which is easier to find on screen than an object name
    // when a fault is reported.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        name = button->text();
    }
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(name)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Returns the rows a check box or radio button paints on: its indicator and its
// caption's line, centred in its height.
int PaintedTop(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect indicator = button->style()->subElementRect(
        qobject_cast<const QRadioButton*>(button) ? QStyle::SE_RadioButtonIndicator
                                                  : QStyle::SE_CheckBoxIndicator,
        &option, button);
    // The taller of indicator and text line decides. For a button at y 20 with height 24, an
    // indicator of 13 and a line of 16, the result is 20 + (24 - 16) / 2 = 24. The inner std::min
    // keeps the offset from going negative when the button is lower than its contents.
    const int painted = std::max(indicator.height(), button->fontMetrics().height());
    return button->y() + (button->height() - std::min(painted, button->height())) / 2;
}

// Returns whether a button shows its caption (and icon) whole.
bool CaptionWhole(const QAbstractButton* button) {
    if (qobject_cast<const QPushButton*>(button) == nullptr) {
        // Indicator, spacing and caption.
        return button->width() >= button->sizeHint().width();
    }
    // A push button's size hint has a minimum width of its own; what counts is
    // whether the caption and the icon fit inside its frame.
    QStyleOptionButton option;
    // The contents rectangle depends on the button's current size and state, which initFrom copies
    // into the option.
    option.initFrom(button);
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // With TextShowMnemonic the ampersand is not measured as a character: "設定(&S)" counts as wide
    // as "設定(S)".
    int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    if (!button->icon().isNull()) {
        // An icon takes its own width and a gap of 4 pixels away from the caption.
        width += button->iconSize().width() + 4;
    }
    return contents.width() >= width;
}

// Measures while the dialog is open, so the sizes are those really shown. Faults are gathered as
// text and reported together at the end, so one run lists every misplaced control.
TEST_F(SettingsDialogTest, ControlsSitInsideTheirFramesWithCaptionsWhole) {
    QStringList faults;
    RunDialog([&](TForm5& f) {
        // Each control lies inside the area its group box leaves within the frame,
        // below the group's caption (a check box paints only its indicator and its
        // caption's line).
        for (QGroupBox* group : f.findChildren<QGroupBox*>()) {
            // contentsRect is in the group's own coordinates, the same ones its direct children's
            // geometry uses, so the two can be compared without mapping.
            const QRect inside = group->contentsRect();
            // The outer search also finds groups nested in other groups. Taking direct children
            // only here means that each widget is measured against its own parent.
            for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                QRect painted = child->geometry();
                if (const auto* button = qobject_cast<QAbstractButton*>(child);
                    button != nullptr && qobject_cast<QPushButton*>(child) == nullptr) {
                    const int top = PaintedTop(button);
                    // The same margin is cut from top and bottom. With y 20, height 24 and a
                    // painted top of 24, the margin is 4 and the painted height 24 - 2 * 4 = 16.
                    // Push buttons skip this, as they paint a frame over their full area.
                    painted = QRect(painted.x(), top, painted.width(),
                                    painted.height() - 2 * (top - painted.y()));
                }
                if (!inside.contains(painted)) {
                    faults << Describe(child) + QStringLiteral(" outside the frame of ") +
                                  group->title();
                }
            }
        }
        // No caption is cut off.
        for (QAbstractButton* button : f.findChildren<QAbstractButton*>()) {
            if (!CaptionWhole(button)) {
                faults << Describe(button) + QStringLiteral(" cut off");
            }
        }
        QLabel* label = f.LabeledEdit1Label;
        // QRect::right() is the last column inside the rectangle. A label ending at column 99
        // beside a box at x 100 passes, while one ending at 100 covers the box's first column and
        // fails.
        if (label->width() < label->sizeHint().width() ||
            label->geometry().right() >= f.LabeledEdit1->x()) {
            faults << Describe(label) + QStringLiteral(" cut off or over its box");
        }
        // Controls of one parent do not overlap one another.
        for (QWidget* parent : QList<QWidget*>{&f, f.GroupBox1, f.GroupBox2, f.GroupBox3}) {
            QList<QWidget*> children;
            for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // A child that is a window of its own is placed in screen coordinates and takes no
                // room in its parent, so it is left out.
                if (!child->isWindow()) {
                    children << child;
                }
            }
            // Starting j after i compares each pair once and never a widget with itself.
            // Rectangles that only touch do not intersect, so adjoining controls pass.
            for (qsizetype i = 0; i < children.size(); ++i) {
                for (qsizetype j = i + 1; j < children.size(); ++j) {
                    if (children.at(i)->geometry().intersects(children.at(j)->geometry())) {
                        faults << Describe(children.at(i)) + QStringLiteral(" overlaps ") +
                                      Describe(children.at(j));
                    }
                }
            }
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(SettingsDialogTest, FilledFromTheOptionsEachTime) {
    // A reference to the live options: the dialog is filled from this object and writes back to it
    // on confirming, so the checks after the dialog see the result.
    ui::Options& o = form1->Options;
    o.BlankLetter = QStringLiteral("○△□");  // a long stored letter is shown whole
    o.ImeOn = false;
    o.Addtop = true;
    o.AutoFill = false;
    o.CloseQuery = true;
    o.SaveStatus = true;
    // Shows that the callback ran. Without it, a dialog that never opened would skip the checks
    // inside and the test could still pass.
    bool checked = false;
    RunDialog([&](TForm5& f) {
        EXPECT_EQ(f.LabeledEdit1->text(), QStringLiteral("○△□"));
        // The index is the position in the group: item 1 is input off, so ImeOn false gives 1. In
        // RadioGroup2, item 0 is the top of the file, so Addtop true gives 0.
        EXPECT_EQ(f.RadioGroup1->itemIndex(), 1);
        EXPECT_EQ(f.Edit1->text(), o.FileName);
        EXPECT_EQ(f.RadioGroup2->itemIndex(), 0);
        EXPECT_FALSE(f.AutoFill1->isChecked());
        EXPECT_TRUE(f.CloseQueryF5->isChecked());
        EXPECT_TRUE(f.SaveStatusF5->isChecked());
        checked = true;
        // The stored letter takes six bytes in code page 932, more than typing can enter, so this
        // also checks that confirming does not cut it to the typing limit.
        Confirm(f);
    });
    EXPECT_TRUE(checked);
    // Confirming unchanged controls keeps every option, the long letter included.
    EXPECT_EQ(o.BlankLetter, QStringLiteral("○△□"));
    EXPECT_FALSE(o.ImeOn);
    EXPECT_TRUE(o.Addtop);
    EXPECT_FALSE(o.AutoFill);
    EXPECT_TRUE(o.CloseQuery);
    EXPECT_TRUE(o.SaveStatus);
}

// One way of leaving the dialog without confirming. The name becomes part of the test's name, so
// it may hold only letters, digits and underscores.
struct CancelCase {
    const char* name;
    std::function<void(TForm5&)> cancel;
};

// Names the case in test listings (instead of its bytes).
void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsCancelTest : public SettingsDialogTest,
                           public ::testing::WithParamInterface<CancelCase> {};

// Changes every control and then cancels. Options, editor text, modified mark and the list's place
// must all be as before. The editor is open and modified, so a file name that slipped through
// would also show up as a save question.
TEST_P(SettingsCancelTest, CancelChangesNothing) {
    const QString palindromes = UsePalindromeFile(QStringLiteral("a.csv"), "記録,\r\n");
    TypeIntoEditor(QStringLiteral("未保存"));
    const QString editorText = form4->text();
    const ui::Options before = form1->Options;
    // Forgets the dialogs shown so far, so that the later check of texts covers the options dialog
    // alone.
    dialogs.clear();
    dialogs.setNextFileName(home.file(QStringLiteral("other.csv")));

    RunDialogFromPopup([&](TForm5& f) {
        ClearBox(f.LabeledEdit1);
        Type(f.LabeledEdit1, QStringLiteral("＊"));
        f.RadioGroup1->item(1)->click();
        QTest::mouseClick(f.Button1, Qt::LeftButton);  // browse to another file
        // The browsed name reaches only the edit box at this point; the option itself changes on
        // confirming.
        EXPECT_EQ(f.Edit1->text(), home.file(QStringLiteral("other.csv")));
        f.RadioGroup2->item(0)->click();
        f.AutoFill1->click();
        f.CloseQueryF5->click();
        f.SaveStatusF5->click();
        GetParam().cancel(f);
    });

    EXPECT_TRUE(SameOptions(form1->Options, before));
    EXPECT_EQ(form1->Options.FileName, palindromes);
    EXPECT_EQ(form4->text(), editorText);
    EXPECT_TRUE(form4->isModified());
    // Turning AutoFill off moves the list to another parent, as the confirm test shows. Finding it
    // still on TabSheet1 means that effect was not applied either.
    EXPECT_EQ(form1->ListBox1->parentWidget(), form1->TabSheet1);
    EXPECT_EQ(dialogs.texts(), QStringList());  // no question, no message

    // Reopening shows the options in force, not what was typed before.
    RunDialogFromPopup([&](TForm5& f) {
        EXPECT_EQ(f.LabeledEdit1->text(), before.BlankLetter);
        EXPECT_EQ(f.Edit1->text(), palindromes);
        EXPECT_EQ(f.RadioGroup1->itemIndex(), 0);
        EXPECT_FALSE(f.SaveStatusF5->isChecked());
    });
}

// Escape is sent to an edit box and not to the dialog itself, so the case also checks that the box
// lets the key through.
INSTANTIATE_TEST_SUITE_P(
    Ways, SettingsCancelTest,
    ::testing::Values(
        CancelCase{"CancelButton", [](TForm5& f) { QTest::mouseClick(f.BitBtn2, Qt::LeftButton); }},
        CancelCase{"Escape", [](TForm5& f) { QTest::keyClick(f.Edit1, Qt::Key_Escape); }},
        CancelCase{"CloseBox", [](TForm5& f) { f.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogTest, ConfirmTakesEveryValueAndPlacesTheList) {
    const QString chosen = home.file(QStringLiteral("選んだ.csv"));
    dialogs.setNextFileName(chosen);
    RunDialog([&](TForm5& f) {
        ClearBox(f.LabeledEdit1);
        Type(f.LabeledEdit1, QStringLiteral("○"));
        f.RadioGroup1->item(1)->click();
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        f.RadioGroup2->item(0)->click();
        f.AutoFill1->click();
        f.CloseQueryF5->click();
        f.SaveStatusF5->click();
        Confirm(f);
    });
    // Stays bound to the live options, so the same name serves for the checks after the second
    // dialog below.
    const ui::Options& o = form1->Options;
    EXPECT_EQ(o.BlankLetter, QStringLiteral("○"));
    EXPECT_FALSE(o.ImeOn);
    EXPECT_EQ(o.FileName, chosen);
    EXPECT_TRUE(o.Addtop);
    EXPECT_FALSE(o.AutoFill);
    EXPECT_EQ(form1->ListBox1->parentWidget(), static_cast<QWidget*>(form1->GroupBox3));
    EXPECT_TRUE(o.CloseQuery);
    EXPECT_TRUE(o.SaveStatus);

    // The browse dialog: its title, start folder, preset name and filter.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& browse = dialogs.shown().front();
    EXPECT_EQ(browse.kind, ScriptedDialogs::Shown::Open);
    EXPECT_EQ(browse.request.title, QStringLiteral("回文ファイル設定"));
    EXPECT_EQ(browse.request.folder, platform::DefaultDialogFolder());
    EXPECT_EQ(browse.request.fileName, ui::Options::DefaultFileName());
    EXPECT_EQ(browse.request.filter,
              QStringLiteral("カンマ区切りファイル(*.csv)|*.csv|テキストファイル(*.txt)|*.txt|"
                             "すべてのファイル(*.*)|*.*"));

    // Turning AutoFill back on puts the list on its page again.
    RunDialog([](TForm5& f) {
        f.AutoFill1->click();
        Confirm(f);
    });
    EXPECT_TRUE(o.AutoFill);
    EXPECT_EQ(form1->ListBox1->parentWidget(), form1->TabSheet1);
}

TEST_F(SettingsDialogTest, BrowseCancelledKeepsTheTypedName) {
    // An empty name plays the part of a browse dialog that was cancelled. It must not overwrite
    // what stands in the box.
    dialogs.setNextFileName(QString());
    RunDialog([](TForm5& f) {
        ClearBox(f.Edit1);
        Type(f.Edit1, QStringLiteral("typed.csv"));
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("typed.csv"));
        Confirm(f);
    });
    // The name is stored just as typed, without being made into a full path.
    EXPECT_EQ(form1->Options.FileName, QStringLiteral("typed.csv"));
}

struct LetterCase {
    const char* name;
    const char* typed;     // UTF-8
    const char* expected;  // the blank letter after confirming
};

void PrintTo(const LetterCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsLetterTest : public SettingsDialogTest,
                           public ::testing::WithParamInterface<LetterCase> {};

// Typing is limited by encoded bytes, not by characters: one full-width character or two
// half-width ones fill the box. Whatever the box holds on confirming becomes the letter, and an
// empty box gives the default "＿".
TEST_P(SettingsLetterTest, BlankLetterHoldsTwoBytesOfCodePage932) {
    const LetterCase c = GetParam();
    RunDialog([&](TForm5& f) {
        ClearBox(f.LabeledEdit1);
        Type(f.LabeledEdit1, QString::fromUtf8(c.typed));
        Confirm(f);
    });
    EXPECT_EQ(form1->Options.BlankLetter, QString::fromUtf8(c.expected));
}

// "あい" stops after "あ", which already takes two bytes. In "abc" the third byte is refused, while
// "ｱｲ" fits because half-width kana take one byte each. "😀" and "ö" have no code in this page, so
// the box stays empty and the default applies.
INSTANTIATE_TEST_SUITE_P(Letters, SettingsLetterTest,
                         ::testing::Values(LetterCase{"EmptyGivesTheDefault", "", "＿"},
                                           LetterCase{"OneFullWidth", "○", "○"},
                                           LetterCase{"SecondFullWidthRefused", "あい", "あ"},
                                           LetterCase{"TwoHalfWidth", "ab", "ab"},
                                           LetterCase{"ThirdHalfWidthRefused", "abc", "ab"},
                                           LetterCase{"HalfWidthKana", "ｱｲ", "ｱｲ"},
                                           LetterCase{"OutsideCodePage932Refused", "😀", "＿"},
                                           LetterCase{"OutsideCodePage932Skipped", "ö", "＿"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogTest, EnterInTheBoxesDoesNothingAndNoButtonIsDefault) {
    bool stillOpen = false;
    // Neither Accepted nor Rejected, so a result that was never set cannot pass for a confirmed
    // dialog.
    int result = -1;
    RunDialog([&](TForm5& f) {
        // The casts give the list one element type. Key_Return is the main key and Key_Enter the
        // one on the keypad; both are tried on each control.
        for (QWidget* box : {static_cast<QWidget*>(f.LabeledEdit1), static_cast<QWidget*>(f.Edit1),
                             static_cast<QWidget*>(f.AutoFill1)}) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClick(box, Qt::Key_Enter);
        }
        // Read before the confirm button is pressed, since that press closes the dialog.
        stillOpen = f.isVisible();
        // Enter on the focused confirm button presses it.
        f.BitBtn1->setFocus();
        // The layout test requires autoDefault to be off, so QPushButton's own Enter handling for
        // such buttons does not cover this press.
        QTest::keyClick(f.BitBtn1, Qt::Key_Return);
        result = f.result();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(form1->Options.BlankLetter, QStringLiteral("＿"));
}

TEST_F(SettingsDialogTest, OpensCentredOnTheMainWindowThenWhereItWasLeft) {
    QPoint first;
    RunDialog([&](TForm5& f) {
        // Centres are compared with the window frames included, and up to 4 pixels of difference
        // on each axis are accepted.
        first = f.frameGeometry().center();
        f.move(30, 40);
        // Left by cancelling, so the position must be kept even when the options are not.
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    });
    const QPoint off = first - form1->frameGeometry().center();
    EXPECT_LE(std::abs(off.x()), 4);
    EXPECT_LE(std::abs(off.y()), 4);
    QPoint second;
    RunDialog([&](TForm5& f) { second = f.pos(); });
    EXPECT_EQ(second, QPoint(30, 40));
}

// A change of the palindrome file, with the editor's text modified or not.
struct RenameCase {
    const char* name;
    bool modified;
    Answer answer;     // to the save question (when modified)
    bool oldGetsText;  // the old file receives the editor text
};

void PrintTo(const RenameCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsRenameTest : public SettingsDialogTest,
                           public ::testing::WithParamInterface<RenameCase> {};

// Opens the old file in the editor, may add text, then confirms a new name. Unsaved text must be
// settled against the old file before the editor lets go of it. After that the editor is empty and
// unmodified, because the new file does not exist yet.
TEST_P(SettingsRenameTest, ChangingTheFileSettlesTheEditorsText) {
    const RenameCase c = GetParam();
    bool encoded = false;
    const QByteArray oldBytes =
        platform::EncodeCp932(QStringLiteral("2024/1/2,10:00,たけやぶやけた,\r\n"), &encoded);
    const QString oldPath = UsePalindromeFile(QStringLiteral("Old.csv"), oldBytes);
    const QString newPath = home.file(QStringLiteral("new.csv"));
    form1->Logfile1->trigger();
    QApplication::processEvents();
    if (c.modified) {
        TypeIntoEditor(QStringLiteral("追記"));
    }
    // Taken before the dialog runs, as confirming empties the editor.
    const QString editorText = form4->text();
    dialogs.clear();
    dialogs.setNextAnswer(c.answer);

    RunDialogFromPopup([&](TForm5& f) {
        ClearBox(f.Edit1);
        Type(f.Edit1, newPath);
        f.RadioGroup2->item(0)->click();
        Confirm(f);
    });

    EXPECT_EQ(form1->Options.FileName, newPath);
    // Addtop is applied after the file change, so this shows that confirming went on to the end.
    EXPECT_TRUE(form1->Options.Addtop);
    EXPECT_EQ(form4->text(), QString());
    EXPECT_FALSE(form4->isModified());
    // The dialogs in order: the question and the saved message for ModifiedYes, the question alone
    // for ModifiedNo, nothing for Unmodified.
    QStringList expected;
    if (c.modified) {
        expected << kSaveQuestion;
        EXPECT_EQ(dialogs.shown().front().icon, ui::Icon::Question);
        EXPECT_EQ(dialogs.shown().front().buttons, ui::Buttons::YesNo);
        EXPECT_EQ(dialogs.shown().front().caption, ui::ProductName());
    }
    if (c.oldGetsText) {
        expected << oldPath + QStringLiteral(" に保存しました。");
        bool ok = false;
        // The editor holds "\n" breaks and the file CR LF, so the breaks are converted before
        // encoding. The old file then ends with the typed "追記" after its first line.
        EXPECT_EQ(ReadBytes(oldPath),
                  platform::EncodeCp932(platform::ToDiskBreaks(editorText), &ok));
    } else {
        EXPECT_EQ(ReadBytes(oldPath), oldBytes);
    }
    EXPECT_EQ(dialogs.texts(), expected);
    // Choosing a name does not create the file.
    EXPECT_FALSE(QFileInfo::exists(newPath));

    // The editor shows the new file the next time.
    WriteFile(newPath, "新しい,\r\n");
    form4->close();
    form1->Logfile1->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form4->text(), QStringLiteral("新しい,\n"));
}

// Unmodified scripts the answer Yes although no question is due. Were one asked, its text would
// appear in the list and fail the test.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsRenameTest,
                         ::testing::Values(RenameCase{"ModifiedYes", true, Answer::Yes, true},
                                           RenameCase{"ModifiedNo", true, Answer::No, false},
                                           RenameCase{"Unmodified", false, Answer::Yes, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The new name belongs to a file with contents, so the open editor has to load them at once. If it
// stayed empty, the next save would replace the file with only what was typed since.
TEST_F(SettingsDialogTest, ARenameToAnExistingFileWithTheEditorOpenLosesNothingOfIt) {
    bool encoded = false;
    UsePalindromeFile(QStringLiteral("a.csv"), "a,\r\n");
    const QByteArray other =
        platform::EncodeCp932(QStringLiteral("2024/1/2,10:00,たけやぶやけた,\r\n"), &encoded);
    const QString otherPath = home.file(QStringLiteral("b.csv"));
    WriteFile(otherPath, other);
    form1->Logfile1->trigger();  // the editor stays open while the dialog runs
    QApplication::processEvents();
    // The main menu's way to the dialog is closed while the editor is open, which is why the
    // pop-up menu is used.
    EXPECT_FALSE(form1->Option1->menuAction()->isEnabled());
    dialogs.clear();

    RunDialogFromPopup([&](TForm5& f) {
        ClearBox(f.Edit1);
        Type(f.Edit1, otherPath);
        Confirm(f);
    });
    ASSERT_TRUE(form4->isVisible());
    EXPECT_EQ(form4->text(), QStringLiteral("2024/1/2,10:00,たけやぶやけた,\n"));
    EXPECT_FALSE(form4->isModified());
    EXPECT_EQ(form4->windowTitle(), QStringLiteral("回文ファイル - ") + otherPath);

    // What is added and saved now goes after what the file held.
    TypeIntoEditor(QStringLiteral("追記,"));
    form4->Save1->trigger();
    // Typing starts at the end of the text, so the saved bytes are the file's former bytes
    // followed by the new ones, with no break added.
    EXPECT_EQ(ReadBytes(otherPath),
              other + platform::EncodeCp932(QStringLiteral("追記,"), &encoded));
    EXPECT_EQ(ReadBytes(form1->Options.FileName), ReadBytes(otherPath));
}

// Names are compared with regard to case, so Kaibun.csv and kaibun.csv count as different. The
// answer is No, so the old bytes must remain even on a file system where both names mean one file.
TEST_F(SettingsDialogTest, LetterCaseAloneIsAChange) {
    const QString oldPath = UsePalindromeFile(QStringLiteral("Kaibun.csv"), "a,\r\n");
    TypeIntoEditor(QStringLiteral("追記"));
    dialogs.clear();
    dialogs.setNextAnswer(Answer::No);
    const QString lower = home.file(QStringLiteral("kaibun.csv"));
    RunDialogFromPopup([&](TForm5& f) {
        ClearBox(f.Edit1);
        Type(f.Edit1, lower);
        Confirm(f);
    });
    EXPECT_EQ(form1->Options.FileName, lower);
    EXPECT_EQ(dialogs.texts(), QStringList{kSaveQuestion});
    EXPECT_EQ(form4->text(), QString());
    EXPECT_EQ(ReadBytes(oldPath), QByteArray("a,\r\n"));
}

// The file name decides whether the editor is touched, not the act of confirming: with the name
// unchanged, modified text stays and no question is asked.
TEST_F(SettingsDialogTest, SameNameLeavesTheEditorAlone) {
    const QString path = UsePalindromeFile(QStringLiteral("same.csv"), "a,\r\n");
    TypeIntoEditor(QStringLiteral("追記"));
    const QString text = form4->text();
    dialogs.clear();
    RunDialogFromPopup([](TForm5& f) { Confirm(f); });
    EXPECT_EQ(form1->Options.FileName, path);
    EXPECT_EQ(form4->text(), text);
    EXPECT_TRUE(form4->isModified());
    EXPECT_EQ(dialogs.texts(), QStringList());
}

TEST_F(SettingsDialogTest, FailedSaveOfTheOldFileStopsTheRest) {
    // The old file lies under a plain file: writing it fails.
    WriteFile(home.file(QStringLiteral("plain")), "x");
    // A path below a plain file cannot be created, because "plain" is not a directory.
    const QString oldPath = home.file(QStringLiteral("plain/old.csv"));
    form1->Options.FileName = oldPath;
    TypeIntoEditor(QStringLiteral("大事な行"));
    const QString text = form4->text();
    // A copy of the values, so it keeps the state from before the dialog while form1->Options
    // changes.
    const ui::Options before = form1->Options;
    dialogs.clear();
    dialogs.setNextAnswer(Answer::Yes);

    RunDialogFromPopup([&](TForm5& f) {
        ClearBox(f.LabeledEdit1);
        Type(f.LabeledEdit1, QStringLiteral("○"));
        f.RadioGroup1->item(1)->click();
        ClearBox(f.Edit1);
        Type(f.Edit1, home.file(QStringLiteral("new.csv")));
        f.RadioGroup2->item(0)->click();
        f.AutoFill1->click();
        f.CloseQueryF5->click();
        f.SaveStatusF5->click();
        Confirm(f);
    });

    // The checks show the order in which confirming applies values: letter and input mode, then
    // the file, then the rest. A failed save stops at the file, so the first two are new and the
    // others keep their former values.
    const ui::Options& o = form1->Options;
    EXPECT_EQ(o.BlankLetter, QStringLiteral("○"));  // already in force
    EXPECT_FALSE(o.ImeOn);
    EXPECT_EQ(o.FileName, oldPath);
    EXPECT_EQ(o.Addtop, before.Addtop);
    EXPECT_EQ(o.AutoFill, before.AutoFill);
    EXPECT_EQ(form1->ListBox1->parentWidget(), form1->TabSheet1);
    EXPECT_EQ(o.CloseQuery, before.CloseQuery);
    EXPECT_EQ(o.SaveStatus, before.SaveStatus);
    // The text is still there and marked as modified, so nothing typed is lost with the failed
    // save.
    EXPECT_EQ(form4->text(), text);
    EXPECT_TRUE(form4->isModified());
    // The question comes first, at index 0, and the error second. The count is asserted because
    // at(1) needs both.
    ASSERT_EQ(dialogs.shown().size(), 2u) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs.shown().at(1).kind, ScriptedDialogs::Shown::Error);
}

}  // namespace
}  // namespace miramo::test
