// The main window's input side: start state, the four candidates as the user
// types, clearing, the random-input row, the code page 932 filter, menus,
// context menus, tab order and the status bar.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QtTest/QTest>

#include "candidatebutton.h"
#include "cp932validator.h"
#include "mainwindow_fixture.h"
#include "variantlistmodel.h"

namespace miramo::test {
namespace {

using MainWindowInput = MainWindowTest;

// What the four buttons say while there is no input, in the order of kinds 1 to 4. Tests compare
// with this list to show that no earlier candidate was left behind.
const QStringList kDefaultCaptions = {"奇数句", "反転奇数句", "偶数句", "反転偶数句"};

QStringList Captions(const ui::TForm1& f) {
    return {f.Button1->text(), f.Button2->text(), f.Button3->text(), f.Button4->text()};
}

// Returns which candidates can be chosen (neither disabled nor greyed out).
QList<bool> Enabled(const ui::TForm1& f) {
    // Asks isOffered and not isEnabled, because a greyed-out candidate stays enabled as a widget
    // so that it can take the focus. With isEnabled the duplicates and rule breakers would look
    // choosable.
    return {f.Button1->isOffered(), f.Button2->isOffered(), f.Button3->isOffered(),
            f.Button4->isOffered()};
}

TEST_F(MainWindowInput, StartsEmptyWithTheInputFocused) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ミラモ"));
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    EXPECT_EQ(Captions(*form), kDefaultCaptions);
    EXPECT_EQ(Enabled(*form), QList<bool>({false, false, false, false}));
    EXPECT_FALSE(form->Button5->isEnabled());  // random length 0
    EXPECT_FALSE(form->Button6->isEnabled());
    EXPECT_FALSE(form->Panel2->isEnabled());
    EXPECT_TRUE(IsInactive(form->ListBox0));
    EXPECT_TRUE(IsInactive(form->ListBox1));
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション"));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(form->ListBox1->parentWidget(), form->TabSheet1);
    // The form's own focusWidget is asked, not the application's, so the check holds even when the
    // window is not the active one.
    EXPECT_EQ(form->focusWidget(), form->Edit1);
    for (int kind = 1; kind <= 4; ++kind) {
        // The Tag has to equal the kind the button is looked up by, so that both ways of naming a
        // candidate mean the same button.
        EXPECT_EQ(form->phraseButton(kind)->property("Tag").toInt(), kind);
    }
}

// One typed text with the captions and offered flags it must give, both in kind order: odd,
// reversed odd, even, reversed even. The odd phrase uses the middle letter once and the even one
// doubles it, so たけ gives たけた and たけけた; the reversed pair does the same from けた, giving けたけ and
// けたたけ.
struct CandidateCase {
    const char* typed;
    QStringList captions;
    QList<bool> enabled;
};

TEST_F(MainWindowInput, TypingShowsTheFourCandidates) {
    const CandidateCase cases[] = {
        {"たけ", {"たけた", "けたけ", "たけけた", "けたたけ"}, {true, true, true, true}},
        // The reversed candidates equal the plain ones: duplicates are disabled.
        {"あ", {"あ", "あ", "ああ", "ああ"}, {true, false, true, false}},
        // ん may not begin a phrase; かんんか breaks the pair rule.
        {"んか", {"んかん", "かんか", "んかかん", "かんんか"}, {false, true, false, false}},
        // A full-width space becomes the blank letter in every candidate.
        {"たけ　",
         {"たけ＿けた", "＿けたけ＿", "たけ＿＿けた", "＿けたたけ＿"},
         {true, true, true, true}},
    };
    for (const CandidateCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each row starts from an empty box, so that the text compared below is this row's typing
        // alone.
        form->Clear1Click();
        TypeHalf(QString::fromUtf8(c.typed));
        EXPECT_EQ(form->Edit1->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(Captions(*form), c.captions);
        EXPECT_EQ(Enabled(*form), c.enabled);
        EXPECT_TRUE(form->Panel2->isEnabled());
        EXPECT_TRUE(form->Button6->isEnabled());
        // Typing only offers candidates. The lists stay inactive until one of them is clicked.
        EXPECT_TRUE(IsInactive(form->ListBox0));
        EXPECT_TRUE(IsInactive(form->ListBox1));
    }
}

// ASCII spaces stay in the box as typed but make no candidates, unlike the full-width space in the
// cases above, which turns into ＿. Typing たけ first means that the default captions must have come
// back, not merely never changed.
TEST_F(MainWindowInput, AsciiSpacesAloneAreNoInput) {
    TypeHalf("たけ");
    form->Edit1->clear();
    TypeHalf("   ");
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("   "));
    EXPECT_EQ(Captions(*form), kDefaultCaptions);
    EXPECT_EQ(Enabled(*form), QList<bool>({false, false, false, false}));
    EXPECT_FALSE(form->Panel2->isEnabled());
    EXPECT_FALSE(form->Button6->isEnabled());
}

TEST_F(MainWindowInput, AnEditAfterACandidateClickResetsTheLists) {
    TypeHalf("たけ");
    ClickCandidate(3);
    // Confirms that the click took effect. Without these two asserts the checks after the edit
    // would also pass on a window where nothing had been chosen.
    ASSERT_TRUE(form->Button3->font().bold());
    ASSERT_GT(form->ListBox1Items->rowCount(), 0);
    Type(form->Edit1, "か");
    for (int kind = 1; kind <= 4; ++kind) {
        EXPECT_FALSE(form->phraseButton(kind)->font().bold());
    }
    EXPECT_TRUE(IsInactive(form->ListBox0));
    EXPECT_TRUE(IsInactive(form->ListBox1));
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション"));
    // CurrentKind alone therefore does not tell whether a candidate is chosen: after an edit it
    // still says 3 although no button is bold and the lists are inactive.
    EXPECT_EQ(form->CurrentKind, 3);  // left as it was
}

TEST_F(MainWindowInput, DoubleClickClearsEvenAnEmptyBox) {
    // Cleared from a filled state, and again on the box that is empty by then.
    TypeHalf("たけ");
    ClickCandidate(1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseDClick(form->Edit1, Qt::LeftButton);
        EXPECT_TRUE(form->Edit1->text().isEmpty());
        EXPECT_EQ(Captions(*form), kDefaultCaptions);
        EXPECT_EQ(Enabled(*form), QList<bool>({false, false, false, false}));
        EXPECT_FALSE(form->Button1->font().bold());
        EXPECT_FALSE(form->Panel2->isEnabled());
        EXPECT_TRUE(IsInactive(form->ListBox1));
    }
}

TEST_F(MainWindowInput, ClearInTheBoxMenuEmptiesIt) {
    TypeHalf("たけ");
    // Goes through the menu's action, whereas other tests call Clear1Click directly just to reset
    // the box.
    form->Clear1->trigger();
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    EXPECT_EQ(Captions(*form), kDefaultCaptions);
}

// Every letter that reaches the box is taken or left out with a reason, never lost in
// silence: ゔ, ゕ and ゖ come in as the katakana code page 932 holds, another letter it
// cannot hold is left out and named in the status bar, and a half longer than the
// box takes is refused whole, the box keeping what it held.
TEST_F(MainWindowInput, EveryLetterIsTakenOrLeftOutWithAReason) {
    enum class Way { Typed, Pasted, Committed, Taken };
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const struct {
        const char* what;
        Way way;
        QString offered;
        QString kept;    // the box's text afterwards (it holds たけ before)
        QString notice;  // part of the status bar's text; empty: no notice
    } cases[] = {
        {"vu typed",
         Way::Typed,
         QStringLiteral("ゔぁいおりん"),
         QStringLiteral("たけヴぁいおりん"),
         {}},
        {"vu pasted",
         Way::Pasted,
         QStringLiteral("ゔぁいおりん"),
         QStringLiteral("たけヴぁいおりん"),
         {}},
        {"vu committed",
         Way::Committed,
         QStringLiteral("ゔぁいおりん"),
         QStringLiteral("たけヴぁいおりん"),
         {}},
        {"vu from the search",
         Way::Taken,
         QStringLiteral("ゔぁいおりん"),
         QStringLiteral("ヴぁいおりん"),
         {}},
        {"small ka and ke", Way::Committed, QStringLiteral("ゕゖ"), QStringLiteral("たけヵヶ"), {}},
        {"emoji typed", Way::Typed, QStringLiteral("た") + emoji + "け", QStringLiteral("たけたけ"),
         QStringLiteral("U+1F600")},
        {"euro pasted", Way::Pasted, QStringLiteral("し€ん☺ぶ"), QStringLiteral("たけしんぶ"),
         QStringLiteral("「€」")},
        {"snowman committed", Way::Committed, QStringLiteral("ゔ") + QChar(0x2603),
         QStringLiteral("たけヴ"), QStringLiteral("U+2603")},
        {"snowman from the search", Way::Taken, QStringLiteral("か") + QChar(0x2603),
         QStringLiteral("か"), QStringLiteral("U+2603")},
        {"as long as it goes",
         Way::Pasted,
         QString(ui::kMostHalfLetters - 2, QChar(u'か')),
         QStringLiteral("たけ") + QString(ui::kMostHalfLetters - 2, QChar(u'か')),
         {}},
        {"one letter too long pasted", Way::Pasted, QString(ui::kMostHalfLetters - 1, QChar(u'か')),
         QStringLiteral("たけ"), QStringLiteral("64文字まで")},
        {"too long committed", Way::Committed, QString(100, QChar(u'か')), QStringLiteral("たけ"),
         QStringLiteral("64文字まで")},
        {"too long from the search", Way::Taken, QString(32767, QChar(u'か')),
         QStringLiteral("たけ"), QStringLiteral("32767文字")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->Clear1Click();
        TypeHalf(QStringLiteral("たけ"));
        form->statusBar()->clearMessage();
        form->Edit1->setFocus();
        form->Edit1->end(false);
        switch (c.way) {
            case Way::Typed:
                Type(form->Edit1, c.offered);
                break;
            case Way::Pasted:
                QApplication::clipboard()->setText(c.offered);
                QTest::keyClick(form->Edit1, Qt::Key_V, Qt::ControlModifier);
                break;
            case Way::Committed: {
                QInputMethodEvent commit;
                commit.setCommitString(c.offered);
                QApplication::sendEvent(form->Edit1, &commit);
                break;
            }
            case Way::Taken:
                form->takeHalf(c.offered);
                break;
        }
        EXPECT_EQ(form->Edit1->text(), c.kept);
        const QString status = form->statusBar()->currentMessage();
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(status.isEmpty()) << status.toStdString();
        } else {
            EXPECT_TRUE(status.contains(c.notice)) << status.toStdString();
        }
    }
    // The half counts as the candidates are made from it: each full-width space is a
    // blank letter, two letters long here, and the spaces at the ends do not count.
    form->Options.BlankLetter = QStringLiteral("＿＿");
    form->Clear1Click();
    QApplication::clipboard()->setText(QString(33, QChar(0x3000)));
    QTest::keyClick(form->Edit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QStringLiteral("66文字")))
        << form->statusBar()->currentMessage().toStdString();
    QApplication::clipboard()->setText(QString(32, QChar(0x3000)) + QString(100, QChar(' ')));
    QTest::keyClick(form->Edit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->Edit1->text().size(), 132);
    EXPECT_EQ(form->Button3->text().size(), 128);
    form->Options.BlankLetter = QStringLiteral("＿");

    // The candidates follow the katakana the box took.
    form->Clear1Click();
    Type(form->Edit1, QStringLiteral("ゔぁ"));
    EXPECT_EQ(form->Button1->text(), QStringLiteral("ヴぁヴ"));
    EXPECT_EQ(form->Button3->text(), QStringLiteral("ヴぁあヴ"));
}

TEST_F(MainWindowInput, TheSpinnerEnablesOmakase) {
    ASSERT_EQ(form->UpDown1->value(), 0);
    ASSERT_FALSE(form->Button5->isEnabled());
    QTest::keyClick(form->UpDown1, Qt::Key_Up);
    EXPECT_EQ(form->UpDown1->value(), 1);
    EXPECT_TRUE(form->Button5->isEnabled());
    // The option has to follow the spinner at once, not only when the button is pressed.
    EXPECT_EQ(form->Options.RandomLength, 1);
    QTest::keyClick(form->UpDown1, Qt::Key_Down);
    EXPECT_EQ(form->UpDown1->value(), 0);
    EXPECT_FALSE(form->Button5->isEnabled());
    // The spinner stops at 0 and 9.
    QTest::keyClick(form->UpDown1, Qt::Key_Down);
    EXPECT_EQ(form->UpDown1->value(), 0);
    // Twelve steps from 0 are more than the nine there are. Ending on 9 shows that the spinner
    // stops; one that wrapped around from 9 to 0 would end on 2.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(form->UpDown1, Qt::Key_Up);
    }
    EXPECT_EQ(form->UpDown1->value(), 9);
}

TEST_F(MainWindowInput, OmakaseFillsTheBoxWithBasicHiragana) {
    // The plain letters only, with を and ん but without voiced or small ones. The result is random,
    // so the test checks its length and that its letters belong to this set, never a particular
    // text.
    const QString alphabet = QStringLiteral(
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわを"
        "ん");
    // Five steps up from 0 ask for five letters.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(form->UpDown1, Qt::Key_Up);
    }
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    const QString text = form->Edit1->text();
    ASSERT_EQ(text.size(), 5);
    for (const QChar c : text) {
        EXPECT_TRUE(alphabet.contains(c)) << QString(c).toStdString();
    }
    EXPECT_TRUE(form->Button6->isEnabled());
    // The odd phrase starts with the input itself, so its first five letters must be the new text.
    // This shows that the candidates were rebuilt after the box was filled by the program and not
    // by typing.
    EXPECT_EQ(form->Button1->text().left(5), text);
}

// Four equal letters have only one order, so shuffling leaves the text as it was. No edit has
// happened then, and the chosen candidate and its variations must survive, whereas a real change
// resets them.
TEST_F(MainWindowInput, KakimazeOfLikeLettersChangesNothing) {
    TypeHalf("ああああ");
    ClickCandidate(1);
    const int items = form->ListBox1Items->rowCount();
    ASSERT_GT(items, 0);
    QTest::mouseClick(form->Button6, Qt::LeftButton);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("ああああ"));
    EXPECT_TRUE(form->Button1->font().bold());
    EXPECT_EQ(form->ListBox1Items->rowCount(), items);
    EXPECT_TRUE(IsActive(form->ListBox1));
}

// Nothing is claimed about the new order. Both texts are sorted before they are compared, so a
// lost, doubled or foreign letter shows up and the random order does not matter.
TEST_F(MainWindowInput, KakimazeKeepsTheLetters) {
    TypeHalf("たけやぶ");
    QTest::mouseClick(form->Button6, Qt::LeftButton);
    QString shuffled = form->Edit1->text();
    QString original = QStringLiteral("たけやぶ");
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(shuffled, original);
}

// Returns the captions of a menu's items, "-" for a separator, sub-menus in brackets.
QStringList Outline(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            out << "-";
        } else if (a->menu() != nullptr) {
            // The call to itself nests the brackets, so a menu S holding A and a sub-menu T with B
            // and C gives "A" and "T[B|C]" as its two entries.
            out << a->text() + "[" + Outline(a->menu()).join("|") + "]";
        } else {
            out << a->text();
        }
    }
    return out;
}

TEST_F(MainWindowInput, MenusHoldTheirItemsInOrder) {
    QStringList bar;
    for (QAction* a : form->menuBar()->actions()) {
        // Assumes that each entry of the bar opens a menu, since Outline uses the pointer without
        // a check.
        bar << a->text() + "[" + Outline(a->menu()).join("|") + "]";
    }
    // The whole outline is compared at once, so an item that is added, lost, moved or renamed
    // fails the test, and so does a changed shortcut letter after the &.
    EXPECT_EQ(bar,
              QStringList({
                  "ファイル(&F)[ショートカット(&S)[デスクトップ登録(&D)|スタートアップ登録(&S)|"
                  "スタートメニュー登録(&M)]|最小化(&N)|終了(&X)]",
                  "オプション(&O)[オプション設定(&S)|記録に漢字の書き方も入れる(&W)|-|"
                  "回文ファイルを編集(&E)]",
                  "支援ツール（&T)[トマト作り(&T)|今朝酒作り(&K)|回文さがし(&P)]",
                  "ヘルプ(&H)[ヘルプ(&H)|バージョン情報(&V)|-|ホームページ表示(&S)]",
              }));
    EXPECT_EQ(
        Outline(form->PopupMenu1),
        QStringList({"オプション設定(&S)", "回文ファイルを編集(&E)", "-",
                     "支援ツール(&T)[トマト作り(&T)|今朝酒作り(&K)]",
                     "ヘルプ(&H)[ヘルプ表示(&H)|バージョン情報(&A)|-|ホームページ表示(&S)]", "-",
                     "ショートカット(&L)[デスクトップ登録(&D)|スタートアップ登録(&S)|"
                     "スタートメニュー登録(&M)]",
                     "最小化(&N)", "終了(&X)"}));
    EXPECT_EQ(Outline(form->PopupMenu2), QStringList({"クリア(&C)", "-", "終了(&X)"}));

    // ShortCut1 is a menu and not an action, so its hint is read from the action that stands for
    // it in the parent menu.
    const struct {
        QAction* item;
        const char* tip;
    } tips[] = {
        {form->ShortCut1->menuAction(), "ショートカットを作ります"},
        {form->DeskTop1, "画面上にショートカットを作ります"},
        {form->StartUp1, "自動起動用のショートカットを作ります"},
        {form->Menu1, ""},
        {form->Exit1, "ミラモを終了します"},
        {form->Logfile1, "蓄積ファイルを編集します"},
        {form->Help2, "ヘルプを表示します"},
        {form->About1, "バージョン情報を表示します"},
        {form->Site1, ""},
        {form->Edit2, ""},
    };
    for (const auto& t : tips) {
        EXPECT_EQ(t.item->statusTip(), QString::fromUtf8(t.tip)) << t.item->text().toStdString();
    }
}

TEST_F(MainWindowInput, ExitClosesTheWindow) {
    const QList<QAction*> exits = {form->Exit1, form->Exit2, form->Exit11};
    for (QAction* exit : exits) {
        SCOPED_TRACE(exit->text().toStdString());
        // Brings the window back after the previous item closed it. Closing only hides it, since
        // the program still owns the form, so the same pointer serves all rounds.
        form->show();
        ASSERT_TRUE(form->isVisible());
        exit->trigger();
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(MainWindowInput, MinimiseTakesEveryVisibleWindowDown) {
    // Has no parent, so it is a window of its own; minimising has to reach it although it does not
    // belong to the form.
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Never shown, so the command must pass it over: it may neither appear nor be marked as
    // minimised.
    QWidget hidden;
    form->IconaizeP1->trigger();
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(other.isMinimized());
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_FALSE(hidden.isMinimized());
}

TEST_F(MainWindowInput, ContextMenusBelongToTheirControls) {
    struct Case {
        const char* what;
        QWidget* target;
        QMenu* menu;
        QPoint at = {};  // in target; its centre when null
    };
    // The click is sent to the window and not to the control, so that Qt looks for the receiver as
    // it does for a real mouse. A disabled control takes no mouse events itself, and the test is
    // about where the request ends up then.
    const auto rightClick = [this](QWidget* target, QPoint at = {}) {
        // A null point means the centre. QPoint(0, 0) is null as well, so the very corner of a
        // control cannot be asked for.
        at = target->mapTo(form, at.isNull() ? target->rect().center() : at);
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, at);
    };
    // An open popup would take the next click for itself, so both menus are closed and pending
    // events handled before each case.
    const auto hideMenus = [this] {
        form->PopupMenu1->hide();
        form->PopupMenu2->hide();
        QApplication::processEvents();
    };
    // At start the candidates and the whole variation side are disabled.
    const Case atStart[] = {
        {"disabled candidate", form->Button1, form->PopupMenu1},
        {"disabled list", form->ListBox1->viewport(), form->PopupMenu1},
        {"group box's margin", form->GroupBox2, form->PopupMenu1, QPoint(3, 40)},
        {"status bar", form->StatusPanel1, form->PopupMenu1},
        {"input box", form->Edit1, form->PopupMenu2},
    };
    for (const Case& c : atStart) {
        SCOPED_TRACE(c.what);
        hideMenus();
        rightClick(c.target, c.at);
        EXPECT_TRUE(c.menu->isVisible());
        // The other menu has to stay closed, which catches a request that is answered both by the
        // control and by the window around it.
        EXPECT_FALSE(
            (c.menu == form->PopupMenu1 ? form->PopupMenu2 : form->PopupMenu1)->isVisible());
    }
    hideMenus();
    TypeHalf("たけ");
    rightClick(form->Button1);
    EXPECT_TRUE(form->PopupMenu1->isVisible()) << "enabled candidate";
    hideMenus();
}

TEST_F(MainWindowInput, TabWalksInputRowCandidatesThenLists) {
    // Focus moves by Tab are only dependable in the active window, so the test waits for that
    // first.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form->UpDown1, Qt::Key_Up);  // enables おまかせ
    form->Edit1->setFocus();
    TypeHalf("たけ");
    // The stops after Edit1, in order. Button5 is among them only because the spinner now stands
    // at 1; Tab skips disabled widgets.
    const QList<QWidget*> expected = {
        form->UpDown1, form->Button5, form->Button6, form->Button1,
        form->Button2, form->Button3, form->Button4, form->PageControl1->tabBar()};
    for (QWidget* next : expected) {
        // The key goes to whatever has the focus now, not to the expected widget, so the walk
        // follows the real chain from one stop to the next.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // The spinner takes the focus in its number field.
        if (focused != nullptr && focused->parentWidget() == form->UpDown1) {
            focused = form->UpDown1;
        }
        EXPECT_EQ(focused, next) << (focused ? focused->metaObject()->className() : "none");
    }
}

TEST_F(MainWindowInput, StatusBarShowsTheClockAndTheFile) {
    // Only the shape is fixed, because the time is not known beforehand. The part in brackets may
    // be any text that is not empty.
    const QRegularExpression clock(QStringLiteral(R"(^\d{4}/\d{2}/\d{2}\(.+\) \d{2}:\d{2}$)"));
    EXPECT_TRUE(clock.match(form->StatusPanel0->text()).hasMatch())
        << form->StatusPanel0->text().toStdString();
    EXPECT_EQ(form->StatusPanel1->toolTip(), form->Options.FileName);
    EXPECT_FALSE(form->Options.FileName.isEmpty());
    EXPECT_EQ(form->StatusPanel0->width(), 128);
    EXPECT_EQ(form->StatusPanel1->width(), 300);
    EXPECT_EQ(form->StatusBar1->toolTip(),
              QStringLiteral("現在の日時と回文ファイル名を表示しています"));

    // A new file shows at the next tick.
    form->Options.FileName = QStringLiteral("/tmp/other.csv");
    // Calls the timer's handler directly instead of waiting out the interval of 5000 ms.
    form->Timer1Timer();
    EXPECT_EQ(form->StatusPanel1->text(), QStringLiteral("/tmp/other.csv"));
    EXPECT_EQ(form->StatusPanel1->toolTip(), QStringLiteral("/tmp/other.csv"));
    EXPECT_EQ(form->Timer1->interval(), 5000);
    EXPECT_TRUE(form->Timer1->isActive());

    // The progress bar lies hidden over the clock's panel.
    EXPECT_EQ(form->ProgressBar1->parentWidget(), form->StatusBar1);
    EXPECT_FALSE(form->ProgressBar1->isVisible());
    // The bar leaves two pixels free at either side: the panel is 128 wide, so the bar is 124 wide
    // and starts 2 to the right of the panel's edge.
    EXPECT_EQ(form->ProgressBar1->width(), form->StatusPanel0->width() - 4);
    EXPECT_EQ(form->ProgressBar1->x(), form->StatusPanel0->x() + 2);
}

// A greyed-out candidate says which rule it breaks, or which candidate it repeats,
// and still takes the focus so that the keyboard reaches the reason; it cannot be chosen.
TEST_F(MainWindowInput, GreyedCandidatesSayWhyAndTakeTheFocus) {
    // For んか, the first and third candidates begin with ん, and the fourth, かんんか, has its pair at
    // letters 2 and 3, so its tip names letter 2. The second, かんか, breaks no rule and keeps its
    // ordinary tip. For あ, each reversed phrase equals the plain one and names it.
    const struct {
        QString typed;
        QStringList tips;
    } cases[] = {
        {QStringLiteral("んか"),
         {QStringLiteral("「ん」は先頭に置けません（1文字目）"),
          QStringLiteral("反転奇数句を作ります"),
          QStringLiteral("「ん」は先頭に置けません（1文字目）"),
          QStringLiteral("「んん」と続けられません（2文字目から）")}},
        {QStringLiteral("あ"),
         {QStringLiteral("奇数句を作ります"), QStringLiteral("「奇数句」と同じ回文です"),
          QStringLiteral("偶数句を作ります"), QStringLiteral("「偶数句」と同じ回文です")}},
    };
    for (const auto& c : cases) {
        form->Clear1Click();
        TypeHalf(c.typed);
        for (int kind = 1; kind <= 4; ++kind) {
            ui::CandidateButton* button = form->phraseButton(kind);
            SCOPED_TRACE(button->text().toStdString());
            // Kinds count from 1, the list from 0.
            EXPECT_EQ(button->toolTip(), c.tips[kind - 1]);
            EXPECT_TRUE(button->isEnabled()) << "greyed, not disabled: it keeps the focus";
            EXPECT_NE(button->focusPolicy(), Qt::NoFocus);
        }
    }
    // The keyboard reaches a greyed-out candidate; neither Space nor a click chooses it.
    ui::CandidateButton* greyed = form->Button2;
    ASSERT_FALSE(greyed->isOffered());
    const auto caption = [](const QWidget* w, QPalette::ColorGroup group) {
        return w->palette().color(group, QPalette::ButtonText);
    };
    // Grey is recognised by the normal caption colour being the same as the disabled one. The next
    // line checks on an offered button that the two colours differ at all; otherwise this
    // comparison would prove nothing.
    EXPECT_EQ(caption(greyed, QPalette::Active), caption(greyed, QPalette::Disabled));
    EXPECT_NE(caption(form->Button1, QPalette::Active), caption(form->Button1, QPalette::Disabled));
    greyed->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(greyed->hasFocus());
    QTest::keyClick(greyed, Qt::Key_Space);
    ClickCandidate(2);
    // No candidate was chosen earlier in this test, so the value is still 0. A 2 here would mean
    // that the key or the click got through.
    EXPECT_EQ(form->CurrentKind, 0);
    EXPECT_FALSE(greyed->font().bold());
    // An empty input disables the buttons again, with their own tips.
    form->Clear1Click();
    EXPECT_FALSE(form->Button1->isEnabled());
    EXPECT_EQ(form->Button1->toolTip(), QStringLiteral("奇数句を作ります"));
}

// Tab onto a greyed-out candidate shows its reason at the button and in the status
// bar, and leaves it there after the key comes up (the release of a key hides tips).
TEST_F(MainWindowInput, TabOntoAGreyedCandidateShowsItsReason) {
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TypeHalf(QStringLiteral("あ"));  // 反転奇数句 and 反転偶数句 repeat the others
    const QString reason = QStringLiteral("「奇数句」と同じ回文です");
    ASSERT_EQ(form->Button2->reason(), reason);
    // As a user's key arrives: the press moves the focus, the release reaches the
    // widget that has it then.
    const auto tab = [] {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    };
    form->Button1->setFocus(Qt::OtherFocusReason);
    tab();
    ASSERT_EQ(QApplication::focusWidget(), form->Button2);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), reason);
    EXPECT_EQ(form->statusBar()->currentMessage(), reason);
    // On to an offered candidate: the reason goes.
    tab();
    ASSERT_EQ(QApplication::focusWidget(), form->Button3);
    EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
    // Back with Shift+Tab: the reason again.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), form->Button2);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), reason);
}

// Under the mouse an offered candidate lights up as buttons do; a greyed-out one
// looks the same as away from it.
TEST_F(MainWindowInput, AGreyedCandidateStaysGreyUnderTheMouse) {
    TypeHalf(QStringLiteral("んか"));
    const struct {
        ui::CandidateButton* button;
        bool changes;
    } cases[] = {
        {form->Button1, false},  // んかん: greyed out
        {form->Button2, true},   // かんか: offered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        // The flag serves twice: a candidate that is offered must also be the one that changes its
        // look.
        ASSERT_EQ(c.button->isOffered(), c.changes);
        ASSERT_TRUE(c.button->testAttribute(Qt::WA_Hover)) << "the style draws no hover at all";
        const QImage away = c.button->grab().toImage();
        // Sets by hand the flag that Qt keeps for the widget under the pointer, so the two
        // pictures differ only in hover and no real mouse position matters. It is cleared again
        // after the second picture.
        c.button->setAttribute(Qt::WA_UnderMouse, true);
        const QImage under = c.button->grab().toImage();
        c.button->setAttribute(Qt::WA_UnderMouse, false);
        EXPECT_EQ(away != under, c.changes);
    }
}

// A path too long for its panel loses its middle; the tooltip gives it whole.
TEST_F(MainWindowInput, StatusBarElidesALongPathInTheMiddle) {
    // Forty wide characters make the path far wider than the panel's 300 pixels, while the
    // beginning and the file name stay easy to recognise in the shortened text.
    const QString path = QStringLiteral("/home/hanako/ドキュメント/") + QString(40, QChar(u'長')) +
                         QStringLiteral("/回文の記録.csv");
    form->Options.FileName = path;
    form->Timer1Timer();
    const QString shown = form->StatusPanel1->text();
    EXPECT_NE(shown, path);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("記録.csv"))) << shown.toStdString();
    // U+2026 is the single ellipsis character that stands for the part left out.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // Measured with the panel's own font and against the area inside its frame, so the shortened
    // text really fits where it is drawn.
    EXPECT_LE(form->StatusPanel1->fontMetrics().horizontalAdvance(shown),
              form->StatusPanel1->contentsRect().width());
    EXPECT_EQ(form->StatusPanel1->toolTip(), path);
}

// At the narrowest the window goes, every button shows its whole caption.
TEST_F(MainWindowInput, NoCaptionIsCutAtTheMinimumWidth) {
    form->resize(form->minimumSizeHint().width(), form->height());
    // Asking for one pixel makes the window stop at the minimum it really enforces, which might be
    // narrower than its hint.
    form->resize(1, form->height());
    QApplication::processEvents();
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
        // A button hidden inside the form has an empty visible region and would fail the check
        // below for no good reason.
        if (!button->isVisibleTo(form)) {
            continue;
        }
        // The & only marks the shortcut letter and is not drawn, so it must not count towards the
        // width.
        const QString caption = button->text().remove(QLatin1Char('&'));
        SCOPED_TRACE(caption.toStdString());
        // Equal rectangles mean that neither a parent nor the window's edge cuts off a part of the
        // button.
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect());
        // The caption has to fit with at least 8 pixels to spare.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(caption) + 8, button->width());
    }
}

TEST_F(MainWindowInput, CandidatesWidenWithTheWindow) {
    const int before = form->Button1->width();
    form->resize(form->width() + 200, form->height());
    QApplication::processEvents();
    EXPECT_GT(form->Button1->width(), before + 50);
    // Both columns grew, the left one by about 55 %.
    EXPECT_NEAR(form->Panel1->width() * 45.0 / (form->Panel2->width() * 55.0), 1.0, 0.1);
}

}  // namespace
}  // namespace miramo::test
