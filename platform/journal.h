#pragma once

// The recovery journal: the editor's unsaved text kept on disk, so that a crash, a
// kill or a power cut loses nothing that was recorded. The file starts with the
// text as it was when the journal began (the base) and then holds one record per
// change, each made durable (fdatasync) before the call that wrote it returns.
// A record cut off by a crash, or damaged, ends the journal there: everything
// before it is recovered. The journal belongs to one settings file (one instance of
// the program): its folder must be the user's own, nobody else may write there, and
// no link in it is ever followed. No widgets here.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "usersocket.h"

namespace miramo::platform {

// What the editor knew about the file it edits when the journal began.
struct JournalBase {
    QString fileName;  // the palindrome file the text belongs to
    int encoding = 0;  // the TextEncoding the file was read in
    QString text;      // the editor text at the start of the journal
    QByteArray stamp;  // the file's fingerprint then (empty: no file)
    // The file was there but could not be read: its lines are not in the text, and a
    // save must not replace it without asking.
    bool fileUnread = false;
    // The text is the file's own as it stands (it was not read yet when the journal
    // began): text is empty, and the journal's records go into the file's text.
    bool textIsFile = false;
};

// A record that went into the journal before the file's text was read: the line and
// whether it goes at the top.
struct JournalRecord {
    QString line;
    bool addTop = false;
};

// What a journal holds: its base and the text after its last complete change.
struct JournalContents {
    JournalBase base;
    QString text;
    int changes = 0;  // complete change records applied
    // With base.textIsFile: the records to put into the file's text, in order.
    std::vector<JournalRecord> records;
};

// The largest journal that is read back: three times the largest palindrome file's
// text (a journal is written anew once its changes outgrow twice its text).
inline constexpr qint64 kMaxJournalBytes = qint64{512} << 20;

// Returns the journal's path: beside the settings file in a portable installation,
// else in $XDG_STATE_HOME/<InstanceName>/ (~/.local/state): <InstanceName>.journal for
// the settings file in its usual place (~/.config/<InstanceName>/), and a name of its
// own for every other settings file, so that two instances never share one journal.
QString JournalFilePath();

// Returns the journal's path for the executable at executablePath.
QString JournalFilePath(const QString& executablePath);

// Returns the journal's path for the settings file at settingsFile.
QString JournalFilePathFor(const QString& executablePath, const QString& settingsFile);

// Returns what the journal at path holds, or nothing when there is none (or it is
// not a journal at all); error (when given) says why an existing file was refused:
// it is no regular file (a link is not followed), another user's, too large, or its
// folder may be written by others.
std::optional<JournalContents> ReadJournal(const QString& path, QString* error = nullptr);

// Returns whether a running program keeps its changes in the journal at path now.
bool JournalInUse(const QString& path);

// Returns why the folder at path cannot hold a journal (another user's, others may
// write there, a file or a link in its place), or an empty text.
QString JournalFolderRefusal(const QString& folder);

// Returns, for the user, what the journal file at path holds although it cannot be
// read back: its size, when it was last written and, where its first record can
// still be made out, the palindrome file whose text it kept.
QString DescribeJournalFile(const QString& path);

// Moves a journal that cannot be read out of the way, into the same folder under a
// name with the time ("<name>.damaged-<yyyyMMdd-HHmmss>"), readable only by the
// user (a link is moved as a link, and nothing it points at is changed); returns
// where it went, or an empty text with the reason in error.
QString MoveJournalAside(const QString& path, QString* error);

// Moves the file at path out of the way in its own folder, to
// "<stem>-<label>-<yyyyMMdd-HHmmss>.<suffix>", never over another file (a link is moved
// as a link); returns where it went, or an empty text with the reason in error.
QString MoveFileAside(const QString& path, const QString& label, QString* error);

// Keeps text that the user did not save in a new file of folder (made when missing),
// "<stem>-未保存-<yyyyMMdd-HHmmss>.txt", UTF-8 with a byte-order mark and CR LF
// breaks, readable only by the user (mode 0600, like the journal); returns its full
// path, or an empty text with the reason in error.
QString SetTextAside(const QString& folder, const QString& stem, const QString& text,
                     QString* error);

// Writes text over the file that SetTextAside made at path, whole or not at all (the
// old text stays until the new one is complete); false with the reason in error.
bool ReplaceTextAside(const QString& path, const QString& text, QString* error);

// An open journal that takes one record per change.
class Journal {
public:
    // compactAfter: the bytes of change records after which the journal is written
    // anew from the present text (at least twice the base's size).
    explicit Journal(QString path, qint64 compactAfter = qint64{1} << 20);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Returns the journal file's path.
    const QString& path() const { return path_; }
    // Returns whether a journal was started and not removed since.
    bool isStarted() const { return started_; }

    // Starts a new journal with base (replacing any earlier one, atomically); returns
    // false with the reason in error.
    bool start(const JournalBase& base, QString* error);
    // Starts a journal for a record made while the file's text is still being read
    // (a large file): base names the file (base.textIsFile), and the record is durable
    // when this returns true, before the file is read. The next record() writes the
    // journal anew with the whole text.
    bool startAhead(const JournalBase& base, const JournalRecord& first, QString* error);
    // Records that the text became `text`, as the change from the text last recorded
    // (one record: where, how much went, what came); durable when it returns true.
    bool record(const QString& text, QString* error);
    // Removes the journal (the text was saved or given up).
    void remove();

    // Returns the bytes written since the journal began (for its cost).
    qint64 bytesWritten() const { return written_; }

private:
    bool rewrite(const JournalBase& base, const QString& text, QString* error);
    // Opens the journal's folder when it is not open yet; false with the reason.
    bool openFolder(QString* error);

    QString path_;
    QByteArray name_;        // the journal's file name in its folder
    FileDescriptor folder_;  // the journal's folder, checked once and then used by descriptor
    int fd_ = -1;
    bool started_ = false;
    JournalBase base_;
    QString last_;  // the text as recorded last
    qint64 written_ = 0;
    qint64 sinceBase_ = 0;  // bytes of change records since the base was written
    qint64 compactAfter_;
    bool ahead_ = false;  // started ahead of the file's text: the next record writes anew
};

}  // namespace miramo::platform
