#pragma once

// The user's options, held in memory from start to exit. The settings file fills
// them at start and stores them at exit; the options dialog edits them.

#include <QString>

namespace miramo::ui {

struct Options {
    // The provisional letter that stands for a blank (a full-width space) in the half.
    QString BlankLetter = QStringLiteral("＿");
    // Whether the half-phrase box should open the input method in hiragana mode.
    bool ImeOn = true;
    // The palindrome file.
    QString FileName = DefaultFileName();
    // New records go to the top of the palindrome file (else to its end).
    bool Addtop = false;
    // Fill the blank letter first, and show the voicing list on its own tab.
    bool AutoFill = true;
    // The number of letters of a random half (0 to 9); the spinner holds the live value.
    int RandomLength = 0;
    // Ask before the program closes.
    bool CloseQuery = false;
    // Store placement and options at exit (else erase them).
    bool SaveStatus = false;
    // Show the variation lists best first by how well they read (else in their own order).
    bool ReadingOrder = false;
    // A recorded palindrome gets its writing with kanji in the last field (else it stays empty).
    bool RecordWriting = false;

    // Returns the palindrome file used when none is set.
    static QString DefaultFileName();
};

}  // namespace miramo::ui
