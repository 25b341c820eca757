#pragma once

// The program's windows as the program body makes them, in a temporary home of
// their own per test, with scripted dialogs: start, exit, restart, and the
// options dialog answered from inside its own event loop.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "file_fixture.h"
#include "keyboard.h"
#include "program.h"
#include "scripted_dialogs.h"
#include "temp_home.h"
#include "tform1.h"
#include "tform4.h"
#include "tform5.h"

class QWidget;

namespace miramo::test {

class SettingsTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Creates the program's windows as its start does (the settings are read then),
    // and shows the main window.
    void Start();
    // Destroys the windows without asking them to close.
    void Stop();
    // Asks the main window to close, as its close box does; returns whether it closed.
    bool Exit();
    // Exits (the window must close) and starts again.
    void Restart();

    // Returns the settings file's path (inside the temporary home).
    static QString SettingsPath();
    // Writes the settings file: text with "\n" breaks, stored as code page 932 with CR LF.
    static void writeSettings(const QString& text);
    // Returns the settings file's text, decoded, with "\n" breaks.
    static QString SettingsText();

    // Empties a line edit as a user does (select all, delete).
    static void ClearBox(QWidget* edit);
    // Opens the options dialog through its item in the main menu; answer drives the
    // dialog (the dialog is cancelled afterwards if answer leaves it open).
    void RunDialog(const std::function<void(ui::TForm5&)>& answer);
    // Opens the options dialog through its item in the pop-up menu, the one way
    // to it while the editor is open.
    void RunDialogFromPopup(const std::function<void(ui::TForm5&)>& answer);
    // Puts text into the editor as if typed there (the editor is shown first).
    void TypeIntoEditor(const QString& text);

    TempHome home;
    ScriptedDialogs dialogs;
    std::unique_ptr<ui::Program> program;
    ui::TForm1* form1 = nullptr;
    ui::TForm4* form4 = nullptr;
    ui::TForm5* form5 = nullptr;
};

}  // namespace miramo::test
