#pragma once

// The record lines of the palindrome file and where they go in the editor text.
// Pure functions on text with "\n" line breaks; no widgets.

#include <QDateTime>
#include <QString>

namespace miramo::ui {

// Where a record goes into an editor text: insert `inserted` at `position`,
// then put the caret at `caret` (positions count UTF-16 code units).
struct RecordEdit {
    int position = 0;
    QString inserted;
    int caret = 0;
};

// Returns the record line "yyyy/m/d,hh:nn,phrase," for the local time when.
QString RecordLine(const QDateTime& when, const QString& phrase);

// Returns the question asked before phrase is recorded at the top or the end.
QString RecordQuestion(const QString& phrase, bool addTop);

// Returns how line goes into text: before everything at the top, or as a new last
// line at the end (a text that does not end with a line break keeps not ending with one).
RecordEdit PlanRecord(const QString& text, const QString& line, bool addTop);

// Returns text with the lines of recovered that text does not hold (each line as
// often as recovered has it more often) added at the top or the end, in their order;
// empty lines are not added. This is how recovered text goes into a file that has a
// text of its own: nothing of either is lost.
QString AddMissingLines(const QString& text, const QString& recovered, bool addTop);

// Returns text with line recorded into it; caret, when given, receives the caret position.
QString InsertRecord(const QString& text, const QString& line, bool addTop, int* caret = nullptr);

}  // namespace miramo::ui
