// The voicing list's model (batched growth) and the throttled yield.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <string>
#include <vector>

#include "uiyield.h"
#include "variantlistmodel.h"

namespace miramo::test {
namespace {

// Drives append and flush by hand and watches the rowsInserted signal, so it checks both what the
// list holds and how often a view would be told to grow. Five items arrive in two flushes, which
// must give exactly two signals.
TEST(VariantListModel, ShowsCollectedItemsInOneInsertion) {
    ui::VariantListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.append(u"はは");
    model.append(u"ばは");
    EXPECT_EQ(model.rowCount(), 0);  // collected, not shown yet
    EXPECT_EQ(model.pendingCount(), 2);
    model.flush();
    model.append(u"ぱは");
    model.append(u"");
    model.append(u"はば");
    model.flush();
    model.flush();  // nothing new: no insertion

    // ASSERT rather than EXPECT, because the lines below index into the recorded signals and would
    // read past the end if one were absent.
    ASSERT_EQ(inserted.count(), 2);
    // Arguments 1 and 2 of rowsInserted are the first and last new row, both inclusive: two items
    // give 0 to 1, and the next three, the empty one included, give 2 to 4.
    EXPECT_EQ(inserted[0].at(1).toInt(), 0);
    EXPECT_EQ(inserted[0].at(2).toInt(), 1);
    EXPECT_EQ(inserted[1].at(1).toInt(), 2);
    EXPECT_EQ(inserted[1].at(2).toInt(), 4);
    const QStringList expected = {"はは", "ばは", "ぱは", "", "はば"};
    ASSERT_EQ(model.rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(model.data(model.index(row)).toString(), expected[row]);
        EXPECT_EQ(model.text(row), expected[row]);
    }
    // Row 5 is one past the end, so its index is invalid and data must answer with an empty
    // QVariant.
    EXPECT_FALSE(model.data(model.index(5)).isValid());
}

TEST(VariantListModel, FindsTheFirstEqualShownRow) {
    ui::VariantListModel model;
    for (const char16_t* t : {u"abc", u"ばは", u"ABC", u"はは"}) {
        model.append(t);
    }
    model.flush();
    model.append(u"ぱぱ");  // not shown yet: not found
    // "Abc" and "ABC" both give 0: letter case is ignored, so row 0 (abc) wins over the exact
    // spelling in row 2. Voicing marks do count, as はは is row 3 and not row 1. A prefix such as
    // "ab" or a longer text such as "abcd" matches nothing.
    const struct {
        const char* text;
        int row;
    } cases[] = {{"ばは", 1}, {"はは", 3},  {"Abc", 0}, {"ABC", 0},  {"ぱぱ", -1},
                 {"は", -1},  {"abcd", -1}, {"ab", -1}, {"ばぱ", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(model.find(QString::fromUtf8(c.text)), c.row) << c.text;
    }
}

TEST(VariantListModel, KeepsEveryItemWholeAcrossItsBlocks) {
    // Items of seven letters do not fill a block exactly, so some block ends with
    // room too small for the next item; one item is longer than a block, one fills
    // a block exactly, one is empty.
    const std::size_t block = ui::VariantListModel::kBlockLetters;
    std::vector<std::u16string> items;
    // Enough seven-letter items for about three blocks. Each is its own zero-padded number, so a
    // row read from the wrong place shows up as a wrong text. The odd-sized items go in once
    // slightly more than one block's worth has been added.
    for (std::size_t i = 0; i < 3 * block / 7; ++i) {
        items.push_back(QString::number(i).rightJustified(7, u'0').toStdU16String());
        if (i == block / 7) {
            items.push_back(std::u16string(block + 3, u'か'));
            items.push_back(u"");
            items.push_back(std::u16string(block, u'き'));
        }
    }
    ui::VariantListModel model;
    for (const std::u16string& item : items) {
        model.append(item);
    }
    model.flush();
    // Must stop the test on a mismatch: the loop runs to the model's count and indexes items with
    // it.
    ASSERT_EQ(model.rowCount(), static_cast<int>(items.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString expected = QString::fromStdU16String(items[static_cast<std::size_t>(row)]);
        ASSERT_EQ(model.text(row), expected) << "row " << row;
        ASSERT_EQ(model.data(model.index(row)).toString(), expected) << "row " << row;
    }
    EXPECT_EQ(model.find(QString::fromStdU16String(items.back())), model.rowCount() - 1);
}

TEST(VariantListModel, ShowsRowsOfATakenBlockInTheOrderGivenBesideCopiedOnes) {
    // A ranking's letters in counting order, shown best first after one copied row;
    // rows copied afterwards must not land inside the taken letters.
    ui::VariantListModel model;
    model.append(u"ばは");
    const std::uint32_t block = model.takeBlock(u"はははばぱはぱば");
    // Each variant is two letters long, so variant v starts at letter 2 * v. The order 1, 0, 3, 2
    // picks はば, はは, ぱば, ぱは; variant 3, for instance, starts at letter 6.
    for (const std::size_t variant : {1, 0, 3, 2}) {
        ASSERT_TRUE(model.appendFrom(block, variant * 2, 2));
    }
    model.append(u"ぱぱ");
    model.append(std::u16string(ui::VariantListModel::kBlockLetters, u'か'));
    model.flush();
    const QStringList expected = {"ばは", "はば", "はは", "ぱば", "ぱは", "ぱぱ"};
    ASSERT_EQ(model.rowCount(), 7);
    // Stops before row 6, the block-long item, which is checked by its length alone.
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(model.data(model.index(row)).toString(), expected[row]) << "row " << row;
    }
    EXPECT_EQ(model.text(6).size(), static_cast<qsizetype>(ui::VariantListModel::kBlockLetters));
    EXPECT_EQ(model.find(QStringLiteral("ぱば")), 3);
}

TEST(VariantListModel, ATakenBlockCountsAgainstTheBudget) {
    ui::VariantListModel model;
    const std::u16string letters(1000, u'は');
    model.setBudget(letters.size() * sizeof(char16_t) + 10 * 12);  // ten rows of 12 bytes
    const std::uint32_t block = model.takeBlock(std::u16string(letters));
    int kept = 0;
    // A hundred rows of ten letters would use up all 1000, so the limit on kept also holds the
    // offsets inside the block: the last possible one is 990.
    while (kept < 100 && model.appendFrom(block, static_cast<std::size_t>(kept) * 10, 10)) {
        ++kept;
    }
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 100);  // the budget, not the letters, ended it
    EXPECT_TRUE(model.full());
    // Once the budget is spent, even a one-letter copied item is refused.
    EXPECT_FALSE(model.append(u"は"));
    model.clear();
    EXPECT_FALSE(model.full());
    EXPECT_EQ(model.bytesUsed(), 0u);
}

TEST(VariantListModel, IndexesOnlyShownRowsOfItsOneColumn) {
    ui::VariantListModel model;
    model.append(u"はは");
    model.append(u"ばは");
    model.flush();
    model.append(u"ぱは");  // collected, not shown
    EXPECT_TRUE(model.index(0).isValid());
    EXPECT_TRUE(model.index(1).isValid());
    EXPECT_EQ(model.index(1).row(), 1);
    EXPECT_FALSE(model.index(2).isValid());
    EXPECT_FALSE(model.index(-1).isValid());
    EXPECT_FALSE(model.index(0, 1).isValid());
    // The model is a flat list, so a row has no children: an index below it is invalid and its row
    // count is 0.
    EXPECT_FALSE(model.index(0, 0, model.index(0)).isValid());
    EXPECT_EQ(model.rowCount(model.index(0)), 0);
}

TEST(VariantListModel, ClearEmptiesShownAndCollected) {
    ui::VariantListModel model;
    model.append(u"あ");
    model.flush();
    model.append(u"い");
    // Attached after the first flush and append, so it counts only what clear emits.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.clear();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.pendingCount(), 0);
    model.append(u"う");
    model.flush();
    // The new item lands in row 0, which shows that the collected い was dropped and did not
    // surface at the next flush.
    EXPECT_EQ(model.text(0), QStringLiteral("う"));
}

TEST(UiYield, ProcessesEventsAtMostEveryInterval) {
    int rounds = 0;
    ui::UiYield yield([&rounds] { ++rounds; });
    bool delivered = false;
    // A zero timer fires only when events are processed, and nothing else in this test processes
    // them, so delivered proves that the yield did.
    QTimer::singleShot(0, [&delivered] { delivered = true; });
    QElapsedTimer clock;
    clock.start();
    long calls = 0;
    while (clock.elapsed() < 100) {
        yield();
        ++calls;
    }
    // Read after the loop, so the time covers every round counted and the upper bound holds even
    // if the last round ran long.
    const qint64 elapsed = clock.elapsed();
    EXPECT_TRUE(delivered);  // pending events do run
    EXPECT_GE(rounds, 1);
    // The extra 1 allows for a round at the very start; with an interval of 20 ms, 100 ms would
    // permit 6.
    EXPECT_LE(rounds, elapsed / ui::UiYield::kIntervalMs + 1);
    EXPECT_GT(calls, rounds * 100L);  // most calls cost only a look at the clock
}

TEST(UiYield, NowProcessesAtOnce) {
    int rounds = 0;
    ui::UiYield yield([&rounds] { ++rounds; });
    bool delivered = false;
    QTimer::singleShot(0, [&delivered] { delivered = true; });
    // A single call straight after construction must run exactly one round, without waiting for
    // the interval to pass.
    yield.now();
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(delivered);
}

}  // namespace
}  // namespace miramo::test
