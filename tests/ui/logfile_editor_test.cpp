// The editor window: loading on show, the caption, Save, Save as, the close
// question, the caret when shown, its menus and its size.

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest/QTest>

#include "logfile_fixture.h"

namespace miramo::test {
namespace {

const QString kSaved = QStringLiteral(" に保存しました。");
const QString kCloseQuestion = QStringLiteral("回文ファイルが変更されています。保存しますか？");

TEST_F(EditorTest, ShowLoadsTheFileWithItsLineBreaksAsCrLf) {
    struct Case {
        const char* name;
        QByteArray disk;
        QString shown;
        QByteArray saved;
    } const cases[] = {
        {"CR LF", Cp932(QStringLiteral("あ,\r\nい,\r\n")), QStringLiteral("あ,\nい,\n"),
         Cp932(QStringLiteral("あ,\r\nい,\r\n"))},
        {"LF only", Cp932(QStringLiteral("あ,\nい,\n")), QStringLiteral("あ,\nい,\n"),
         Cp932(QStringLiteral("あ,\r\nい,\r\n"))},
        {"CR only", Cp932(QStringLiteral("あ,\rい,")), QStringLiteral("あ,\nい,"),
         Cp932(QStringLiteral("あ,\r\nい,"))},
        {"no final break, full-width space", Cp932(QStringLiteral("け　さ,\r\n\r\nx")),
         QStringLiteral("け　さ,\n\nx"), Cp932(QStringLiteral("け　さ,\r\n\r\nx"))},
    };
    for (const Case& c : cases) {
        WriteFile(options().FileName, c.disk);
        editor->clearText();
        Open();
        EXPECT_EQ(editor->text(), c.shown) << c.name;
        EXPECT_FALSE(editor->isModified()) << c.name;
        editor->Save1->trigger();
        EXPECT_EQ(ReadBytes(options().FileName), c.saved) << c.name;
        editor->hide();
    }
}

TEST_F(EditorTest, CaptionNamesThePalindromeFileAtEveryShow) {
    Open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("回文ファイル - ") + options().FileName);
    editor->close();
    options().FileName = Path(QStringLiteral("other.txt"));
    Open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("回文ファイル - ") + options().FileName);
}

TEST_F(EditorTest, WithoutAFileItOpensEmptyAndTheFirstSaveCreatesIt) {
    Open();
    EXPECT_TRUE(editor->text().isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
    Type(QStringLiteral("メモ"));
    EXPECT_TRUE(editor->isModified());
    editor->Save1->trigger();
    EXPECT_EQ(ReadBytes(options().FileName), Cp932(QStringLiteral("メモ")));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& message = dialogs.shown().front();
    EXPECT_EQ(message.text, options().FileName + kSaved);
    EXPECT_EQ(message.caption, QStringLiteral("ミラモ"));
    EXPECT_EQ(message.buttons, ui::Buttons::Ok);
    EXPECT_EQ(message.icon, ui::Icon::None);
    EXPECT_FALSE(editor->isModified());
}

TEST_F(EditorTest, ShiftEnterIsAnOrdinaryLineBreak) {
    // The text box's soft line break (U+2028) is no character of code page 932:
    // on disk it must be the same CR LF as Enter gives, with no question.
    Open();
    Type(QStringLiteral("あ,"));
    QTest::keyClick(editor->Memo1, Qt::Key_Return, Qt::ShiftModifier);
    Type(QStringLiteral("い,"));
    EXPECT_EQ(editor->text(), QStringLiteral("あ,\nい,"));
    editor->Save1->trigger();
    EXPECT_EQ(QuestionsShown(dialogs), 0) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(ReadBytes(options().FileName), Cp932(QStringLiteral("あ,\r\nい,")));

    // A record after it sees the break as one.
    const QString line = QStringLiteral("2024/3/1,09:05,たけた,");
    QTest::keyClick(editor->Memo1, Qt::Key_Return, Qt::ShiftModifier);
    editor->addRecord(line);
    EXPECT_EQ(editor->text(), QStringLiteral("あ,\nい,\n") + line + QStringLiteral("\n"));
}

TEST_F(EditorTest, CloseWithNoKeepsTheTextAndTheNextCloseAsksNothing) {
    const QByteArray old = Cp932(QStringLiteral("old,\r\n"));
    WriteFile(options().FileName, old);
    Open();
    Type(QStringLiteral("new,"));
    dialogs.setNextAnswer(ui::Answer::No);
    editor->Close1->trigger();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(ReadBytes(options().FileName), old);

    Open();  // the unsaved text, not the file's
    EXPECT_EQ(editor->text(), QStringLiteral("old,\nnew,"));
    dialogs.clear();
    editor->Close1->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(editor->isVisible());

    // A later save writes that text.
    Open();
    editor->Save1->trigger();
    EXPECT_EQ(ReadBytes(options().FileName), Cp932(QStringLiteral("old,\r\nnew,")));
}

TEST_F(EditorTest, CloseQuestionAnswers) {
    struct Case {
        ui::Answer answer;
        bool closed;
        bool written;
        bool modified;
    } const cases[] = {
        {ui::Answer::Yes, true, true, false},
        {ui::Answer::No, true, false, false},
        {ui::Answer::Cancel, false, false, true},
    };
    for (const Case& c : cases) {
        QFile::remove(options().FileName);
        editor->clearText();
        option1().setEnabled(true);
        Open();
        Type(QStringLiteral("x"));
        dialogs.clear();
        dialogs.setNextAnswer(c.answer);
        editor->Close1->trigger();

        const int answer = static_cast<int>(c.answer);
        ASSERT_FALSE(dialogs.shown().empty()) << answer;
        const auto& question = dialogs.shown().front();
        EXPECT_EQ(question.text, kCloseQuestion);
        EXPECT_EQ(question.caption, QStringLiteral("ミラモ"));
        EXPECT_EQ(question.buttons, ui::Buttons::YesNoCancel);
        EXPECT_EQ(question.icon, ui::Icon::Question);
        EXPECT_EQ(editor->isVisible(), !c.closed) << answer;
        EXPECT_EQ(option1().isEnabled(), c.closed) << answer;
        EXPECT_EQ(QFile::exists(options().FileName), c.written) << answer;
        EXPECT_EQ(dialogs.wasShown(kSaved), c.written) << answer;
        EXPECT_EQ(editor->isModified(), c.modified) << answer;
        EXPECT_EQ(editor->text(), QStringLiteral("x")) << answer;
        editor->hide();
    }
}

TEST_F(EditorTest, SaveAsWritesACopyAndLeavesThePalindromeFileInCharge) {
    WriteFile(options().FileName, Cp932(QStringLiteral("old,\r\n")));
    const QString palindromeFile = options().FileName;
    const QString copy = Path(QStringLiteral("copy.txt"));
    Open();
    Type(QStringLiteral("new,"));
    dialogs.setNextFileName(copy);
    editor->SaveAs1->trigger();

    ASSERT_EQ(dialogs.shown().size(), 2u);
    const ui::FileDialogRequest& request = dialogs.shown().front().request;
    EXPECT_EQ(request.title, QStringLiteral("名前を付けて保存"));
    EXPECT_EQ(request.folder, dir.path());
    EXPECT_TRUE(request.fileName.isEmpty());
    EXPECT_EQ(request.filter,
              QStringLiteral("カンマ区切りファイル(*.csv)|*.csv|テキストファイル(*.txt)|"
                             "*.txt|すべてのファイル(*.*)|*.*"));
    EXPECT_TRUE(request.defaultSuffix.isEmpty());
    EXPECT_FALSE(request.confirmOverwrite);
    EXPECT_EQ(dialogs.shown().back().text, copy + kSaved);

    EXPECT_EQ(ReadBytes(copy), Cp932(QStringLiteral("old,\r\nnew,")));
    EXPECT_EQ(ReadBytes(palindromeFile), Cp932(QStringLiteral("old,\r\n")));
    EXPECT_EQ(options().FileName, palindromeFile);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("回文ファイル - ") + palindromeFile);
    // The palindrome file has not received the text yet.
    EXPECT_TRUE(editor->isModified());

    // The next Save goes to the palindrome file, not to the copy.
    Type(QStringLiteral("more"));
    editor->Save1->trigger();
    EXPECT_EQ(ReadBytes(palindromeFile), Cp932(QStringLiteral("old,\r\nnew,more")));
    EXPECT_EQ(ReadBytes(copy), Cp932(QStringLiteral("old,\r\nnew,")));
    EXPECT_FALSE(editor->isModified());

    // The dialog shows the path chosen last time; Cancel writes nothing.
    dialogs.clear();
    dialogs.setNextFileName(QString());
    editor->SaveAs1->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().request.fileName, copy);
    EXPECT_EQ(ReadBytes(copy), Cp932(QStringLiteral("old,\r\nnew,")));
}

TEST_F(EditorTest, SaveAsOverThePalindromeFileCountsAsASave) {
    Open();
    Type(QStringLiteral("x,"));
    dialogs.setNextFileName(options().FileName);
    editor->SaveAs1->trigger();
    EXPECT_EQ(ReadBytes(options().FileName), QByteArray("x,"));
    EXPECT_FALSE(editor->isModified());
}

// The caret goes where records go when the editor is shown, not when it becomes
// active again: coming back from another window (or from the box that said the file
// was saved), the next key lands where the user left the caret.
TEST_F(EditorTest, ComingBackKeepsTheCaretWhereTheUserLeftIt) {
    WriteFile(options().FileName, Cp932(QStringLiteral("a,\r\nb,\r\nc,\r\n")));
    QWidget other;
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    for (const bool addTop : {false, true}) {
        options().Addtop = addTop;
        Open();
        EXPECT_EQ(editor->Memo1->textCursor().position(), addTop ? 0 : editor->text().size());
        QTextCursor middle = editor->Memo1->textCursor();
        middle.setPosition(3);
        editor->Memo1->setTextCursor(middle);

        // The user goes to another window and comes back.
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        editor->activateWindow();
        QTRY_VERIFY(editor->isActiveWindow());
        EXPECT_EQ(editor->Memo1->textCursor().position(), 3) << addTop;
        editor->Save1->trigger();
        QApplication::processEvents();
        EXPECT_EQ(editor->Memo1->textCursor().position(), 3) << addTop;
        editor->hide();
    }
}

TEST_F(EditorTest, OpeningPutsTheCaretWhereRecordsGoAndScrollsThere) {
    QByteArray lines;
    for (int i = 0; i < 300; ++i) {
        lines += "2024/1/1,10:00,line" + QByteArray::number(i) + ",\r\n";
    }
    WriteFile(options().FileName, lines);
    Open();
    QApplication::processEvents();
    EXPECT_EQ(editor->Memo1->textCursor().position(), editor->text().size());
    QPlainTextEdit* memo = editor->Memo1;
    EXPECT_GT(memo->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(memo->viewport()->rect().contains(memo->cursorRect()));
}

TEST_F(EditorTest, EditMenuSelectsAllAndCopies) {
    WriteFile(options().FileName, Cp932(QStringLiteral("あ,\r\nい,")));
    Open();
    editor->A1->trigger();
    EXPECT_EQ(editor->Memo1->textCursor().selectedText(),
              QStringLiteral("あ,") + QChar(QChar::ParagraphSeparator) + QStringLiteral("い,"));
    editor->Copy1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("あ,\nい,"));
}

TEST_F(EditorTest, WindowLayout) {
    QWidget& mainWindow = program->form1();
    // Wholly on the screen (800 x 600 offscreen), so that the editor centred on it is too.
    mainWindow.setGeometry(60, 40, 640, 520);
    program->show();
    Open();
    EXPECT_EQ(editor->centralWidget(), editor->Memo1);
    EXPECT_EQ(editor->Memo1->size(), QSize(450, 436));
    EXPECT_EQ(editor->frameGeometry().center(), mainWindow.frameGeometry().center());
    EXPECT_EQ(editor->Memo1->font().families().value(0), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(editor->Memo1->font().pixelSize(), 13);
    EXPECT_EQ(editor->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(editor->Save1->text(), QStringLiteral("上書き保存(&S)"));
    EXPECT_EQ(editor->SaveAs1->text(), QStringLiteral("名前を付けて保存(&A)"));
    EXPECT_EQ(editor->Close1->text(), QStringLiteral("閉じる(&C)"));
    EXPECT_EQ(editor->Copy1->text(), QStringLiteral("コピー(&C)"));
    EXPECT_EQ(editor->A1->text(), QStringLiteral("すべてを選択(&A)"));

    // Tab types a tab; a second show keeps the place the user left it at.
    Type(QStringLiteral("\t"));
    EXPECT_EQ(editor->text(), QStringLiteral("\t"));
    editor->move(10, 20);
    const QPoint moved = editor->pos();
    dialogs.setNextAnswer(ui::Answer::No);
    editor->close();
    Open();
    EXPECT_EQ(editor->pos(), moved);
}

TEST_F(EditorTest, OptionsDialogApi) {
    WriteFile(options().FileName, Cp932(QStringLiteral("old,\r\n")));
    Open();
    EXPECT_FALSE(editor->isModified());
    Type(QStringLiteral("x"));
    EXPECT_TRUE(editor->isModified());

    EXPECT_TRUE(editor->saveTo(options().FileName));
    EXPECT_EQ(ReadBytes(options().FileName), Cp932(QStringLiteral("old,\r\nx")));
    EXPECT_EQ(dialogs.texts().value(0), options().FileName + kSaved);
    EXPECT_FALSE(editor->isModified());

    // A new file name while the editor is closed: the emptied editor loads the new
    // file at the next show.
    editor->close();
    editor->clearText();
    EXPECT_TRUE(editor->text().isEmpty());
    EXPECT_FALSE(editor->isModified());
    options().FileName = Path(QStringLiteral("new.csv"));
    WriteFile(options().FileName, Cp932(QStringLiteral("new,\r\n")));
    Open();
    EXPECT_EQ(editor->text(), QStringLiteral("new,\n"));

    // While it is open, it shows the new file at once, under its name: an empty text
    // must not replace that file at the next save.
    options().FileName = Path(QStringLiteral("third.csv"));
    WriteFile(options().FileName, Cp932(QStringLiteral("third,\r\n")));
    editor->clearText();
    EXPECT_EQ(editor->text(), QStringLiteral("third,\n"));
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("回文ファイル - ") + options().FileName);

    // A failed write reports false and keeps the flag.
    Type(QStringLiteral("y"));
    const QString blocked = Path(QStringLiteral("new.csv/inside.csv"));
    EXPECT_FALSE(editor->saveTo(blocked));
    EXPECT_TRUE(editor->isModified());
}

}  // namespace
}  // namespace miramo::test
