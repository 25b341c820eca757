// A ranked voicing list as the user meets it, on a small dictionary written by the
// test: it opens at its best row whatever was chosen before, the typed candidate
// is marked where it ranks, each row's writing stands on a line of its own, and a
// list cut to its best rows says so in its caption.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest/QTest>
#include <cstdlib>
#include <optional>

#include "engine.h"
#include "mainwindow_fixture.h"
#include "small_dictionary.h"
#include "variantlistmodel.h"

namespace miramo::test {
namespace {

class MainWindowRanked : public MainWindowTest {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("MIRAMO_DICTIONARY")) {
            oldFolder_ = old;
        }
        ::setenv("MIRAMO_DICTIONARY", dictionary_.string().c_str(), 1);
        // The small dictionary is read alone, without the system's word list.
        ::setenv("MIRAMO_WORDLIST", "/nonexistent/edict", 1);
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        if (oldFolder_) {
            ::setenv("MIRAMO_DICTIONARY", oldFolder_->c_str(), 1);
        } else {
            ::unsetenv("MIRAMO_DICTIONARY");
        }
    }

    void ClickReadingOrder() { QTest::mouseClick(form->CheckBox1, Qt::LeftButton, {}, {4, 4}); }

    // Returns the row of ListBox1 at the top of its viewport.
    int TopRow() const { return form->ListBox1->indexAt({4, 4}).row(); }

    QString Row(int row, int role = Qt::DisplayRole) const {
        return form->ListBox1Items->index(row).data(role).toString();
    }

private:
    TestDictionary dictionary_{reading::test::SmallWords()};
    std::optional<std::string> oldFolder_;
};

TEST_F(MainWindowRanked, OpensAtTheBestRowWithTheTypedCandidateMarked) {
    TypeHalf(QStringLiteral("たけやふ"));
    ClickCandidate(1);  // たけやふやけた: 48 variants in their own order
    ASSERT_EQ(form->ListBox1Items->rowCount(), 48);
    // The user goes down the list and chooses a row far from the top.
    ClickRow(form->ListBox1, 47);
    ASSERT_GT(TopRow(), 0);

    ClickReadingOrder();
    ASSERT_TRUE(form->Options.ReadingOrder);
    ASSERT_EQ(form->ListBox1Items->rowCount(), 48);
    // The best row is current and at the top of the view.
    EXPECT_EQ(form->ListBox1Items->text(0), QStringLiteral("たけやぶやけた"));
    EXPECT_EQ(form->ListBox1->currentIndex().row(), 0);
    EXPECT_EQ(TopRow(), 0);
    EXPECT_EQ(Row(0), QStringLiteral("たけやぶやけた\n　竹藪／焼け／た"));
    // The typed candidate keeps its place, in bold, with a marker, and the status
    // bar says where it is.
    const int typed = form->ListBox1Items->find(QStringLiteral("たけやふやけた"));
    ASSERT_GT(typed, 0);
    EXPECT_EQ(form->ListBox1Items->markedRow(), typed);
    EXPECT_TRUE(Row(typed).startsWith(QStringLiteral("たけやふやけた　◀ 入力\n")))
        << Row(typed).toStdString();
    EXPECT_TRUE(form->ListBox1Items->index(typed).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(form->ListBox1Items->index(0).data(Qt::FontRole).isValid());
    EXPECT_EQ(
        form->statusBar()->currentMessage(),
        QStringLiteral("入力した候補「たけやふやけた」は %1 位です（太字の行）").arg(typed + 1));
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション 48件"));

    // Double-clicking records the row's letters, not the marker or the writing.
    EXPECT_EQ(form->ListBox1Items->text(typed), QStringLiteral("たけやふやけた"));

    // Back to the own order: no mark, no writing, the typed candidate selected.
    ClickReadingOrder();
    EXPECT_EQ(form->ListBox1Items->markedRow(), -1);
    EXPECT_EQ(Selected1(), QStringLiteral("たけやふやけた"));
}

// A ranking that would pass its bounds gives way to the list in its own order, all
// of it, and the status bar says why; within the bounds the same list is ranked.
TEST_F(MainWindowRanked, ARankingPastItsBoundsGivesWayToTheOwnOrder) {
    TypeHalf(QStringLiteral("たけやふ"));
    ClickReadingOrder();
    ASSERT_TRUE(form->Options.ReadingOrder);
    QStringList own;
    engine::ExpandVoicing(form->Button1->text().toStdU16String(),
                          [&own](const engine::Text& t) { own << QString::fromStdU16String(t); },
                          {});
    ASSERT_EQ(own.size(), 48);

    form->setRankingBudget(ui::TForm1::kRankingMs, 1);  // any memory at all is too much
    ClickCandidate(1);
    EXPECT_EQ(List1(), own);
    EXPECT_EQ(form->GroupBox3->title(), ui::TForm1::countCaption(48));
    EXPECT_EQ(form->ListBox1Items->markedRow(), -1);
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QStringLiteral("元の順で表示")))
        << form->statusBar()->currentMessage().toStdString();

    form->setRankingBudget(ui::TForm1::kRankingMs, ui::TForm1::kRankingResidentBytes);
    ClickCandidate(1);
    EXPECT_EQ(form->ListBox1Items->text(0), QStringLiteral("たけやぶやけた"));
    EXPECT_NE(List1(), own);
}

TEST_F(MainWindowRanked, TheWritingIsReadWithoutScrollingSideways) {
    TypeHalf(QStringLiteral("はひふへほは"));
    ClickReadingOrder();  // the side of the lists takes clicks once there is input
    ClickCandidate(1);    // 177147 variants; no word: a writing of eleven single letters
    QListView* view = form->ListBox1;
    ASSERT_EQ(form->ListBox1Items->rowCount(), 177147);
    QApplication::processEvents();
    // At the window's default size the rows are no wider than the list, whose
    // writing (the second line) is wider: it ends in an ellipsis, and the row's
    // tooltip holds it whole. The variant itself (the first line) fits.
    const QFontMetrics metrics(view->font());
    const int width = view->viewport()->width();
    for (int row = 0; row < 20; ++row) {
        const QString text = Row(row);
        ASSERT_EQ(text.count(QLatin1Char('\n')), 1) << text.toStdString();
        const QString variant = text.section(QLatin1Char('\n'), 0, 0);
        const QString writing = text.section(QLatin1Char('\n'), 1).mid(1);
        EXPECT_LE(metrics.horizontalAdvance(variant), width) << variant.toStdString();
        EXPECT_LE(view->visualRect(form->ListBox1Items->index(row)).width(), width);
        EXPECT_TRUE(Row(row, Qt::ToolTipRole).contains(writing)) << writing.toStdString();
    }
    EXPECT_GT(metrics.horizontalAdvance(Row(0).section(QLatin1Char('\n'), 1)), width)
        << "a writing wider than the list";
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
}

TEST_F(MainWindowRanked, AListCutToItsBestRowsSaysSoInItsCaption) {
    TypeHalf(QStringLiteral("はひふへほはひ"));
    ClickReadingOrder();
    ASSERT_TRUE(form->Options.ReadingOrder);
    ClickCandidate(3);  // はひふへほはひひはほへふひは: 4782969 variants, too many to rank whole
    EXPECT_EQ(form->ListBox1Items->rowCount(), 1000);
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション 上位1000件／4782969件"));
    EXPECT_EQ(form->ListBox1->currentIndex().row(), 0);
    EXPECT_EQ(TopRow(), 0);
    // The caption stays when the user turns to the list's page again.
    form->PageControl1->setCurrentIndex(0);
    form->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション 上位1000件／4782969件"));

    // A candidate whose variants are ranked whole shows its bare count again.
    form->Edit1->selectAll();
    QTest::keyClick(form->Edit1, Qt::Key_Backspace);
    TypeHalf(QStringLiteral("たけ"));
    ClickCandidate(1);
    EXPECT_EQ(form->GroupBox3->title(), ui::TForm1::countCaption(form->ListBox1Items->rowCount()));
}

}  // namespace
}  // namespace miramo::test
