// The list of 回文さがし on palindromes made up for the test (no dictionary): the
// alternatives under their palindrome, the best row current while results arrive,
// and the user's palindrome current once the user has moved, also when its row is
// replaced.

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "palindrometree.h"

namespace miramo::test {
namespace {

using reading::Alternative;
using reading::Palindrome;

Palindrome Found(const char16_t* kana, int cost, std::vector<const char16_t*> alternatives = {},
                 std::vector<const char16_t*> replaces = {}) {
    Palindrome p{kana, cost, {{kana, u"書", true}}, {}, {}};
    int worse = cost;
    for (const char16_t* alternative : alternatives) {
        p.alternatives.push_back({alternative, ++worse, {{alternative, u"別", true}}});
    }
    for (const char16_t* replaced : replaces) {
        p.replaces.emplace_back(replaced);
    }
    return p;
}

std::vector<Palindrome> Batch(std::initializer_list<Palindrome> found) {
    return std::vector<Palindrome>(found);
}

class PalindromeTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.resize(400, 300);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        tree.setFocus();
    }
    QStringList Rows() const {
        QStringList rows;
        for (int row = 0; row < tree.count(); ++row) {
            rows << ui::PalindromeTree::KanaOf(tree.topLevelItem(row));
        }
        return rows;
    }
    QString Current() const { return ui::PalindromeTree::KanaOf(tree.currentItem()); }

    ui::PalindromeTree tree;
};

// A palindrome's alternatives are its child rows, best first, said by "ほかN件"; the
// keyboard opens them (→) and reaches each, and a replacement keeps its row open.
TEST_F(PalindromeTreeTest, AlternativesAreChildRowsTheKeyboardReaches) {
    tree.take(Batch({Found(u"たけやぶやけた", 100, {u"たけやぶやげた", u"たけやぶやけだ"}),
                     Found(u"たけやぶをふやけた", 200)}));
    ASSERT_EQ(Rows(), QStringList({QStringLiteral("たけやぶやけた"),
                                   QStringLiteral("たけやぶをふやけた")}));
    QTreeWidgetItem* best = tree.topLevelItem(0);
    ASSERT_EQ(best->childCount(), 2);
    EXPECT_EQ(best->text(2), QStringLiteral("ほか2件"));
    EXPECT_EQ(ui::PalindromeTree::KanaOf(best->child(0)), QStringLiteral("たけやぶやげた"));
    EXPECT_EQ(ui::PalindromeTree::WritingOf(best->child(0)), QStringLiteral("別"));
    EXPECT_EQ(tree.topLevelItem(1)->text(2), QString());

    EXPECT_EQ(Current(), QStringLiteral("たけやぶやけた"));
    QTest::keyClick(&tree, Qt::Key_Right);
    EXPECT_TRUE(best->isExpanded());
    QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(Current(), QStringLiteral("たけやぶやけだ"));

    // It gains an alternative: delivered again in place of itself, still open.
    tree.take(Batch(
        {Found(u"たけやぶやけた", 100, {u"たけやぶやげた", u"たけやぶやけだ", u"たけやぶやげだ"},
               {u"たけやぶやけた"})}));
    ASSERT_EQ(tree.count(), 2);
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_EQ(tree.topLevelItem(0)->text(2), QStringLiteral("ほか3件"));
    EXPECT_EQ(Current(), QStringLiteral("たけやぶやけだ"));
}

// Until the user moves, the best row is current, however many better results arrive
// above it; a move makes the user's row current from then on, where it moves.
TEST_F(PalindromeTreeTest, TheBestRowIsCurrentUntilTheUserMoves) {
    tree.take(Batch({Found(u"か", 500), Found(u"き", 400)}));
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("き"), QStringLiteral("か")}));
    EXPECT_EQ(Current(), QStringLiteral("き"));
    tree.take(Batch({Found(u"く", 300), Found(u"け", 450)}));
    EXPECT_EQ(Current(), QStringLiteral("く"));
    EXPECT_FALSE(tree.userMoved());

    QTest::keyClick(&tree, Qt::Key_Down);
    ASSERT_EQ(Current(), QStringLiteral("き"));
    tree.take(Batch({Found(u"こ", 100), Found(u"さ", 350), Found(u"し", 900)}));
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("こ"), QStringLiteral("く"), QStringLiteral("さ"),
                                   QStringLiteral("き"), QStringLiteral("け"), QStringLiteral("か"),
                                   QStringLiteral("し")}));
    EXPECT_EQ(Current(), QStringLiteral("き"));
    EXPECT_EQ(tree.selectedItems().size(), 1);
    EXPECT_EQ(ui::PalindromeTree::KanaOf(tree.selectedItems().value(0)), QStringLiteral("き"));

    // A new search: the best row is current again.
    tree.empty();
    tree.take(Batch({Found(u"す", 10)}));
    tree.take(Batch({Found(u"せ", 5)}));
    EXPECT_EQ(Current(), QStringLiteral("せ"));
}

// A click on the current best row chooses it too: a better one arriving does not take
// the cursor away.
TEST_F(PalindromeTreeTest, AClickOnTheBestRowKeepsIt) {
    tree.take(Batch({Found(u"か", 500), Found(u"き", 400)}));
    ASSERT_EQ(Current(), QStringLiteral("き"));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(tree.topLevelItem(0)).center());
    tree.take(Batch({Found(u"く", 300)}));
    EXPECT_EQ(Current(), QStringLiteral("き"));
}

// The user's row replaced: the cursor goes to what replaces it, wherever that lands,
// onto the same palindrome when it is now one of the replacement's alternatives.
TEST_F(PalindromeTreeTest, TheCursorFollowsTheUsersPalindromeIntoItsReplacement) {
    struct Case {
        const char* what;
        Palindrome replacement;
        QString current;  // after
        bool opened;      // the replacement's row, to show the cursor
        QStringList rows;
    };
    const Case cases[] = {
        {"a better reading", Found(u"きがき", 150, {u"きかき"}, {u"きかき"}),
         QStringLiteral("きかき"), true,
         QStringList({QStringLiteral("こかこ"), QStringLiteral("かかか"), QStringLiteral("きがき"),
                      QStringLiteral("けかけ"), QStringLiteral("くかく")})},
        {"itself with one more alternative", Found(u"きかき", 300, {u"ぎかぎ"}, {u"きかき"}),
         QStringLiteral("きかき"), false,
         QStringList({QStringLiteral("こかこ"), QStringLiteral("かかか"), QStringLiteral("けかけ"),
                      QStringLiteral("きかき"), QStringLiteral("くかく")})},
        {"a reading that folds it and another", Found(u"ききき", 50, {}, {u"きかき", u"かかか"}),
         QStringLiteral("ききき"), false,
         QStringList({QStringLiteral("こかこ"), QStringLiteral("ききき"), QStringLiteral("けかけ"),
                      QStringLiteral("くかく")})},
    };
    for (const Case& c : cases) {
        tree.empty();
        tree.take(Batch({Found(u"かかか", 100), Found(u"きかき", 300), Found(u"くかく", 400)}));
        tree.setCurrentItem(tree.rowOf(QStringLiteral("きかき")));  // as the user's click does
        ASSERT_TRUE(tree.userMoved()) << c.what;
        tree.take(Batch({Found(u"けかけ", 200), Palindrome(c.replacement), Found(u"こかこ", 10)}));
        EXPECT_EQ(Rows(), c.rows) << c.what;
        EXPECT_EQ(Current(), c.current) << c.what;
        EXPECT_EQ(tree.selectedItems().size(), 1) << c.what;
        QTreeWidgetItem* row = tree.rowOf(QString::fromStdU16String(c.replacement.kana));
        ASSERT_NE(row, nullptr) << c.what;
        EXPECT_EQ(row->isExpanded(), c.opened) << c.what;
    }
}

}  // namespace
}  // namespace miramo::test
