// 回文さがし as the user works it: the commands act on the page in view, a word that
// cannot be searched empties the lists, the half sent keeps every letter of the
// palindrome chosen, an alternative is recorded as itself, a pair of 逆さ言葉 starts a
// search with the two at the ends, and the program's end stops a search. On the
// installed dictionary; every test is skipped without it.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "findwindow.h"
#include "palindrometree.h"
#include "reading.h"
#include "readingservice.h"
#include "scripted_dialogs.h"
#include "uiyield.h"

namespace miramo::test {
namespace {

class FindWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ui::ReadingService::Installed()) {
            GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
        }
        window = std::make_unique<ui::FindWindow>();
        window->show();
    }
    void TearDown() override {
        window.reset();
        EXPECT_TRUE(dialogs.shown().empty()) << "the window asked something";
    }

    // Starts a search for word; waits (at most two minutes) until it ends when wait.
    void Search(const QString& word, bool wait = true) {
        window->WordEdit->setText(word);
        QTest::keyClick(window->WordEdit, Qt::Key_Return);
        QElapsedTimer clock;
        clock.start();
        while (wait && window->searching() && clock.elapsed() < 120000) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }

    // Waits (at most two minutes) until the search running ends.
    void WaitForTheSearch() {
        QElapsedTimer clock;
        clock.start();
        while (window->searching() && clock.elapsed() < 120000) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }

    // Selects the palindrome kana on the 回文 page; false when it is not listed.
    bool SelectPalindrome(const QString& kana) {
        window->Pages->setCurrentWidget(window->Results);
        QTreeWidgetItem* row = window->Results->rowOf(kana);
        window->Results->setCurrentItem(row);
        return row != nullptr;
    }

    QString Palindrome(int row) const {
        return ui::PalindromeTree::KanaOf(window->Results->topLevelItem(row));
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<ui::FindWindow> window;
};

// さけ 酒／けさ 今朝 chosen on the 逆さ言葉 page: recording there is not offered (the
// pair's search is) and 半分を入力欄へ sends さけ, not a half of the palindrome chosen
// on the hidden page.
TEST_F(FindWindowTest, CommandsActOnThePageInView) {
    Search(QStringLiteral("さけ"));
    ASSERT_GT(window->Results->count(), 0);
    ASSERT_GT(window->Reversed->topLevelItemCount(), 0);
    QSignalSpy records(window.get(), &ui::FindWindow::recordRequested);
    QSignalSpy halves(window.get(), &ui::FindWindow::halfRequested);
    window->Results->setCurrentItem(window->Results->topLevelItem(0));
    const QString palindrome = Palindrome(0);

    window->Pages->setCurrentWidget(window->Reversed);
    window->Reversed->setCurrentItem(window->Reversed->topLevelItem(0));
    ASSERT_EQ(window->Reversed->currentItem()->text(0), QStringLiteral("さけ"));
    EXPECT_FALSE(window->RecordButton->isEnabled());
    EXPECT_TRUE(window->PairButton->isEnabled());
    QTest::mouseClick(window->RecordButton, Qt::LeftButton);
    EXPECT_EQ(records.count(), 0);
    QTest::mouseClick(window->SendButton, Qt::LeftButton);
    ASSERT_EQ(halves.count(), 1);
    EXPECT_EQ(halves.takeFirst().at(0).toString(), QStringLiteral("さけ"));

    window->Pages->setCurrentWidget(window->Results);
    EXPECT_TRUE(window->RecordButton->isEnabled());
    EXPECT_FALSE(window->PairButton->isEnabled());
    QTest::mouseClick(window->PairButton, Qt::LeftButton);
    EXPECT_FALSE(window->searching());
    QTest::mouseClick(window->RecordButton, Qt::LeftButton);
    ASSERT_EQ(records.count(), 1);
    EXPECT_EQ(records.takeFirst().at(0).toString(), palindrome);
    QTest::mouseClick(window->SendButton, Qt::LeftButton);
    ASSERT_EQ(halves.count(), 1);
    EXPECT_EQ(halves.takeFirst().at(0).toString(), ui::FindWindow::HalfOf(palindrome));
}

// A word refused, during a search or after one, leaves nothing of the old word to
// record or send; the reason is in the status line at once.
TEST_F(FindWindowTest, ARefusedWordEmptiesTheLists) {
    struct Case {
        QString word;
        QString reason;  // a part of the status line
        bool whileSearching;
    };
    const Case cases[] = {
        {QStringLiteral("竹"), QStringLiteral("「竹」はかなではありません"), false},
        {QString(16000, QChar(u'た')), QStringLiteral("16000文字"), false},
        {QString(41, QChar(u'か')), QStringLiteral("40文字まで"), true},
    };
    for (const Case& c : cases) {
        Search(QStringLiteral("たけ"), !c.whileSearching);
        if (!c.whileSearching) {
            ASSERT_GT(window->Results->count(), 0);
        }
        QSignalSpy records(window.get(), &ui::FindWindow::recordRequested);
        QSignalSpy halves(window.get(), &ui::FindWindow::halfRequested);
        QElapsedTimer clock;
        clock.start();
        Search(c.word, false);
        EXPECT_LT(clock.elapsed(), 10000) << "refusing took long";
        EXPECT_FALSE(window->searching());
        EXPECT_TRUE(window->Status->text().contains(c.reason))
            << window->Status->text().toStdString();
        EXPECT_EQ(window->Results->count(), 0);
        EXPECT_EQ(window->Reversed->topLevelItemCount(), 0);
        for (int page = 0; page < 2; ++page) {
            window->Pages->setCurrentIndex(page);
            QTest::mouseClick(window->RecordButton, Qt::LeftButton);
            QTest::mouseClick(window->SendButton, Qt::LeftButton);
        }
        // Nothing late of the stopped search arrives either.
        QTest::qWait(200);
        EXPECT_EQ(window->Results->count(), 0);
        EXPECT_EQ(records.count(), 0);
        EXPECT_EQ(halves.count(), 0);
    }
}

// The half sent is the palindrome's own first half, ゔ and small letters kept.
TEST_F(FindWindowTest, TheHalfSentKeepsEveryLetter) {
    Search(QStringLiteral("ぴらにあゔぁにらひ"));
    ASSERT_TRUE(SelectPalindrome(QStringLiteral("ぴらにあゔぁにらひ")));
    QSignalSpy halves(window.get(), &ui::FindWindow::halfRequested);
    QTest::mouseClick(window->SendButton, Qt::LeftButton);
    ASSERT_EQ(halves.count(), 1);
    EXPECT_EQ(halves.takeFirst().at(0).toString(), QStringLiteral("ぴらにあゔ"));
}

// A better reading of an idea listed takes its row: one row per letters (voicing
// aside), and the word around something at both ends once.
TEST_F(FindWindowTest, EachIdeaHasOneRow) {
    Search(QStringLiteral("きつつき"));
    ASSERT_GT(window->Results->count(), 20);
    QSet<QString> letters;
    int around = 0;
    for (int row = 0; row < window->Results->count(); ++row) {
        const QString kana = Palindrome(row);
        const QString reduced =
            QString::fromStdU16String(reading::ComparedLetters(kana.toStdU16String()));
        EXPECT_FALSE(letters.contains(reduced)) << kana.toStdString();
        letters.insert(reduced);
        around += kana.size() > 4 && kana.startsWith(QStringLiteral("きつつき")) &&
                          kana.endsWith(QStringLiteral("きつつき"))
                      ? 1
                      : 0;
    }
    EXPECT_LE(around, 1);
}

// The readings folded into a palindrome are its child rows; the keyboard opens its
// row and reaches one, and Enter records that one (たけやぶやげた, not the palindrome
// that stands for it), as a double-click does.
TEST_F(FindWindowTest, AnAlternativeIsShownAndRecordedAsItself) {
    Search(QStringLiteral("たけやぶ"));
    ASSERT_EQ(Palindrome(0), QStringLiteral("たけやぶやけた"));
    QTreeWidgetItem* best = window->Results->topLevelItem(0);
    ASSERT_GT(best->childCount(), 0);
    EXPECT_EQ(best->text(2), QStringLiteral("ほか%1件").arg(best->childCount()));
    int folded = -1;
    for (int i = 0; i < best->childCount(); ++i) {
        if (ui::PalindromeTree::KanaOf(best->child(i)) == QStringLiteral("たけやぶやげた")) {
            folded = i;
        }
    }
    ASSERT_GE(folded, 0) << "たけやぶやげた is not among the alternatives of たけやぶやけた";

    QSignalSpy records(window.get(), &ui::FindWindow::recordRequested);
    window->Results->setFocus();
    window->Results->setCurrentItem(best);
    QTest::keyClick(window->Results, Qt::Key_Right);
    EXPECT_TRUE(best->isExpanded());
    for (int i = 0; i <= folded; ++i) {
        QTest::keyClick(window->Results, Qt::Key_Down);
    }
    ASSERT_EQ(window->Results->currentItem(), best->child(folded));
    QTest::keyClick(window->Results, Qt::Key_Return);
    ASSERT_EQ(records.count(), 1);
    EXPECT_EQ(records.at(0).at(0).toString(), QStringLiteral("たけやぶやげた"));
    EXPECT_EQ(records.at(0).at(1).toString(), ui::PalindromeTree::WritingOf(best->child(folded)));
    EXPECT_FALSE(records.at(0).at(1).toString().isEmpty());

    // A double-click on the palindrome records it, and leaves its row as it was.
    const QPoint at = window->Results->visualItemRect(best).center();
    QTest::mouseClick(window->Results->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(window->Results->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(records.count(), 2);
    EXPECT_EQ(records.at(1).at(0).toString(), QStringLiteral("たけやぶやけた"));
    EXPECT_TRUE(best->isExpanded());
}

// The pair さけ 酒／けさ 今朝 chosen on the 逆さ言葉 page, with Enter or the button:
// the box shows the pair, 言葉を両端に is on, and the 回文 page lists palindromes that
// begin with one of the two and end with the other (けさのさけ near the top).
TEST_F(FindWindowTest, APairOfReversedWordsStartsASearchWithThemAtTheEnds) {
    for (const bool byKey : {true, false}) {
        window->EndsBox->setChecked(false);
        Search(QStringLiteral("さけ"));
        window->Pages->setCurrentWidget(window->Reversed);
        ASSERT_GT(window->Reversed->topLevelItemCount(), 0);
        QTreeWidgetItem* pair = window->Reversed->topLevelItem(0);
        ASSERT_EQ(pair->text(0) + pair->text(2), QStringLiteral("さけけさ"));
        window->Reversed->setFocus();
        window->Reversed->setCurrentItem(pair);
        if (byKey) {
            QTest::keyClick(window->Reversed, Qt::Key_Return);
        } else {
            QTest::mouseClick(window->PairButton, Qt::LeftButton);
        }
        EXPECT_EQ(window->WordEdit->text(), QStringLiteral("さけ／けさ"));
        EXPECT_TRUE(window->EndsBox->isChecked());
        EXPECT_EQ(window->Pages->currentWidget(), window->Results);
        WaitForTheSearch();
        ASSERT_GE(window->Results->count(), 10) << window->Status->text().toStdString();
        QStringList first;
        for (int row = 0; row < window->Results->count(); ++row) {
            const QString kana = Palindrome(row);
            if (row < 5) {
                first << kana;
            }
            EXPECT_TRUE(
                (kana.startsWith(QStringLiteral("さけ")) &&
                 kana.endsWith(QStringLiteral("けさ"))) ||
                (kana.startsWith(QStringLiteral("けさ")) && kana.endsWith(QStringLiteral("さけ"))))
                << kana.toStdString();
        }
        EXPECT_TRUE(first.contains(QStringLiteral("けさのさけ"))) << first.join(u' ').toStdString();
        EXPECT_EQ(window->Results->currentItem(), window->Results->topLevelItem(0));
    }
    // A pair typed that does not mirror is refused with its reason.
    Search(QStringLiteral("さけ／さけ"));
    EXPECT_TRUE(window->Status->text().contains(QStringLiteral("逆から読んだ言葉ではありません")))
        << window->Status->text().toStdString();
    EXPECT_EQ(window->Results->count(), 0);
}

// The program's end (a signal) stops a running search within moments, as Esc does.
TEST_F(FindWindowTest, TheProgramsEndStopsASearch) {
    Search(QStringLiteral("いいいいいいいい"), false);
    ASSERT_TRUE(window->searching());
    QTest::qWait(300);
    ui::RequestEnd();
    QElapsedTimer clock;
    clock.start();
    while (window->searching() && clock.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    EXPECT_FALSE(window->searching()) << "the search went on after the program's end";
    EXPECT_TRUE(window->Status->text().contains(QStringLiteral("止めました")))
        << window->Status->text().toStdString();
}

}  // namespace
}  // namespace miramo::test
