#pragma once

// Fixtures for the palindrome-file editor: real files in a temporary folder,
// scripted dialogs, and either the editor alone (with a stand-in for the main
// window's Option1 menu) or the editor attached to a real main window.

#include <gtest/gtest.h>

#include <QAction>
#include <QByteArray>
#include <QMenu>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "file_fixture.h"
#include "options.h"
#include "program.h"
#include "scripted_dialogs.h"
#include "test_strings.h"
#include "tform1.h"
#include "tform4.h"

namespace miramo::test {

// Returns the number of message boxes with buttons to choose from (questions) shown.
int QuestionsShown(const ScriptedDialogs& dialogs);
// Returns the number of error reports shown.
int ErrorsShown(const ScriptedDialogs& dialogs);

// The program's windows with the editor at work: the main window stays hidden
// unless a test shows it.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the windows afresh (the palindrome file's name is kept).
    void Rebuild();
    // Returns the program's options, which the editor works on.
    ui::Options& options() const { return program->form1().Options; }
    // Returns the main window's Option1 menu item.
    QAction& option1() const { return *program->form1().Option1->menuAction(); }

    // Returns the path of name inside the temporary folder.
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Opens the editor as the main window's menu does: Option1 disabled, window shown.
    void Open();
    // Types text into the editor at the caret, key by key ("\n" presses Enter).
    void Type(const QString& text);

    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<ui::Program> program;
    ui::TForm4* editor = nullptr;
};

// The program's windows, the main window shown with its voicing list holding the
// variants of "たけた" and that entry selected.
class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Double-clicks the selected entry of ListBox1 as a user does.
    void DoubleClickSelected();
    // Returns the text of the selected ListBox1 entry.
    QString SelectedPhrase() const;
    // Double-clicks the selected entry and answers the question with answer; returns
    // the record line of the minute it happened in (the editor text tells which
    // minute when the clock turned over meanwhile).
    QString Record(ui::Answer answer);
    // Returns whether Option1 is enabled in the menu bar.
    bool Option1Enabled() const;

    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<ui::Program> program;
    ui::TForm1* form = nullptr;
    ui::TForm4* editor = nullptr;
};

}  // namespace miramo::test
