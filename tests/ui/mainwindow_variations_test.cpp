// The variation side: candidate clicks, the blank and voicing lists, taking a
// filling, page changes, and actions that arrive while a long expansion runs.

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>

#include "engine.h"
#include "mainwindow_fixture.h"
#include "variantlistmodel.h"

namespace miramo::test {
namespace {

using MainWindowVariations = MainWindowTest;

// Returns what the engine delivers for the voicing variants of phrase, in order.
QStringList Voicing(const QString& phrase) {
    // The expected rows come from the engine itself, so tests that compare with this list check
    // what the window shows and in which order, not whether the engine's variants are right.
    QStringList out;
    engine::ExpandVoicing(phrase.toStdU16String(),
                          [&out](const engine::Text& t) { out << QString::fromStdU16String(t); },
                          {});
    return out;
}

// Returns the fillings of the blank in phrase, in code-unit order.
QStringList SortedFillings(const QString& phrase, const QString& blank) {
    QStringList out;
    engine::ExpandBlank(phrase.toStdU16String(), blank.toStdU16String(),
                        [&out](const engine::Text& t) { out << QString::fromStdU16String(t); }, {});
    // The engine's order of delivery is dropped here, because the blank list is expected in sorted
    // order. QString compares by code unit, without regard to the locale.
    std::sort(out.begin(), out.end());
    return out;
}

// Runs action once, at the first round of events after ListBox1 first grows,
// which is inside the running expansion. Returns a flag that tells whether it ran.
std::shared_ptr<bool> OnFirstBatch(ui::TForm1& form, std::function<void()> action) {
    // The flag is shared because the caller reads it after this function has returned, and the
    // timer's lambda writes it later still.
    auto ran = std::make_shared<bool>(false);
    // The handle lives on the heap because the lambda must hold it before connect() has returned
    // the value to store in it.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(form.ListBox1Items, &QAbstractItemModel::rowsInserted, &form,
                                   [ran, connection, action = std::move(action), &form] {
                                       // The first batch cuts the connection, so the later batches
                                       // of the same expansion, or of one that the action starts,
                                       // do not run the action again.
                                       QObject::disconnect(*connection);
                                       // The zero timer puts the action off until events are next
                                       // processed. Run directly, it would change the model from
                                       // inside its own rowsInserted signal.
                                       QTimer::singleShot(0, &form, [ran, action] {
                                           *ran = true;
                                           // The flag is set before this call, since the action
                                           // may itself run a whole second expansion before it
                                           // returns.
                                           action();
                                       });
                                   });
    // Still false at this point. Call this before the click that starts the expansion, and check
    // the flag once that click has returned.
    return ran;
}

// The full-width space typed third stands for the blank and appears as ＿ in the candidates.
// Button1 uses it once as the middle letter (たけ＿けた), Button3 doubles it (たけ＿＿けた).
TEST_F(MainWindowVariations, BlankCandidateListsItsFillingsThenTheirVoicing) {
    TypeHalf("たけ　");
    ASSERT_EQ(form->Button1->text(), QStringLiteral("たけ＿けた"));
    ClickCandidate(1);

    const QStringList fillings = SortedFillings("たけ＿けた", "＿");
    ASSERT_EQ(fillings.size(), 72);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet0);
    EXPECT_EQ(List0(), fillings);
    // The blank list opens with nothing selected, so no filling is taken until the user chooses
    // one.
    EXPECT_TRUE(form->ListBox0->selectedItems().isEmpty());
    EXPECT_TRUE(IsActive(form->ListBox0));
    EXPECT_TRUE(IsInactive(form->ListBox1));
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション 72件"));
    EXPECT_TRUE(form->Button1->font().bold());
    EXPECT_EQ(form->CurrentKind, 1);
    EXPECT_EQ(form->CurrentPhrase, QStringLiteral("たけ＿けた"));

    const int row = 10;
    const QString filling = fillings[row];
    // Taking a filling does three things checked below: it replaces the candidate on the button,
    // turns to the voicing page and expands the filling there.
    DoubleClickRow(form->ListBox0, row);

    EXPECT_EQ(form->Button1->text(), filling);
    EXPECT_TRUE(form->Button1->font().bold());
    EXPECT_EQ(form->CurrentPhrase, filling);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    const QStringList variants = Voicing(filling);
    EXPECT_EQ(List1(), variants);
    EXPECT_EQ(form->GroupBox3->title(), ui::TForm1::countCaption(variants.size()));
    EXPECT_EQ(Selected1(), filling);
    EXPECT_TRUE(IsActive(form->ListBox1));
    EXPECT_EQ(List0(), fillings);  // the blank list stays for another choice
    // The other candidates keep their blank letter.
    EXPECT_EQ(form->Button3->text(), QStringLiteral("たけ＿＿けた"));
}

// One candidate and what the voicing list should do with it. A negative items value leaves the
// count unchecked against a fixed number; the rows are still compared with the engine's.
struct SelectionCase {
    const char* typed;
    const char* phrase;  // Button1's candidate
    int items;
    int selectedRow;  // -1: nothing selected
};

TEST_F(MainWindowVariations, VoicingListSelectsTheCandidateWhenPresent) {
    // しんぶんし has 12 variants: し or じ at both ends and ふ, ぶ or ぷ in the middle, 2 × 3 × 2. Row 0 has
    // all plain forms and row 1 voices one end, so the candidate, with ぶ and both ends plain,
    // comes at row 2.
    const SelectionCase cases[] = {
        {"しんぶ", "しんぶんし", 12, 2},
        // Every variant is hiragana, so a katakana candidate finds none.
        {"タケ", "タケた", -1, -1},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The cases share one window, so the input of the case before is cleared first; otherwise
        // the new letters would be added to it.
        form->Clear1Click();
        TypeHalf(QString::fromUtf8(c.typed));
        ASSERT_EQ(form->Button1->text(), QString::fromUtf8(c.phrase));
        ClickCandidate(1);
        const QStringList variants = Voicing(QString::fromUtf8(c.phrase));
        if (c.items >= 0) {
            EXPECT_EQ(variants.size(), c.items);
        }
        EXPECT_EQ(List1(), variants);
        EXPECT_EQ(form->GroupBox3->title(), ui::TForm1::countCaption(variants.size()));
        EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
        EXPECT_TRUE(IsInactive(form->ListBox0));
        // The selection is read from the selection model and not from the current index, because a
        // view can have a current row while nothing is selected.
        const QModelIndexList selected = form->ListBox1->selectionModel()->selectedRows();
        if (c.selectedRow < 0) {
            EXPECT_TRUE(selected.isEmpty());
        } else {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.first().row(), c.selectedRow);
            EXPECT_EQ(Selected1(), QString::fromUtf8(c.phrase));
        }
        // The focus is on the page control's tabs.
        EXPECT_EQ(form->focusWidget(), form->PageControl1->tabBar());
    }
}

TEST_F(MainWindowVariations, WithoutAutoFillTheVoicingListStandsAlone) {
    form->Options.AutoFill = false;
    // Writing the option's field moves nothing by itself; this call puts ListBox1 where the new
    // value wants it, directly in the group box or on its page.
    form->placeListBox1();
    EXPECT_EQ(form->ListBox1->parentWidget(), form->GroupBox3);
    EXPECT_FALSE(form->PageControl1->isVisible());

    TypeHalf("たけ　");
    ClickCandidate(1);
    // With AutoFill off the blank is not filled in. The phrase goes to the voicing expansion as it
    // stands, ＿ included.
    const QStringList variants = Voicing("たけ＿けた");
    ASSERT_FALSE(variants.isEmpty());
    EXPECT_EQ(List1(), variants);
    for (const QString& v : variants) {
        // Index 2 is the blank's place in たけ＿けた. Voicing changes only the letters around it.
        EXPECT_EQ(v.mid(2, 1), QStringLiteral("＿")) << v.toStdString();
    }
    EXPECT_TRUE(form->ListBox1->isVisible());
    EXPECT_TRUE(IsInactive(form->ListBox0));
    EXPECT_EQ(form->GroupBox3->title(), ui::TForm1::countCaption(variants.size()));

    // Back on: the list returns to its page.
    form->Options.AutoFill = true;
    form->placeListBox1();
    EXPECT_EQ(form->ListBox1->parentWidget(), form->TabSheet1);
    EXPECT_TRUE(form->PageControl1->isVisible());
}

TEST_F(MainWindowVariations, EnterInTheBlankListTakesOnlyASelectedFilling) {
    TypeHalf("たけ　");
    ClickCandidate(1);
    ASSERT_EQ(form->ListBox0->count(), 72);

    form->ListBox0->setFocus();
    // No row is selected yet, so Enter must leave the button, the page and the empty voicing list
    // as they were.
    QTest::keyClick(form->ListBox0, Qt::Key_Return);
    EXPECT_EQ(form->Button1->text(), QStringLiteral("たけ＿けた"));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet0);
    EXPECT_TRUE(IsInactive(form->ListBox1));

    ClickRow(form->ListBox0, 5);
    const QString filling = form->ListBox0->item(5)->text();
    // The same key now takes row 5, with the same result as a double click on it.
    QTest::keyClick(form->ListBox0, Qt::Key_Return);
    EXPECT_EQ(form->Button1->text(), filling);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(List1(), Voicing(filling));
    EXPECT_EQ(Selected1(), filling);
}

// The lists and the bold font belong to one candidate at a time. The second click must clear
// Button1's mark and leave none of the rows of its variants behind.
TEST_F(MainWindowVariations, ASecondCandidateReplacesTheFirst) {
    TypeHalf("たけ");
    ClickCandidate(1);
    ClickCandidate(3);
    EXPECT_FALSE(form->Button1->font().bold());
    EXPECT_TRUE(form->Button3->font().bold());
    EXPECT_EQ(form->CurrentKind, 3);
    EXPECT_EQ(List1(), Voicing("たけけた"));
}

TEST_F(MainWindowVariations, PageChangesByTheUserShowThatListsCount) {
    TypeHalf("たけ");
    // No candidate clicked yet: the blank list's page counts nothing.
    QTabBar* tabs = form->PageControl1->tabBar();
    // Turning to a page writes that list's count into the caption even when it is zero. After
    // typing alone the caption has no number.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション 0件"));

    ClickCandidate(3);
    const int items = form->ListBox1Items->rowCount();
    // The arrow keys below work for a user only because a candidate click leaves the focus on the
    // tabs. keyClick sends its events straight to the widget, so the focus is checked on its own.
    ASSERT_EQ(form->focusWidget(), tabs);
    QTest::keyClick(tabs, Qt::Key_Left);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    // たけけた has no blank, so the click filled only the voicing list and this page still counts
    // zero.
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション 0件"));
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_EQ(form->GroupBox3->title(), ui::TForm1::countCaption(items));
}

TEST_F(MainWindowVariations, LongListGrowsInBatches) {
    TypeHalf("はひふへほは");
    // The spy has to be in place before the click, because the whole expansion runs inside it.
    QSignalSpy inserted(form->ListBox1Items, &QAbstractItemModel::rowsInserted);
    ClickCandidate(3);
    // Twelve letters with three forms each give 3^12 = 531441 variants.
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション 531441件"));
    ASSERT_GE(inserted.count(), 1);
    // Consecutive batches, each appended after the last.
    int next = 0;
    // The signal's arguments are the parent, the first row and the last row, inclusive. A batch of
    // rows 0 to 99 would make next 100, which the following batch must start at; a gap or an
    // overlap fails.
    for (const QList<QVariant>& batch : inserted) {
        EXPECT_EQ(batch.at(1).toInt(), next);
        next = batch.at(2).toInt() + 1;
    }
    EXPECT_EQ(next, 531441);
    // Fewer than 2000 batches for 531441 rows means more than 265 rows in a batch on average.
    EXPECT_LT(inserted.count(), 2000);  // far fewer batches than items
}

TEST_F(MainWindowVariations, ACandidateFarDownALongListIsSelectedAndScrolledTo) {
    // Every letter in its last voicing form: the candidate comes near the end.
    TypeHalf("ぱぴぷぺぽぱ");
    // The phrase is read from the button before the click, to be compared with the row that the
    // list selects.
    const QString phrase = form->Button3->text();
    ClickCandidate(3);
    ASSERT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション 531441件"));
    const QModelIndex current = form->ListBox1->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_GT(current.row(), 500000);
    EXPECT_EQ(current.data().toString(), phrase);
    EXPECT_EQ(Selected1(), phrase);
    // The view lays a long list out over a few rounds of events, then shows the row.
    EXPECT_TRUE(QTest::qWaitFor(
        [this, &current] {
            // Only the middle of the row has to be inside the viewport, so a row cut slightly at
            // an edge still counts as shown.
            return form->ListBox1->viewport()->rect().contains(
                form->ListBox1->visualRect(current).center());
        },
        5000));
}

TEST_F(MainWindowVariations, ANewerCandidateClickEndsTheRunningExpansion) {
    TypeHalf("はひふへほは");
    const QString second = form->Button1->text();
    // The second click runs nested, inside the event processing of the first one's expansion. When
    // the outer click returns, both have ended, and the checks below see the final state.
    auto ran = OnFirstBatch(*form, [this] { ClickCandidate(1); });
    ClickCandidate(3);
    ASSERT_TRUE(*ran) << "the second click did not arrive during the first expansion";

    const QStringList variants = Voicing(second);
    // An exact comparison: rows left from the first candidate, or added by its expansion after the
    // second click, would make the lists differ.
    EXPECT_EQ(List1(), variants);
    EXPECT_EQ(form->GroupBox3->title(), ui::TForm1::countCaption(variants.size()));
    EXPECT_EQ(Selected1(), second);
    EXPECT_TRUE(form->Button1->font().bold());
    EXPECT_FALSE(form->Button3->font().bold());
    EXPECT_EQ(form->CurrentKind, 1);
    EXPECT_EQ(form->CurrentPhrase, second);
}

// Esc while a list is being made stops it there: the rows made so far stay, the
// caption gives them against the whole, and the status bar says so. The next click
// lists in full again, and Esc with no list being made changes nothing.
TEST_F(MainWindowVariations, EscStopsTheListBeingMadeAndKeepsWhatItHolds) {
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TypeHalf(QStringLiteral("はひふへほは"));
    const auto escape = [this] {
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                               : static_cast<QWidget*>(form),
                        Qt::Key_Escape);
    };
    auto ran = OnFirstBatch(*form, escape);
    ClickCandidate(3);
    ASSERT_TRUE(*ran);
    const int rows = form->ListBox1Items->rowCount();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 531441);
    EXPECT_EQ(form->ListBox1Items->pendingCount(), 0) << "every row made is shown";
    EXPECT_EQ(form->GroupBox3->title(),
              ui::TForm1::partCaption(rows, QStringLiteral("531441"), false));
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QStringLiteral("止めました")))
        << form->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(IsActive(form->ListBox1));
    EXPECT_TRUE(dialogs.texts().isEmpty());

    ClickCandidate(3);
    EXPECT_EQ(form->ListBox1Items->rowCount(), 531441);
    escape();
    EXPECT_EQ(form->ListBox1Items->rowCount(), 531441);
    EXPECT_EQ(form->GroupBox3->title(), ui::TForm1::countCaption(531441));
}

TEST_F(MainWindowVariations, AFillingTakenDuringAnExpansionEndsIt) {
    TypeHalf("はひふへほは　");
    const QString phrase = QStringLiteral("はひふへほは＿はほへふひは");
    ASSERT_EQ(form->Button1->text(), phrase);
    ClickCandidate(1);
    // A copy of the blank list, taken before any filling is chosen. It names the second filling
    // later and shows at the end that the list did not change.
    const QStringList fillings = List0();
    ASSERT_GE(fillings.size(), 2);

    // The first filling's long list is growing when the user goes back to the
    // blank page and takes the second filling.
    auto ran = OnFirstBatch(*form, [this] {
        // The first double click has already turned to the voicing page, so the blank page must be
        // brought back before its list can be clicked.
        QTabBar* tabs = form->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        DoubleClickRow(form->ListBox0, 1);
    });
    DoubleClickRow(form->ListBox0, 0);
    ASSERT_TRUE(*ran) << "the second filling was not taken during the first expansion";

    const QString second = fillings[1];
    // By now the first filling has replaced the blank on the button, and the second must replace
    // that filling in turn.
    EXPECT_EQ(form->Button1->text(), second);
    EXPECT_EQ(form->CurrentPhrase, second);
    EXPECT_TRUE(form->Button1->font().bold());
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    const QStringList variants = Voicing(second);
    EXPECT_EQ(List1(), variants);
    EXPECT_EQ(form->GroupBox3->title(), ui::TForm1::countCaption(variants.size()));
    EXPECT_EQ(Selected1(), second);
    EXPECT_EQ(List0(), fillings);  // the blank list stays for another choice
}

TEST_F(MainWindowVariations, TypingDuringAnExpansionLeavesBothListsEmpty) {
    TypeHalf("はひふへほは");
    // Typing changes the input that the candidates are made from, so the running expansion has to
    // end without leaving any rows.
    auto ran = OnFirstBatch(*form, [this] { Type(form->Edit1, "か"); });
    ClickCandidate(3);
    ASSERT_TRUE(*ran);
    // The state is checked twice, at once and after 50 ms of events, so that a late batch or a
    // delayed caption would be noticed.
    for (int check = 0; check < 2; ++check) {
        SCOPED_TRACE(check);
        EXPECT_TRUE(IsInactive(form->ListBox0));
        EXPECT_TRUE(IsInactive(form->ListBox1));
        // Checked beside the visible rows, because an empty view alone would not show that the
        // model still holds something back.
        EXPECT_EQ(form->ListBox1Items->pendingCount(), 0);
        EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション"));
        EXPECT_FALSE(form->Button3->font().bold());
        QTest::qWait(50);  // and so they stay
    }
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("はひふへほはか"));
}

}  // namespace
}  // namespace miramo::test
