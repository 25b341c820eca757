// よく読める順: both variation lists best first, each row with its writing, and the
// lists' own order back when it is turned off.

#include <QCheckBox>
#include <QGroupBox>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>
#include <algorithm>

#include "engine.h"
#include "mainwindow_fixture.h"
#include "readingservice.h"
#include "variantlistmodel.h"

namespace miramo::test {
namespace {

class MainWindowReading : public MainWindowTest {
protected:
    void SetUp() override {
        if (!ui::ReadingService::Installed()) {
            GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
        }
        MainWindowTest::SetUp();
    }

    // Clicks よく読める順 as a user does.
    void ClickReadingOrder() { QTest::mouseClick(form->CheckBox1, Qt::LeftButton, {}, {4, 4}); }
};

// Returns the rows of ListBox1 as the view shows them, top to bottom.
QStringList Shown1(const ui::TForm1& form) {
    QStringList rows;
    for (int i = 0; i < form.ListBox1->model()->rowCount(); ++i) {
        rows << form.ListBox1->model()->index(i, 0).data().toString();
    }
    return rows;
}

// Returns the variant at the start of a ranked row (the writing follows on the next
// line of the voicing list, after a full-width space in the blank list; the typed
// candidate has a marker after a full-width space).
QString VariantOf(const QString& row) {
    return row.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral("　"), 0, 0);
}

TEST_F(MainWindowReading, VoicingListBestFirstWithWritingAndBackToItsOwnOrder) {
    TypeHalf(QStringLiteral("たけやふ"));
    ClickCandidate(1);  // たけやふやけた: 48 variants
    QStringList own = List1();
    ASSERT_EQ(own.size(), 48);

    ClickReadingOrder();
    EXPECT_TRUE(form->Options.ReadingOrder);
    const QStringList ranked = Shown1(*form);
    ASSERT_EQ(ranked.size(), 48);
    EXPECT_EQ(ranked.front(), QStringLiteral("たけやぶやけた\n　竹藪／焼け／た"));
    QStringList variants;
    for (const QString& row : ranked) {
        EXPECT_TRUE(row.contains(QStringLiteral("\n　"))) << row.toStdString();
        variants << VariantOf(row);
    }
    std::sort(variants.begin(), variants.end());
    std::sort(own.begin(), own.end());
    EXPECT_EQ(variants, own) << "the same variants, in another order";
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション 48件"));
    EXPECT_EQ(VariantOf(Selected1()), QStringLiteral("たけやぶやけた"))
        << "the best row is current";
    EXPECT_EQ(VariantOf(ranked.at(form->ListBox1Items->markedRow())),
              QStringLiteral("たけやふやけた"))
        << "the typed candidate is marked";

    ClickReadingOrder();
    EXPECT_FALSE(form->Options.ReadingOrder);
    QStringList expected;
    engine::ExpandVoicing(
        u"たけやふやけた",
        [&expected](const engine::Text& t) { expected << QString::fromStdU16String(t); }, {});
    EXPECT_EQ(List1(), expected);
    EXPECT_EQ(Shown1(*form), expected) << "no writing beside the rows in their own order";
}

TEST_F(MainWindowReading, BlankListRankedAndAFillingTakenWithoutItsWriting) {
    TypeHalf(QStringLiteral("たけや　"));
    ClickReadingOrder();  // the side of the lists takes clicks once there is input
    ASSERT_TRUE(form->Options.ReadingOrder);
    ClickCandidate(1);  // たけや＿やけた: 72 fillings
    ASSERT_EQ(form->ListBox0->count(), 72);
    const QString first = form->ListBox0->item(0)->text();
    EXPECT_TRUE(first.contains(QStringLiteral("　"))) << first.toStdString();
    DoubleClickRow(form->ListBox0, 0);
    EXPECT_EQ(form->phraseButton(1)->text(), VariantOf(first));
    EXPECT_EQ(form->CurrentPhrase, VariantOf(first));
    // The filling's variants follow, best first as well.
    ASSERT_FALSE(Shown1(*form).isEmpty());
    EXPECT_TRUE(Shown1(*form).front().contains(QStringLiteral("\n　")));
}

}  // namespace
}  // namespace miramo::test
