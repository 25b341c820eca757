// 回文さがし as the user works it: the commands act on the page in view, a word that
// cannot be searched empties the lists, the half sent keeps every letter of the
// palindrome chosen, and the program's end stops a search. On the installed
// dictionary; every test is skipped without it.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "findwindow.h"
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

    // Selects the palindrome kana on the 回文 page; false when it is not listed.
    bool SelectPalindrome(const QString& kana) {
        window->Pages->setCurrentWidget(window->Results);
        for (int row = 0; row < window->Results->count(); ++row) {
            if (window->Results->item(row)->data(Qt::UserRole).toString() == kana) {
                window->Results->setCurrentRow(row);
                return true;
            }
        }
        return false;
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<ui::FindWindow> window;
};

// さけ 酒／けさ 今朝 chosen on the 逆さ言葉 page: recording there is not offered and
// 半分を入力欄へ sends さけ, not a half of the palindrome chosen on the hidden page.
TEST_F(FindWindowTest, CommandsActOnThePageInView) {
    Search(QStringLiteral("さけ"));
    ASSERT_GT(window->Results->count(), 0);
    ASSERT_GT(window->Reversed->topLevelItemCount(), 0);
    QSignalSpy records(window.get(), &ui::FindWindow::recordRequested);
    QSignalSpy halves(window.get(), &ui::FindWindow::halfRequested);
    window->Results->setCurrentRow(0);
    const QString palindrome = window->Results->item(0)->data(Qt::UserRole).toString();

    window->Pages->setCurrentWidget(window->Reversed);
    window->Reversed->setCurrentItem(window->Reversed->topLevelItem(0));
    ASSERT_EQ(window->Reversed->currentItem()->text(0), QStringLiteral("さけ"));
    EXPECT_FALSE(window->RecordButton->isEnabled());
    QTest::mouseClick(window->RecordButton, Qt::LeftButton);
    QTest::keyClick(window->Reversed, Qt::Key_Return);
    EXPECT_EQ(records.count(), 0);
    QTest::mouseClick(window->SendButton, Qt::LeftButton);
    ASSERT_EQ(halves.count(), 1);
    EXPECT_EQ(halves.takeFirst().at(0).toString(), QStringLiteral("さけ"));

    window->Pages->setCurrentWidget(window->Results);
    EXPECT_TRUE(window->RecordButton->isEnabled());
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
        const QString kana = window->Results->item(row)->data(Qt::UserRole).toString();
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
