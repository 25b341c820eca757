#pragma once

// A fresh main window per test, shown offscreen, with scripted dialogs, and the
// user's hands: typing into a box, clicking buttons and list rows.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "keyboard.h"
#include "program.h"
#include "scripted_dialogs.h"
#include "tform1.h"

class QAbstractItemView;
class QWidget;

namespace miramo::test {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Types text into Edit1.
    void TypeHalf(const QString& text);
    // Clicks the candidate button of kind 1 to 4.
    void ClickCandidate(int kind);
    // Clicks a list row, then double-clicks it, as a user's double-click arrives.
    static void DoubleClickRow(QAbstractItemView* view, int row);
    // Clicks a list row (selects it).
    static void ClickRow(QAbstractItemView* view, int row);

    // Returns the texts of ListBox0 / ListBox1, top to bottom.
    QStringList List0() const;
    QStringList List1() const;
    // Returns the text of ListBox1's selected row, or an empty string.
    QString Selected1() const;
    // Returns whether the list shows the inactive state (empty, disabled, button face).
    static bool IsInactive(const QAbstractItemView* view);
    // Returns whether the list shows the active state (enabled, window background).
    static bool IsActive(const QAbstractItemView* view);

    ScriptedDialogs dialogs;
    std::unique_ptr<ui::Program> program;
    ui::TForm1* form = nullptr;
};

}  // namespace miramo::test
