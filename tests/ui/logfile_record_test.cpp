// The record line and where it goes: pure text rules, no windows.

#include <gtest/gtest.h>

#include <QDateTime>

#include "record.h"

namespace miramo::test {
namespace {

// Checks the steps from a recorded phrase to the new text: RecordLine builds the line from date,
// time and phrase, RecordQuestion words the confirmation, and PlanRecord and InsertRecord decide
// where the line and its break go. At the top the line goes to position 0 with a break after it.
// At the end, an empty text or one ending in a break gets the line plus a break, while other text
// gets a break first and none after.
TEST(RecordLine, FormatsDateTimeAndPhraseWithAnEmptyLastField) {
    struct Case {
        QDate date;
        QTime time;
        const char* phrase;
        const char* line;
    } const cases[] = {
        // month and day without a leading zero, hour and minute always two digits
        {{2024, 3, 1}, {9, 5}, "たけた", "2024/3/1,09:05,たけた,"},
        {{2023, 12, 31}, {23, 59}, "しんぶんし", "2023/12/31,23:59,しんぶんし,"},
        {{2025, 1, 9}, {0, 0}, "だけだ", "2025/1/9,00:00,だけだ,"},
        {{2025, 10, 10}, {12, 30}, "け　さ　さ　け", "2025/10/10,12:30,け　さ　さ　け,"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::RecordLine(QDateTime(c.date, c.time), QString::fromUtf8(c.phrase)),
                  QString::fromUtf8(c.line))
            << c.line;
    }
}

// Seconds are cut off, not rounded: 18:07:59.999 stays 18:07 and does not become 18:08.
TEST(RecordLine, IgnoresSeconds) {
    const QDateTime when(QDate(2024, 7, 4), QTime(18, 7, 59, 999));
    EXPECT_EQ(ui::RecordLine(when, QStringLiteral("あ")), QStringLiteral("2024/7/4,18:07,あ,"));
}

// The flag selects one word: true gives 先頭 (top) and false gives 末尾 (end), the same meaning as
// addTop in the insertion tests.
TEST(RecordQuestion, NamesThePhraseAndWhereItGoes) {
    EXPECT_EQ(ui::RecordQuestion(QStringLiteral("たけた"), true),
              QStringLiteral("「たけた」 を回文ファイルの先頭に追加します。"));
    EXPECT_EQ(ui::RecordQuestion(QStringLiteral("たけた"), false),
              QStringLiteral("「たけた」 を回文ファイルの末尾に追加します。"));
}

TEST(InsertRecord, FollowsTheLineBreakRules) {
    struct Case {
        const char* name;
        const char* text;
        bool addTop;
        const char* result;
        int caret;  // -1: the end of the result
    } const cases[] = {
        {"empty, end", "", false, "L\n", -1},
        {"empty, top", "", true, "L\n", 0},
        {"break at the end", "a,\nb,\n", false, "a,\nb,\nL\n", -1},
        {"comma and no break at the end", "a,\nb,", false, "a,\nb,\nL", -1},
        {"typed text without break", "メモ", false, "メモ\nL", -1},
        {"top before typed lines", "メモ\nold,\n", true, "L\nメモ\nold,\n", 0},
        {"top before text without break", "old,", true, "L\nold,", 0},
        {"only a break", "\n", false, "\nL\n", -1},
        {"blank lines kept", "a\n\n", false, "a\n\nL\n", -1},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a caret that InsertRecord failed to set would
        // be noticed.
        int caret = -2;
        const QString result =
            ui::InsertRecord(QString::fromUtf8(c.text), QStringLiteral("L"), c.addTop, &caret);
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.name;
        // For "a,\nb," the result "a,\nb,\nL" has 7 characters, so the caret is expected at 7; a
        // record at the top leaves it at 0, before the new line.
        EXPECT_EQ(caret, c.caret < 0 ? result.size() : c.caret) << c.name;
    }
}

// The ending style carries over from one record to the next: "x," becomes "x,\nA", which again has
// no final break, so B also gets its break in front. The caret argument is left out here.
TEST(InsertRecord, TwoRecordsAtTheEndOfATextWithoutBreakStayWithoutBreak) {
    QString text = QStringLiteral("x,");
    text = ui::InsertRecord(text, QStringLiteral("A"), false);
    text = ui::InsertRecord(text, QStringLiteral("B"), false);
    EXPECT_EQ(text, QStringLiteral("x,\nA\nB"));
}

TEST(PlanRecord, InsertsAtOnePlaceOnly) {
    const ui::RecordEdit top = ui::PlanRecord(QStringLiteral("abc\n"), QStringLiteral("L"), true);
    EXPECT_EQ(top.position, 0);
    EXPECT_EQ(top.inserted, QStringLiteral("L\n"));
    const ui::RecordEdit end = ui::PlanRecord(QStringLiteral("abc"), QStringLiteral("L"), false);
    EXPECT_EQ(end.position, 3);
    EXPECT_EQ(end.inserted, QStringLiteral("\nL"));
    // The caret is counted in the text after the edit: position 3 plus the 2 inserted characters.
    EXPECT_EQ(end.caret, 5);
}

}  // namespace
}  // namespace miramo::test
