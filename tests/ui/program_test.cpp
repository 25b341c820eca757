// The windows as the program puts them together: the editor works on the
// program's palindrome file, edited parts lists are settled before the program
// ends, a later start brings the windows forward, the keyboard reaches every
// control, and a voicing list too large for memory stops instead of crashing.

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QtTest/QTest>

#include "findwindow.h"
#include "palindrometree.h"
#include "partsforms.h"
#include "readingservice.h"
#include "record.h"
#include "settings_fixture.h"
#include "test_strings.h"
#include "variantlistmodel.h"

namespace miramo::test {
namespace {

using ui::Answer;

const QString kSaved = QStringLiteral(" に保存しました。");

class ProgramTest : public SettingsTest {
protected:
    // Types half into Edit1, clicks the candidate of kind and returns the text of
    // the voicing list's selected row.
    QString PickCandidate(const QString& half, int kind) {
        Type(form1->Edit1, half);
        QTest::mouseClick(form1->phraseButton(kind), Qt::LeftButton);
        const QModelIndexList rows = form1->ListBox1->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : rows.first().data().toString();
    }

    // Records the selected voicing variant with Enter, answering OK.
    void RecordSelected() {
        dialogs.setNextAnswer(Answer::Ok);
        form1->ListBox1->setFocus();
        QTest::keyClick(form1->ListBox1, Qt::Key_Return);
    }
};

// The editor reads and writes the palindrome file the settings name, puts records
// where the settings say, and gives the options menu back when it closes.
TEST_F(ProgramTest, EditorWorksOnThePalindromeFileOfTheSettings) {
    struct Case {
        const char* name;
        bool addtop;
        const char* expected;  // the file after one record; %1 stands for the record line
    } const cases[] = {
        {"records at the end", false, "2024/3/1,09:05,しんぶんし,\r\n%1\r\n"},
        {"records at the top", true, "%1\r\n2024/3/1,09:05,しんぶんし,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = home.file(QStringLiteral("collection/回文集.csv"));
        WriteFile(file, Cp932(QStringLiteral("2024/3/1,09:05,しんぶんし,\r\n")));
        writeSettings(
            QStringLiteral("[OPTION]\nFileName=%1\nAddtop=%2\n").arg(file).arg(c.addtop ? 1 : 0));
        Start();
        ASSERT_EQ(PickCandidate(QStringLiteral("たけ"), 1), QStringLiteral("たけた"));
        const QString before =
            ui::RecordLine(QDateTime::currentDateTime(), QStringLiteral("たけた"));
        RecordSelected();
        const QString after =
            ui::RecordLine(QDateTime::currentDateTime(), QStringLiteral("たけた"));

        ASSERT_TRUE(form4->isVisible());
        EXPECT_EQ(form4->windowTitle(), QStringLiteral("回文ファイル - ") + file);
        EXPECT_FALSE(form1->Option1->menuAction()->isEnabled());
        // Centred on the main window the first time it shows.
        EXPECT_LE(
            (form4->frameGeometry().center() - form1->frameGeometry().center()).manhattanLength(),
            2);

        form4->Save1->trigger();
        EXPECT_TRUE(dialogs.texts().contains(file + kSaved))
            << dialogs.texts().join(u'|').toStdString();
        const std::optional<QByteArray> bytes = ReadBytes(file);
        const QString line = form4->text().contains(after) ? after : before;
        EXPECT_EQ(bytes, Cp932(QString::fromUtf8(c.expected).arg(line)));
        EXPECT_FALSE(form4->isModified());

        form4->Close1->trigger();
        EXPECT_FALSE(form4->isVisible());
        EXPECT_TRUE(form1->Option1->menuAction()->isEnabled());
        bool dialogRan = false;
        RunDialog([&dialogRan](ui::TForm5& f) {
            dialogRan = f.isVisible();
            f.reject();
        });
        EXPECT_TRUE(dialogRan);

        ASSERT_TRUE(Exit());
        Stop();
        dialogs.clear();
    }
}

// An exit answered Yes to saving the editor's records writes the palindrome file and
// ends; the next start shows the records from the file under its name.
TEST_F(ProgramTest, RecordsSavedAtExitComeBackAtTheNextStart) {
    const QString file = home.file(QStringLiteral("回文.csv"));
    writeSettings(QStringLiteral("[OPTION]\nFileName=%1\nSaveStatus=1\n").arg(file));
    Start();
    PickCandidate(QStringLiteral("たけ"), 1);
    RecordSelected();
    const QString recorded = form4->text();
    ASSERT_TRUE(form4->isModified());

    dialogs.setNextAnswer(Answer::Yes);  // save the palindrome file
    ASSERT_TRUE(Exit());
    EXPECT_EQ(ReadBytes(file), Cp932(recorded).replace("\n", "\r\n"));
    Stop();

    Start();
    form1->Logfile1->trigger();
    EXPECT_EQ(form4->windowTitle(), QStringLiteral("回文ファイル - ") + file);
    EXPECT_EQ(form4->text(), recorded);
    EXPECT_FALSE(form4->isModified());
}

// Edited parts lists, shown or hidden, are settled before anything closes: Cancel, or
// a save that does not happen, keeps the program running with everything as it was.
TEST_F(ProgramTest, EditedPartsListsAreSettledBeforeTheProgramEnds) {
    struct Case {
        const char* name;
        bool hidden;         // the edited window was closed (asked then, answered No)
        Answer answer;       // to the question at exit
        const char* saveAs;  // the file chosen in the save dialog ("" cancels it)
        bool ends;           // the program ends
    } const cases[] = {
        {"Cancel stops the exit", false, Answer::Cancel, nullptr, false},
        {"No lets the edits go", false, Answer::No, nullptr, true},
        {"Yes and a cancelled dialog stop the exit", false, Answer::Yes, "", false},
        {"Yes saves the list, then the exit goes on", false, Answer::Yes, "部品.txt", true},
        {"a hidden window is asked as well", true, Answer::Cancel, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        ui::TForm2& tomato = program->form2();
        tomato.setList(QStringLiteral("とまと\n"));
        tomato.showList(form1);
        tomato.Memo1->moveCursor(QTextCursor::End);
        Type(tomato.Memo1, QStringLiteral("やおや"));
        ASSERT_TRUE(tomato.isModified());
        if (c.hidden) {
            dialogs.setNextAnswer(Answer::No);  // the window's own question: do not save
            tomato.close();
            ASSERT_FALSE(tomato.isVisible());
        }
        dialogs.clear();

        dialogs.setNextAnswer(c.answer);
        const QString target = c.saveAs && *c.saveAs ? home.file(QString::fromUtf8(c.saveAs)) : "";
        if (c.saveAs) {
            dialogs.setNextFileName(target);
        }
        EXPECT_EQ(Exit(), c.ends);
        ASSERT_GE(dialogs.shown().size(), 1u);
        EXPECT_EQ(
            dialogs.shown().front().text,
            QStringLiteral("「トマト部品」の一覧が変更されています。名前を付けて保存しますか？"));
        EXPECT_EQ(dialogs.shown().front().buttons, ui::Buttons::YesNoCancel);
        EXPECT_EQ(form1->isVisible(), !c.ends);
        EXPECT_EQ(QFileInfo::exists(SettingsPath()), c.ends);
        if (!target.isEmpty()) {
            EXPECT_EQ(ReadBytes(target), Cp932(QStringLiteral("とまと\r\nやおや\r\n")));
        }
        // Once the exit is settled, the parts window closes with the program silently.
        if (c.ends) {
            const std::size_t asked = dialogs.shown().size();
            tomato.close();
            EXPECT_EQ(dialogs.shown().size(), asked);
        }
        EXPECT_EQ(dialogs.unanswered(), 0);
        Stop();
        QFile::remove(SettingsPath());
        dialogs.clear();
    }
}

// A later start restores the minimised windows and raises the main window.
TEST_F(ProgramTest, BringForwardRestoresMinimisedWindows) {
    Start();
    form1->Logfile1->trigger();
    form4->showMinimized();
    form1->showMinimized();
    QApplication::processEvents();
    program->bringForward(QString());
    QApplication::processEvents();
    EXPECT_FALSE(form1->isMinimized());
    EXPECT_FALSE(form4->isMinimized());
    EXPECT_TRUE(form1->isVisible());
}

// Tab from the input box reaches the candidates and then the list that shows, so
// that a variant can be recorded without a mouse.
TEST_F(ProgramTest, TabReachesTheCandidatesAndTheLists) {
    for (const bool autoFill : {true, false}) {
        SCOPED_TRACE(autoFill ? "AutoFill on: the lists on their pages" : "AutoFill off");
        writeSettings(QStringLiteral("[OPTION]\nAutoFill=%1\n").arg(autoFill ? 1 : 0));
        Start();
        PickCandidate(QStringLiteral("たけ"), 1);
        form1->Edit1->setFocus();
        QApplication::setActiveWindow(form1);
        QList<QWidget*> visited;
        for (int i = 0; i < 12 && !visited.contains(form1->ListBox1); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        const qsizetype first = visited.indexOf(form1->Button1);
        ASSERT_GE(first, 0);
        EXPECT_EQ(visited.indexOf(form1->Button2), first + 1);
        EXPECT_EQ(visited.indexOf(form1->Button3), first + 2);
        EXPECT_EQ(visited.indexOf(form1->Button4), first + 3);
        QStringList names;  // what the focus went through, should it miss a list
        for (const QWidget* w : visited) {
            names << (w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') +
                              w->objectName()
                        : QStringLiteral("null"));
        }
        ASSERT_TRUE(visited.contains(form1->ListBox1)) << names.join(u' ').toStdString();
        EXPECT_GT(visited.indexOf(form1->ListBox1), first + 3);

        // Enter on the focused list records its selected row.
        dialogs.setNextAnswer(Answer::Cancel);
        QTest::keyClick(form1->ListBox1, Qt::Key_Return);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_TRUE(dialogs.shown().front().text.startsWith(QStringLiteral("「たけた」")));
        ASSERT_TRUE(Exit());
        Stop();
        dialogs.clear();
    }
}

// A voicing list that outgrows its memory budget stops there with a message that
// says how far it got; the program goes on working.
TEST_F(ProgramTest, VoicingListStopsAtItsMemoryBudget) {
    Start();
    form1->ListBox1Items->setBudget(1024 * 1024);
    Type(form1->Edit1, QStringLiteral("はひふへほは"));
    QTest::mouseClick(form1->Button3, Qt::LeftButton);  // 531441 variants

    const int shown = form1->ListBox1Items->rowCount();
    EXPECT_GT(shown, 1000);
    EXPECT_LT(shown, 531441);
    EXPECT_LE(form1->ListBox1Items->bytesUsed(), 1024u * 1024);
    EXPECT_EQ(form1->GroupBox3->title(),
              ui::TForm1::partCaption(shown, QStringLiteral("531441"), false));
    EXPECT_EQ(form1->GroupBox3->title(),
              QStringLiteral("バリエーション 先頭%1件／531441件").arg(shown));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().text,
              QStringLiteral("バリエーションが多すぎるため、最初の%1件で一覧を打ち切りました。")
                  .arg(shown));
    EXPECT_EQ(dialogs.unanswered(), 0);

    // The next list is whole again, and nothing more is said.
    ClearBox(form1->Edit1);
    dialogs.clear();
    EXPECT_EQ(PickCandidate(QStringLiteral("たけ"), 1), QStringLiteral("たけた"));
    EXPECT_FALSE(form1->ListBox1Items->full());
    EXPECT_EQ(form1->GroupBox3->title(),
              ui::TForm1::countCaption(form1->ListBox1Items->rowCount()));
    EXPECT_TRUE(dialogs.shown().empty());
}

// The editor that a first recording opens, and the options dialog, stand wholly on the
// screen wherever the main window stands: centred on a main window at the screen's top
// or bottom edge, the editor, which is taller, would reach past that edge.
TEST_F(ProgramTest, WindowsOpenWhollyOnTheScreen) {
    struct Case {
        const char* name;
        bool atTop;
    } const cases[] = {{"main window at the top edge", true},
                       {"main window at the bottom edge", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        const QRect area = form1->screen()->availableGeometry();
        QRect main = form1->frameGeometry();
        main.moveTopLeft(c.atTop ? area.topLeft()
                                 : QPoint(area.left(), area.bottom() - main.height() + 1));
        form1->move(main.topLeft());
        QApplication::processEvents();
        ASSERT_TRUE(area.contains(form1->frameGeometry()));

        ASSERT_EQ(PickCandidate(QStringLiteral("たけ"), 1), QStringLiteral("たけた"));
        RecordSelected();
        ASSERT_TRUE(form4->isVisible());
        ASSERT_GT(form4->frameGeometry().height(), form1->frameGeometry().height());
        EXPECT_TRUE(area.contains(form4->frameGeometry()))
            << "editor at " << form4->frameGeometry().y() << ", screen from " << area.top()
            << " to " << area.bottom();

        QRect dialog;
        RunDialogFromPopup([&dialog](ui::TForm5& f) {
            dialog = f.frameGeometry();
            f.reject();
        });
        EXPECT_FALSE(dialog.isNull());
        EXPECT_TRUE(area.contains(dialog));

        dialogs.setNextAnswer(Answer::No);  // the record is not saved
        form4->Close1->trigger();
        Stop();
        dialogs.clear();
    }
}

// 回文さがし keeps its best result current and in view while results arrive, so that
// Enter records the best; a row the user picks meanwhile stays picked (or its
// replacement, which holds it among its alternatives, is current).
TEST_F(ProgramTest, SearchWindowKeepsTheBestRowCurrentUntilTheUserPicksOne) {
    if (!ui::ReadingService::Installed()) {
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
    }
    Start();
    ui::FindWindow& find = program->findWindow();
    find.showWindow(form1);
    const auto searchFor = [&find](const QString& word, int pickAt) {
        find.WordEdit->setText(word);
        find.search();
        QString picked;
        QElapsedTimer wait;
        wait.start();
        while (find.searching() && wait.elapsed() < 120000) {
            if (pickAt > 0 && picked.isEmpty() && find.Results->count() > pickAt) {
                find.Results->setFocus();
                QTest::keyClick(find.Results, Qt::Key_Down);  // the user moves down a row
                picked = ui::PalindromeTree::KanaOf(find.Results->currentItem());
            }
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        return picked;
    };
    const auto current = [&find] {
        return ui::PalindromeTree::KanaOf(find.Results->currentItem());
    };
    // にく's first results are not its best: better ones arrive later, above them.
    searchFor(QStringLiteral("にく"), 0);
    ASSERT_GT(find.Results->count(), 1);
    EXPECT_EQ(find.Results->currentItem(), find.Results->topLevelItem(0))
        << current().toStdString();

    const QString picked = searchFor(QStringLiteral("しんぶん"), 3);
    ASSERT_FALSE(picked.isEmpty());
    const QTreeWidgetItem* now = find.Results->currentItem();
    ASSERT_NE(now, nullptr);
    bool holds = ui::PalindromeTree::KanaOf(now) == picked;
    for (int i = 0; i < now->childCount(); ++i) {
        holds = holds || ui::PalindromeTree::KanaOf(now->child(i)) == picked;
    }
    EXPECT_TRUE(holds) << picked.toStdString() << " picked, " << current().toStdString()
                       << " current";
    find.close();
    Stop();
}

// Alt with a letter is a mnemonic: when no enabled button or menu takes it, it types
// nothing into the box with the focus (Alt+T after the search ended, Alt+Q nowhere);
// letters typed plainly, and AltGr's (Ctrl+Alt), still go in.
TEST_F(ProgramTest, AnAltKeyNoButtonTakesTypesNothing) {
    Start();
    form1->Edit1->setFocus();
    form1->Edit1->clear();
    QTest::keyClick(form1->Edit1, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(form1->Edit1->text(), QString());
    QTest::keyClicks(form1->Edit1, QStringLiteral("q"));
    EXPECT_EQ(form1->Edit1->text(), QStringLiteral("q"));
    QTest::keyClick(form1->Edit1, Qt::Key_At, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(form1->Edit1->text(), QStringLiteral("q@"));
    ASSERT_TRUE(Exit());
    Stop();
}

}  // namespace
}  // namespace miramo::test
