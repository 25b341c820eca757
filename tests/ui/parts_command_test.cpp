// The support-tool commands: the question, the build with its progress bar, the
// delivery into the memo, and what a second command does.

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <algorithm>
#include <stdexcept>

#include "identity.h"
#include "parts_fixture.h"

namespace miramo::test {
namespace {

using engine::PartsKind;
using Shown = ScriptedDialogs::Shown;

// One kind of parts with the figures its complete list must give. In both cases maximum, the bar's
// upper end, is the line count plus a tenth, rounded down: 11116 + 1111 = 12227 and 18396 + 1839 =
// 20235.
struct KindCase {
    PartsKind kind;
    int lines;
    int maximum;
    QString question;
    QStringList first;
    QStringList last;
};

// Each list is pinned by its size and by its first and last parts. The Tomato samples are split at
// plain spaces; the Kesasake parts have a full-width space inside, so theirs are split at commas.
const KindCase kKinds[] = {
    {PartsKind::Tomato, 11116, 12227, QStringLiteral("「トマト」型部品を作ります。"),
     QStringLiteral(
         "あああ あいあ あうあ あえあ あおあ あをあ あかあ あがあ あきあ あぎあ あくあ あぐあ")
         .split(QLatin1Char(' ')),
     QStringLiteral("んわん んをん んんん").split(QLatin1Char(' '))},
    {PartsKind::Kesasake, 18396, 20235, QStringLiteral("「今朝酒」型部品を作ります。"),
     QStringLiteral("ああ　ああ,あい　いあ,あう　うあ,あえ　えあ,あお　おあ,あお　をあ,"
                    "あを　おあ,あを　をあ,あか　かあ,あか　があ,あが　かあ,あが　があ")
         .split(QLatin1Char(',')),
     QStringLiteral("われ　れわ,わろ　ろわ,わわ　わわ,わを　をわ,わん　んわ")
         .split(QLatin1Char(','))},
};

// Names a case by its kind in test names.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << (c.kind == PartsKind::Tomato ? "Tomato" : "Kesasake");
}

// Each test of this class runs once for every entry in kKinds.
class PartsBuildTest : public PartsFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PartsBuildTest, BuildsTheWholeListWithProgressAndShowsItsCount) {
    const KindCase& c = GetParam();
    ui::PartsWindow& window = windowOf(c.kind);

    // What the bar, the tool items and the window look like while the build runs.
    std::vector<int> values;
    // The three flags start true and are combined with what is seen at each change of the bar, so
    // a single wrong moment leaves its flag false to the end. They mean something only if the bar
    // moved at all, which the check that values is not empty ensures.
    bool barAlwaysVisible = true;
    bool toolsAlwaysDisabled = true;
    bool windowHiddenMeanwhile = true;
    QObject::connect(progressBar, &QProgressBar::valueChanged, &owner, [&](int value) {
        if (value == 0) {
            return;  // the reset after the build
        }
        values.push_back(value);
        barAlwaysVisible = barAlwaysVisible && progressBar->isVisible();
        windowHiddenMeanwhile = windowHiddenMeanwhile && !window.isVisible();
        for (QAction* tool : tools) {
            toolsAlwaysDisabled = toolsAlwaysDisabled && !tool->isEnabled();
        }
    });

    // No builder is passed here, unlike in the tests with a fakeBuilder, as the numbers below are
    // those of the full lists.
    run(c.kind, ui::Answer::Ok);

    // The question comes first and the report of the count second; a further dialog would fail
    // here.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    const Shown& question = dialogs.shown()[0];
    EXPECT_EQ(question.text, c.question);
    EXPECT_EQ(question.caption, ui::ProductName());
    EXPECT_EQ(question.buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(question.icon, ui::Icon::Question);
    EXPECT_EQ(dialogs.shown()[1].text,
              QString::number(c.lines) + QStringLiteral("個の部品を作りました"));
    EXPECT_EQ(dialogs.shown()[1].buttons, ui::Buttons::Ok);

    const QStringList lines = memoLines(window);
    ASSERT_EQ(lines.size(), c.lines);
    // The text ends with a break, which closes the last part and does not open another line, so
    // the count equals the number of parts.
    EXPECT_EQ(window.lineCount(), c.lines);
    EXPECT_EQ(lines.mid(0, c.first.size()), c.first);
    EXPECT_EQ(lines.mid(lines.size() - c.last.size()), c.last);
    EXPECT_TRUE(window.Memo1->toPlainText().endsWith(QLatin1Char('\n')));
    // Text delivered by a build is not an edit of the user's, so the window must not count as
    // modified.
    EXPECT_FALSE(window.isModified());
    EXPECT_TRUE(window.isVisible());

    EXPECT_EQ(progressBar->maximum(), c.maximum);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 6);  // the first variant appended stands at line 6
    // The last lines are bases, which are appended without a report.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // The bar stops at or below the line count and so never reaches its maximum, which is a tenth
    // higher.
    EXPECT_LE(values.back(), c.lines);
    EXPECT_TRUE(barAlwaysVisible);
    EXPECT_TRUE(toolsAlwaysDisabled);
    EXPECT_TRUE(windowHiddenMeanwhile);
    EXPECT_FALSE(progressBar->isVisible());
    EXPECT_EQ(progressBar->value(), 0);
    for (QAction* tool : tools) {
        EXPECT_TRUE(tool->isEnabled()) << tool->text().toStdString();
    }
}

TEST_P(PartsBuildTest, CancelLeavesEverythingAsItWas) {
    const KindCase& c = GetParam();
    QSignalSpy progressSpy(progressBar, &QProgressBar::valueChanged);

    run(c.kind, ui::Answer::Cancel);

    // Only the question was shown. No report follows a cancelled build.
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(windowOf(c.kind).Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(windowOf(c.kind).isVisible());
    EXPECT_FALSE(progressBar->isVisible());
    // valueChanged never fired, so the bar was not even started and reset.
    EXPECT_EQ(progressSpy.count(), 0);
}

TEST_P(PartsBuildTest, SecondCommandAsksNothingAndShowsTheListUnchanged) {
    const KindCase& c = GetParam();
    ui::PartsWindow& window = windowOf(c.kind);
    run(c.kind, ui::Answer::Ok, fakeBuilder({u"あいあ", u"かきか"}));
    // A line of the user's own makes the memo differ from the built list. A second build would
    // lose it.
    window.Memo1->appendPlainText(QStringLiteral("自作"));
    const QString edited = window.Memo1->toPlainText();
    // The window is hidden and the dialogs are forgotten, so that what is checked below can only
    // come from the second command.
    window.hide();
    dialogs.clear();
    QSignalSpy progressSpy(progressBar, &QProgressBar::valueChanged);

    // This builder would deliver ううう, which would show up in the memo if the command built again.
    // A memo with text in it is only shown.
    ui::RunPartsCommand(c.kind, &form2, &form3, context(fakeBuilder({u"ううう"})));

    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(window.Memo1->toPlainText(), edited);
    // Showing the window again must not clear the mark of the user's edit.
    EXPECT_TRUE(window.isModified());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(progressSpy.count(), 0);
}

// GoogleTest accepts only ASCII letters, digits and underscores in these names, so the cases are
// named here and not by their Japanese texts.
INSTANTIATE_TEST_SUITE_P(Kinds, PartsBuildTest, ::testing::ValuesIn(kKinds), [](const auto& info) {
    return info.param.kind == PartsKind::Tomato ? "Tomato" : "Kesasake";
});

TEST_F(PartsFixture, EmptiedMemoIsBuiltAgainAfterTheQuestion) {
    run(PartsKind::Tomato, ui::Answer::Ok, fakeBuilder({u"あいあ"}));
    // Whether to build depends on the memo's content, not on an earlier build, so an emptied memo
    // brings the question back.
    form2.Memo1->clear();
    dialogs.clear();

    run(PartsKind::Tomato, ui::Answer::Ok, fakeBuilder({u"かきか", u"さしさ"}));

    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("「トマト」型部品を作ります。"),
                                            QStringLiteral("2個の部品を作りました")}));
    EXPECT_EQ(memoLines(form2), QStringList({QStringLiteral("かきか"), QStringLiteral("さしさ")}));
    EXPECT_FALSE(form2.isModified());
}

TEST_F(PartsFixture, AMemoHoldingOnlyABreakCountsAsOneLine) {
    form2.Memo1->setPlainText(QStringLiteral("\n"));
    // The break ends one empty line, so the count is 1 and not 0. That is enough for the command
    // to treat the memo as filled and to leave it alone.
    EXPECT_EQ(form2.lineCount(), 1);
    ui::RunPartsCommand(PartsKind::Tomato, &form2, &form3, context(fakeBuilder({u"あいあ"})));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(form2.Memo1->toPlainText(), QStringLiteral("\n"));
}

TEST_F(PartsFixture, NoSecondBuildStartsWhileOneRuns) {
    // The tools must get back the state each had before the build. Were they all simply enabled
    // afterwards, this one would be enabled wrongly.
    tools[3]->setEnabled(false);  // disabled for a reason of its own before the build
    bool nestedDone = false;
    std::vector<bool> triggeredTools;
    auto builder = [&](PartsKind, std::vector<engine::Text>& parts,
                       const engine::Progress& progress, const engine::YieldToUi& yield) {
        // The builder delivers a part, reports it and yields, so the nested commands below arrive
        // in the middle of a build that has already begun.
        parts.push_back(u"あいあ");
        progress(parts.size());
        yield();
        // The nested commands run once at most, and the flag, checked after the run, proves that
        // they did run.
        if (!nestedDone) {
            nestedDone = true;
            // Both kinds, straight through the command and through the menu items.
            ui::RunPartsCommand(PartsKind::Tomato, &form2, &form3, context(fakeBuilder({u"x"})));
            ui::RunPartsCommand(PartsKind::Kesasake, &form2, &form3, context(fakeBuilder({u"y"})));
            for (QAction* tool : tools) {
                // A disabled action ignores trigger() and emits nothing, so an empty spy shows
                // that the menu cannot start a build meanwhile.
                QSignalSpy spy(tool, &QAction::triggered);
                tool->trigger();
                triggeredTools.push_back(spy.count() > 0);
            }
            EXPECT_TRUE(ui::PartsBuildRunning());
        }
    };

    run(PartsKind::Tomato, ui::Answer::Ok, builder);

    EXPECT_TRUE(nestedDone);
    // One question and one report, both from the outer build: the nested commands asked nothing.
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("「トマト」型部品を作ります。"),
                                            QStringLiteral("1個の部品を作りました")}));
    EXPECT_EQ(triggeredTools, std::vector<bool>(4, false));
    EXPECT_TRUE(form3.Memo1->toPlainText().isEmpty());
    // The parts x and y of the nested builders must appear in neither memo.
    EXPECT_EQ(memoLines(form2), QStringList({QStringLiteral("あいあ")}));
    EXPECT_FALSE(ui::PartsBuildRunning());
    EXPECT_TRUE(tools[0]->isEnabled());
    EXPECT_FALSE(tools[3]->isEnabled());
}

TEST_F(PartsFixture, FailedBuildDeliversItsPartsAndRestoresTheMenu) {
    auto failing = [](PartsKind, std::vector<engine::Text>& parts, const engine::Progress& progress,
                      const engine::YieldToUi&) {
        // The parts go into a vector that the caller owns, so the three added before the exception
        // are still there after it.
        for (const char16_t* part : {u"ああ　ああ", u"あい　いあ", u"あう　うあ"}) {
            parts.push_back(part);
            progress(parts.size());
        }
        throw std::runtime_error("out of memory");
    };

    run(PartsKind::Kesasake, ui::Answer::Ok, failing);

    EXPECT_EQ(memoLines(form3),
              QStringList({QStringLiteral("ああ　ああ"), QStringLiteral("あい　いあ"),
                           QStringLiteral("あう　うあ")}));
    // The error takes the place of the report of the count, and its text includes the exception's
    // own message.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].kind, Shown::Error);
    EXPECT_TRUE(dialogs.shown()[1].text.contains(QStringLiteral("out of memory")));
    EXPECT_FALSE(progressBar->isVisible());
    EXPECT_EQ(progressBar->value(), 0);
    for (QAction* tool : tools) {
        EXPECT_TRUE(tool->isEnabled());
    }
    EXPECT_FALSE(ui::PartsBuildRunning());
    // The window was not shown with an incomplete list; the next command shows it.
    EXPECT_FALSE(form3.isVisible());
    dialogs.clear();
    // The memo holds the three parts, so this command asks nothing and builds nothing; it only
    // shows the window.
    ui::RunPartsCommand(PartsKind::Kesasake, &form2, &form3, context());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(form3.isVisible());
}

TEST_F(PartsFixture, KesasakeWindowFollowsTheTomatoWindowAfterEachBuild) {
    // Never shown: the トマト window's designed place counts.
    run(PartsKind::Kesasake, ui::Answer::Ok, fakeBuilder({u"ああ　ああ"}));
    // The offset of 80 and 64 pixels is added to the position form2 was designed with, as it has
    // not been on the screen yet.
    EXPECT_EQ(form3.pos(), ui::TForm2::kDesignedPlace + QPoint(80, 64));

    // Only shown again: it stays where the user left it.
    form3.move(40, 30);
    form3.hide();
    ui::RunPartsCommand(PartsKind::Kesasake, &form2, &form3, context());
    EXPECT_EQ(form3.pos(), QPoint(40, 30));

    // Built again: it follows the トマト window's current place.
    run(PartsKind::Tomato, ui::Answer::Ok, fakeBuilder({u"あいあ"}));
    form2.move(300, 210);
    // Without this the next command would only show the existing list, and the window would not be
    // placed anew.
    form3.Memo1->clear();
    run(PartsKind::Kesasake, ui::Answer::Ok, fakeBuilder({u"ああ　ああ"}));
    // 300 + 80 and 210 + 64.
    EXPECT_EQ(form3.pos(), QPoint(380, 274));
}

TEST_F(PartsFixture, TomatoWindowIsCentredOverTheMainWindowOnlyTheFirstTime) {
    run(PartsKind::Tomato, ui::Answer::Ok, fakeBuilder({u"あいあ"}));
    // The two pixels allow for rounding, one in each direction, when the sizes of the windows
    // differ by an odd number.
    EXPECT_LE((form2.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(),
              2);

    form2.move(20, 25);
    // The emptied memo forces a real second build, which would centre the window again if that
    // were done at every build.
    form2.Memo1->clear();
    form2.hide();
    run(PartsKind::Tomato, ui::Answer::Ok, fakeBuilder({u"あいあ"}));
    EXPECT_EQ(form2.pos(), QPoint(20, 25));
}

TEST(PartsText, JoinEndsEveryPartWithABreak) {
    // No parts give an empty text and not a lone break, which would count as one line and keep the
    // next command from building.
    EXPECT_EQ(ui::JoinParts({}), QString());
    EXPECT_EQ(ui::JoinParts({u"あいあ", u"か　か"}), QStringLiteral("あいあ\nか　か\n"));
}

}  // namespace
}  // namespace miramo::test
