#pragma once

// Every way the program writes a file, driven as a user drives it: the window is
// opened over a healthy old file, a change is made that is not saved yet, and the
// write is then run. What the program showed and kept afterwards comes back as an
// Observed.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "scripted_dialogs.h"

namespace miramo::test {

// What the program showed during a write and what it holds after it.
struct Observed {
    bool succeeded = false;  // the path said the file was written
    QStringList errors;      // texts of the error reports shown
    QStringList messages;    // texts of the other message boxes shown
    int unanswered = 0;      // questions asked that the test did not expect
    QString keptText;        // what the program holds for the file (memo text, options)
    bool modified = true;    // the memo's modified flag (true where there is no memo)
    bool open = true;        // the window the write was to close is still open
};

class WritePath {
public:
    explicit WritePath(ScriptedDialogs& dialogs) : dialogs_(dialogs) {}
    virtual ~WritePath() = default;
    WritePath(const WritePath&) = delete;
    WritePath& operator=(const WritePath&) = delete;

    // Lays the case out under root (which the test owns) and returns the file the path
    // writes; points the program at it (options, environment, file dialog answers).
    virtual QString target(const QString& root) = 0;
    // Returns the bytes of the old file at the target before anything goes wrong.
    virtual QByteArray oldBytes() const = 0;
    // Returns whether the path makes a missing folder itself before it writes.
    virtual bool makesMissingFolder() const { return false; }
    // Whether the path writes only into a folder of the writing user (which it refuses
    // when another user owns it): the permission cases then hand the folder and the
    // file to the user they run as, so that only the permission bits are at fault.
    virtual bool writesOnlyIntoOwnFolder() const { return false; }
    // Returns a piece of text the newly written file must hold.
    virtual QString newTextPart() const = 0;
    // Returns the text the file at path holds as the program reads it back.
    virtual QString writtenText(const QString& path) const;
    // Opens the windows with the old file in place and makes a change not yet saved.
    virtual void open() = 0;
    // Returns what the program holds now (succeeded and the dialogs left empty).
    virtual Observed state() const = 0;
    // Runs the write as the user does it; returns what was shown and what is kept.
    Observed write();

protected:
    // Runs the user's write; returns whether the path said the file was written.
    virtual bool runWrite() = 0;

    ScriptedDialogs& dialogs_;
};

// A write path of the table: its name and how to make its driver.
struct WritePathCase {
    const char* name;
    std::function<std::unique_ptr<WritePath>(ScriptedDialogs&)> make;
};

// Names the write path in test output.
void PrintTo(const WritePathCase& path, std::ostream* out);

// Returns every write path of the program.
std::vector<WritePathCase> AllWritePaths();

}  // namespace miramo::test
