/*
 * Builds a fresh program for each test, drives its windows through menu actions, keys and mouse
 * clicks, and counts what the scripted dialogs showed. Both fixtures point the palindrome file
 * into the temporary folder before the editor is opened. EditorTest then waits for Open, while
 * RecordingTest shows the main window and produces a selected phrase during SetUp.
 */
#include "logfile_fixture.h"

#include <QApplication>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "keyboard.h"
#include "record.h"
#include "variantlistmodel.h"

namespace miramo::test {

int QuestionsShown(const ScriptedDialogs& dialogs) {
    int n = 0;
    for (const auto& shown : dialogs.shown()) {
        // Adds 1 when both conditions hold; file dialogs, error reports and boxes with only an Ok
        // button add 0.
        n += shown.kind == ScriptedDialogs::Shown::Message && shown.buttons != ui::Buttons::Ok;
    }
    return n;
}

int ErrorsShown(const ScriptedDialogs& dialogs) {
    int n = 0;
    for (const auto& shown : dialogs.shown()) {
        n += shown.kind == ScriptedDialogs::Shown::Error;
    }
    return n;
}

void EditorTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    program = std::make_unique<ui::Program>();
    editor = &program->form4();
    options().FileName = Path(QStringLiteral("palindromes.csv"));
}

void EditorTest::TearDown() {
    // The windows are destroyed before the event loop runs, so events still queued are handled
    // here and not in the next test.
    program.reset();
    QApplication::processEvents();
}

void EditorTest::Rebuild() {
    const QString fileName = options().FileName;
    // The old program is gone before the new one is built, so two never coexist. The name is
    // copied first because the options die with form1, and editor must be fetched again or it
    // would dangle.
    program.reset();
    program = std::make_unique<ui::Program>();
    editor = &program->form4();
    options().FileName = fileName;
}

void EditorTest::Open() {
    program->form1().Logfile1->trigger();
    ASSERT_FALSE(option1().isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
}

void EditorTest::Type(const QString& text) {
    test::Type(editor->Memo1, text);
}

void RecordingTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    program = std::make_unique<ui::Program>();
    form = &program->form1();
    editor = &program->form4();
    form->Options.FileName = Path(QStringLiteral("palindromes.csv"));
    program->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));

    // The user types a half and clicks the odd candidate: its voicing variants fill
    // ListBox1 with the candidate itself selected.
    test::Type(form->Edit1, QStringLiteral("たけ"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_EQ(SelectedPhrase(), QStringLiteral("たけた"));
}

void RecordingTest::TearDown() {
    program.reset();
    QApplication::processEvents();
}

QString RecordingTest::SelectedPhrase() const {
    const QModelIndexList rows = form->ListBox1->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? QString() : rows.constFirst().data().toString();
}

void RecordingTest::DoubleClickSelected() {
    QListView* list = form->ListBox1;
    const QModelIndex index = list->selectionModel()->selectedIndexes().value(0);
    ASSERT_TRUE(index.isValid());
    // An entry scrolled out of view has a rectangle outside the viewport, where the clicks would
    // miss it.
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QString RecordingTest::Record(ui::Answer answer) {
    const QString phrase = SelectedPhrase();
    const QString before = ui::RecordLine(QDateTime::currentDateTime(), phrase);
    // The answer is queued before the double-click that raises the question. With a start at 09:05
    // and an end at 09:06, the 09:06 line is returned only if the editor holds it, otherwise the
    // 09:05 line, even when nothing was recorded.
    dialogs.setNextAnswer(answer);
    DoubleClickSelected();
    const QString after = ui::RecordLine(QDateTime::currentDateTime(), phrase);
    return editor->text().contains(after) ? after : before;
}

bool RecordingTest::Option1Enabled() const {
    return form->Option1->menuAction()->isEnabled();
}

}  // namespace miramo::test
