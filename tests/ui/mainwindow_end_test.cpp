// The program's end asked for (a signal arrived) while the main window works: the
// long work stops at its next yield instead of running to its end, so that the
// program ends within a second.

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QtTest/QTest>

#include "mainwindow_fixture.h"
#include "partsforms.h"
#include "uiyield.h"
#include "variantlistmodel.h"

namespace miramo::test {
namespace {

using MainWindowEnd = MainWindowTest;

// はひふへほは's even candidate has 3^12 = 531441 variants, all valid.
constexpr int kEvenVariants = 531441;

TEST_F(MainWindowEnd, AnEndAskedForMidListStopsTheList) {
    TypeHalf(QStringLiteral("はひふへほは"));
    int rowsWhenAsked = -1;
    // At the first round of events after the list first grows, inside the expansion.
    QObject::connect(form->ListBox1Items, &QAbstractItemModel::rowsInserted, form, [&] {
        if (rowsWhenAsked < 0) {
            rowsWhenAsked = form->ListBox1Items->rowCount();
            QTimer::singleShot(0, form, [] { ui::RequestEnd(); });
        }
    });
    ClickCandidate(3);  // returns once the list has stopped
    ASSERT_GT(rowsWhenAsked, 0) << "the end was asked for while the list grew";
    EXPECT_TRUE(ui::EndRequested());
    const int rows = form->ListBox1Items->rowCount() + form->ListBox1Items->pendingCount();
    EXPECT_LT(rows, kEvenVariants);
    // The stopped list says no count: it never finished.
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("バリエーション"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
}

TEST_F(MainWindowEnd, AnEndAskedForMidBuildStopsThePartsList) {
    dialogs.setNextAnswer(ui::Answer::Ok);
    // The end is asked for once the build has made its first hundred parts.
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form, [](int value) {
        if (value >= 100) {
            ui::RequestEnd();
        }
    });
    form->Tool1Click();
    EXPECT_TRUE(ui::EndRequested());
    const int lines = form->Form2->Memo1->document()->blockCount() - 1;
    EXPECT_LT(lines, static_cast<int>(engine::CompletePartsCount(engine::PartsKind::Tomato)));
    // Nothing comes up and nothing is said after the question.
    EXPECT_FALSE(form->Form2->isVisible());
    EXPECT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join('\n').toStdString();
    EXPECT_FALSE(form->ProgressBar1->isVisible());
}

}  // namespace
}  // namespace miramo::test
