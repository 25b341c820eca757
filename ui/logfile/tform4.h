#pragma once

// The palindrome-file editor: a small text editor over the file that collects the
// recorded palindromes. It is created once, shown and hidden, and lives until the
// program ends; the file is written only when the user saves.

#include <QByteArray>
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "journal.h"
#include "textfile.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QTimer;

namespace miramo::ui {

struct Options;

class TForm4 : public QMainWindow {
    Q_OBJECT

public:
    // Makes the editor over the program's options (the palindrome file's name and
    // where records go), with the main window it is centred on the first time it
    // shows.
    TForm4(Options& options, QWidget& mainWindow, QWidget* parent = nullptr);

    // Returns whether the editor text has changes that were not saved.
    bool isModified() const;
    // Writes the editor text to path as Save does (questions, message, errors);
    // returns whether the file was written.
    bool saveTo(const QString& path);
    // Empties the editor text for a new palindrome file and leaves it unmodified: a
    // closed editor loads the file at its next show, an open one at once.
    void clearText();
    // Closes the editor for the program's exit (asking to save when needed);
    // returns false when the exit must stop: the user cancelled or the save failed.
    bool closeForExit();

    // Shows the editor (restored and brought to the front), which runs FormShow.
    void showEditor();
    // Records line into the palindrome file's text: the editor shows with the line
    // added at the top or the end, and the line is in the journal first, before a large
    // file is read and before a file that cannot be read is reported.
    void recordLine(const QString& line);
    // Adds a record line at the top or the end, caret placed and scrolled to it; the
    // record is in the journal when this returns.
    void addRecord(const QString& line);
    // Puts field at the end of the record that addRecord added last, when that line
    // is still as it was added (the writing of a record, found after the record itself
    // was made durable).
    void completeRecord(const QString& field);

    // Returns the editor text with "\n" line breaks.
    QString text() const;

    // --- Recovery journal -----------------------------------------------------------
    // Keeps every unsaved change in the journal at path: a record at once (before
    // addRecord returns), typing within kJournalDelayMs. The journal goes away when the
    // text no longer counts as changed (saved, No in the close question, loaded anew).
    void useJournal(const QString& path);
    // Writes what the journal does not hold yet; returns false when it cannot be
    // written. Then the text is kept in a file of its own beside the palindrome file
    // (or in the home folder), updated at every later flush, and the user is told
    // where once a run, unless quiet (the program ends now and can ask nothing).
    // True without a journal or without changes.
    bool flushJournal(bool quiet = false);
    // Returns where the text went while the journal could not be written (empty when
    // it never failed, or nothing could be written either).
    const QString& unjournaledTextPath() const { return unjournaled_; }
    // Puts recovered text into the editor as unsaved text of fileName, which becomes
    // the palindrome file (Options.FileName): the journal's own file, or another one
    // the user chose to put it in. Another file that exists keeps its own text: the
    // recovered lines it does not hold are added to it, at the top or the end as
    // records go. A file that could not be read when the journal was written, or now,
    // is not replaced by a save without a question.
    void restoreText(const platform::JournalContents& contents, const QString& fileName);
    // Keeps text the user did not save in a new file of the folder where such text goes
    // (the journal's, else beside the palindrome file, else the home folder), named after
    // stem (or 回文ファイル); returns its full path, or an empty text after the reason
    // was reported.
    QString keepAside(const QString& text, const QString& stem);
    // Returns the folder where text the user did not save is kept.
    QString asideFolder() const;
    // Returns the journal, or nullptr when none is used.
    const platform::Journal* journal() const { return journal_.get(); }

    static constexpr int kJournalDelayMs = 1000;

    // A load that takes longer than this shows its progress in the caption.
    static constexpr qint64 kProgressAfterMs = 300;

    // A palindrome file larger than this is not waited for: a record made before its
    // text is read goes into the journal at once, naming the file.
    static constexpr qint64 kRecordAheadBytes = qint64{1} << 20;

    QPlainTextEdit* Memo1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* Close1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* A1 = nullptr;

    void FormCreate();
    void FormShow();
    void Save1Click();
    void SaveAs1Click();
    void Close1Click();
    void Copy1Click();
    void A1Click();
    void FormCloseQuery(bool& canClose);
    void FormClose();

Q_SIGNALS:
    // The editor was shown (open true) or closed (false).
    void openChanged(bool open);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What became of a save.
    enum class SaveOutcome {
        Written,    // the file holds the text
        KeptAside,  // the file could not be read and stays; the text went to another file
        NotSaved,   // cancelled, or the write failed (reported)
    };
    SaveOutcome save(const QString& path);
    // Puts the caret where new records go and scrolls it into view.
    void placeCaret();
    // Scrolls the memo so that the caret is visible, now and after pending layouts.
    void scrollToCaret();
    // Returns whether path may be written: when it could not be read, asks first
    // whether to move it aside and save (Yes), to leave it and keep the text in a file
    // of its own (No, the default), or to cancel.
    SaveOutcome mayReplace(const QString& path);
    // Keeps the text in a file of its own while the journal cannot be written.
    void keepUnjournaled(const QString& why, bool quiet);
    // Keeps text in a new file of the first of folders that takes it, named after stem
    // (or 回文ファイル); returns its path, or an empty text with the last reason in error.
    QString setAsideIn(const QStringList& folders, const QString& text, const QString& stem,
                       QString* error) const;
    // Returns whether path names the palindrome file (Options.FileName).
    bool isPalindromeFile(const QString& path) const;
    // Returns path as it is compared with other paths (absolute, cleaned).
    static QString pathKey(const QString& path);
    // Returns whether the palindrome file at path may be written: when another
    // program changed it (or made it) since it was read or saved here, asks whether to overwrite
    // it, to take its text again (the editor's text kept aside first) or to cancel.
    bool mayOverwriteOutsideChange(const QString& path);
    // Takes the file's text into the editor again, the present text written aside;
    // returns where that text went (empty when it could not be kept).
    QString reloadKeepingText(const QString& path);
    // Records the file at path as the one the editor text now matches.
    void rememberStamp(const QString& path);
    // Runs when the text changed: schedules the journal.
    void textEdited();

    Options& options_;
    QWidget& mainWindow_;
    bool placed_ = false;     // centred on the main window once
    QString lastSaveAsPath_;  // the path chosen last time in Save as
    platform::TextEncoding encoding_ = platform::TextEncoding::Cp932;
    QSet<QString> unreadPaths_;  // files that could not be read: ask before replacing
    QByteArray stamp_;           // the palindrome file's fingerprint when read or saved
    bool stampKnown_ = false;    // whether stamp_ says anything (the file was looked at)
    std::unique_ptr<platform::Journal> journal_;
    QTimer* journalTimer_ = nullptr;
    bool journalReported_ = false;
    QString unjournaled_;         // the text's own file while the journal cannot be written
    int lastRecordEnd_ = -1;      // where the line addRecord added last ends
    QString lastRecord_;          // that line
    QString movedAside_;          // where the save moved an unreadable file
    bool holdReadError_ = false;  // a record is on its way: its read error waits for it
    QString heldReadError_;
};

}  // namespace miramo::ui
