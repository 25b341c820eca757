/*
 * Runs the whole program inside the test process: starting builds new windows, and stopping clears
 * the window pointers before it destroys them. Settings are written and read as code page 932 text
 * at the path the program itself reports. The dialog helpers queue the answer before triggering
 * the menu item, because the modal dialog runs its event loop inside that call.
 */
#include "settings_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest/QTest>

#include "paths.h"
#include "textfile.h"

namespace miramo::test {

void SettingsTest::SetUp() {
    // A closed main window must not end the event loops of later tests.
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(SettingsPath().startsWith(home.path())) << SettingsPath().toStdString();
}

void SettingsTest::TearDown() {
    Stop();
}

void SettingsTest::Start() {
    program = std::make_unique<ui::Program>();
    form1 = &program->form1();
    form4 = &program->form4();
    form5 = &program->form5();
    program->show();
    // A minimized window is not exposed, so waiting for it would only time out.
    if (!form1->isMinimized()) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form1));
    }
    QApplication::processEvents();
}

void SettingsTest::Stop() {
    form1 = nullptr;
    form4 = nullptr;
    form5 = nullptr;
    program.reset();
    QApplication::processEvents();
}

bool SettingsTest::Exit() {
    return form1->close();
}

void SettingsTest::Restart() {
    // If the window refuses to close, this returns with the program still running, and TearDown
    // stops it.
    ASSERT_TRUE(Exit());
    Stop();
    Start();
}

QString SettingsTest::SettingsPath() {
    return platform::SettingsFilePath();
}

void SettingsTest::writeSettings(const QString& text) {
    bool ok = false;
    const QByteArray bytes = platform::EncodeCp932(platform::ToDiskBreaks(text), &ok);
    // Text that code page 932 cannot hold fails here, before anything is written.
    ASSERT_TRUE(ok);
    WriteFile(SettingsPath(), bytes);
}

QString SettingsTest::SettingsText() {
    const platform::ReadResult read = platform::ReadTextFile(SettingsPath());
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    return read.text;
}

void SettingsTest::ClearBox(QWidget* edit) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
}

void SettingsTest::RunDialog(const std::function<void(ui::TForm5&)>& answer) {
    // The main menu's Option1 is closed to the user while the editor is open.
    ASSERT_TRUE(form1->Option1->menuAction()->isEnabled());
    dialogs.setNextModalAnswer<ui::TForm5>(answer);
    form1->Setting1->trigger();
}

void SettingsTest::RunDialogFromPopup(const std::function<void(ui::TForm5&)>& answer) {
    ASSERT_TRUE(form1->Setting2->isEnabled());
    dialogs.setNextModalAnswer<ui::TForm5>(answer);
    form1->Setting2->trigger();
}

void SettingsTest::TypeIntoEditor(const QString& text) {
    form1->Logfile1->trigger();
    QApplication::processEvents();
    // Typed text goes after the existing contents, wherever the cursor was.
    form4->Memo1->moveCursor(QTextCursor::End);
    Type(form4->Memo1, text);
}

}  // namespace miramo::test
