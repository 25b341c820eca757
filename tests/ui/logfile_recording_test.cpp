// Recording a voicing variant from the main window into the editor, with real
// double-clicks on ListBox1 and real files in a temporary folder.

#include <QDateTime>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest/QTest>

#include "keyboard.h"
#include "logfile_fixture.h"
#include "record.h"

namespace miramo::test {
namespace {

// Returns whether the block of the editor that holds line is inside the visible area.
bool LineVisible(QPlainTextEdit* memo, const QString& line) {
    // find searches from the start and returns a null cursor when nothing matches; its block is
    // invalid, which the next check turns into false.
    const QTextBlock block = memo->document()->find(line).block();
    if (!block.isValid()) {
        return false;
    }
    // cursorRect gives viewport coordinates, so a line scrolled out of view falls outside the
    // rectangle. The cursor built from the block stands at its start, so it is the beginning of
    // the line that has to be visible.
    return memo->viewport()->rect().contains(memo->cursorRect(QTextCursor(block)));
}

// Record returns the line as it was added, without a break, so the tests can compare texts without
// knowing the current time.
TEST_F(RecordingTest, AsksWithThePhraseAndPositionThenShowsTheEditor) {
    const QString line = Record(ui::Answer::Ok);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& question = dialogs.shown().front();
    EXPECT_EQ(question.text, QStringLiteral("「たけた」 を回文ファイルの末尾に追加します。"));
    EXPECT_EQ(question.caption, QStringLiteral("ミラモ"));
    EXPECT_EQ(question.buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(question.icon, ui::Icon::Question);

    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(Option1Enabled());
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("回文ファイル - ") + form->Options.FileName);
    // Recording writes nothing: only Save does.
    EXPECT_FALSE(QFile::exists(form->Options.FileName));
    EXPECT_TRUE(editor->text().contains(line));
    // Checks the shape because the minute of recording is not fixed. It also gives the contains
    // check above its force, since a text contains the empty string as well.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2},\\d\\d:\\d\\d,たけた,$"))
            .match(line)
            .hasMatch())
        << line.toStdString();
}

TEST_F(RecordingTest, IntoAnEmptyEditorGivesExactlyOneLineWithCrLfOnDisk) {
    const QString line = Record(ui::Answer::Ok);
    // An empty text gets no break in front and one behind, so a following record starts on its own
    // line.
    EXPECT_EQ(editor->text(), line + QStringLiteral("\n"));
    EXPECT_EQ(editor->Memo1->textCursor().position(), editor->text().size());

    editor->Save1->trigger();
    // The break is a plain \n in the editor and becomes \r\n on saving.
    EXPECT_EQ(ReadBytes(form->Options.FileName), Cp932(line) + "\r\n");
    EXPECT_FALSE(editor->isModified());
    EXPECT_TRUE(dialogs.wasShown(form->Options.FileName + QStringLiteral(" に保存しました。")));
}

// The last line of the file has no break, so the record puts one in front of itself and leaves the
// end open, both in the editor and on disk.
TEST_F(RecordingTest, AfterACommaWithoutBreakTheTextAgainEndsWithoutBreak) {
    const QByteArray old =
        Cp932(QStringLiteral("2024/3/1,09:05,しんぶんし,\r\n2024/3/2,10:00,たけた,"));
    // Has to be written before Record, which loads the file when it opens the editor.
    WriteFile(form->Options.FileName, old);
    const QString line = Record(ui::Answer::Ok);
    EXPECT_EQ(editor->text(),
              QStringLiteral("2024/3/1,09:05,しんぶんし,\n2024/3/2,10:00,たけた,\n") + line);

    editor->Save1->trigger();
    EXPECT_EQ(ReadBytes(form->Options.FileName), old + "\r\n" + Cp932(line));
}

TEST_F(RecordingTest, AtTheTopGoesBeforeLinesTheUserTyped) {
    // Set before the editor opens, because the option also decides where the caret stands after
    // loading.
    form->Options.Addtop = true;
    WriteFile(form->Options.FileName, Cp932(QStringLiteral("old,\r\n")));
    form->Logfile1Click();
    ASSERT_EQ(editor->Memo1->textCursor().position(), 0);  // where records go
    // Typed at position 0, so it lands above the line from the file and the next record has to go
    // above both.
    Type(editor->Memo1, QStringLiteral("メモ\n"));
    ASSERT_EQ(editor->text(), QStringLiteral("メモ\nold,\n"));

    const QString line = Record(ui::Answer::Ok);
    EXPECT_EQ(dialogs.shown().front().text,
              QStringLiteral("「たけた」 を回文ファイルの先頭に追加します。"));
    EXPECT_EQ(editor->text(), line + QStringLiteral("\nメモ\nold,\n"));
    // The caret returns to the top, in front of the new line, even though typing had moved it.
    EXPECT_EQ(editor->Memo1->textCursor().position(), 0);
    editor->Save1->trigger();
    EXPECT_EQ(ReadBytes(form->Options.FileName),
              Cp932(line + QStringLiteral("\r\nメモ\r\nold,\r\n")));
}

TEST_F(RecordingTest, CancelChangesNothing) {
    const QByteArray old = Cp932(QStringLiteral("old,\r\n"));
    WriteFile(form->Options.FileName, old);
    Record(ui::Answer::Cancel);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_FALSE(editor->isVisible());
    // The file holds a line and yet the editor is empty: a cancelled question leads to neither
    // loading nor showing.
    EXPECT_TRUE(editor->text().isEmpty());
    EXPECT_FALSE(editor->isModified());
    EXPECT_TRUE(Option1Enabled());
    EXPECT_EQ(ReadBytes(form->Options.FileName), old);
}

TEST_F(RecordingTest, EnterInTheListRecordsTheSelectedEntry) {
    dialogs.setNextAnswer(ui::Answer::Ok);
    form->ListBox1->setFocus();
    QTest::keyClick(form->ListBox1, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // The leading comma and the final break tie the match to the end of a complete record, not
    // just to the phrase somewhere in the text.
    EXPECT_TRUE(editor->text().contains(QStringLiteral(",たけた,\n")));
}

TEST_F(RecordingTest, WithoutASelectionNothingIsAskedOrAdded) {
    form->ListBox1->clearSelection();
    // Qt keeps the current index apart from the selection, so clearing the selection alone would
    // still leave an entry that the handlers could pick up.
    form->ListBox1->setCurrentIndex(QModelIndex());
    // The handlers are called directly because a real double-click would select an entry first.
    // Character 13 is the carriage return that Enter produces.
    form->ListBox1DblClick();
    form->ListBox1KeyPress(QChar(13));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(Option1Enabled());
}

TEST_F(RecordingTest, TheMainWindowKeepsWorkingWhileTheEditorIsOpen) {
    const QString first = Record(ui::Answer::Ok);
    ASSERT_TRUE(editor->isVisible());
    // No modal window may be active, or the clicks on the main window below would be blocked.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A second candidate and a second record, with the editor still open.
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    // Makes sure that the button moved to another phrase; two records of the same phrase within
    // one minute would be identical lines.
    ASSERT_EQ(SelectedPhrase(), QStringLiteral("たけけた"));
    const QString second = Record(ui::Answer::Ok);
    // The first record ended with a break, so the second is appended without a blank line between
    // them.
    EXPECT_EQ(editor->text(), first + QStringLiteral("\n") + second + QStringLiteral("\n"));
}

TEST_F(RecordingTest, TheRecordedLineIsVisibleInALongFile) {
    // Covers both ends of the text: at the end the view has to scroll past 400 lines, and at the
    // top it has to show the first line.
    struct Case {
        bool addTop;
    } const cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        QByteArray old;
        for (int i = 0; i < 400; ++i) {
            // The old lines contain no phrase from the list, so the search in LineVisible can
            // match only the new record.
            old += "2024/1/1,10:00,line" + QByteArray::number(i) + ",\r\n";
        }
        WriteFile(form->Options.FileName, old);
        // Empties the editor so that Record loads the long file just written.
        editor->clearText();
        form->Options.Addtop = c.addTop;
        const QString line = Record(ui::Answer::Ok);
        // Lets pending show, layout and scroll events finish; the cursor rectangle is measured
        // right after.
        QApplication::processEvents();
        EXPECT_TRUE(LineVisible(editor->Memo1, line)) << "addTop " << c.addTop;
        editor->clearText();
        editor->hide();
        dialogs.clear();
    }
}

// Option1 follows the visibility of the editor: disabled on opening, enabled on closing. Nothing
// was typed, so the close needs no answer.
TEST_F(RecordingTest, ClosingTheEditorEnablesOption1Again) {
    form->Logfile1Click();
    EXPECT_FALSE(Option1Enabled());
    editor->Close1->trigger();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(Option1Enabled());
    // Hidden, not destroyed: it opens again with the same text.
    form->Logfile1Click();
    EXPECT_TRUE(editor->isVisible());
}

}  // namespace
}  // namespace miramo::test
