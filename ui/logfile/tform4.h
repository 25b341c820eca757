#pragma once

// The palindrome-file editor: a small text editor over the file that collects the
// recorded palindromes. It is created once, shown and hidden, and lives until the
// program ends; the file is written only when the user saves.

#include <QMainWindow>
#include <QSet>
#include <QString>

#include "textfile.h"

class QAction;
class QMenu;
class QPlainTextEdit;

namespace miramo::ui {

struct Options;

class TForm4 : public QMainWindow {
    Q_OBJECT

public:
    // Makes the editor over the program's options (the palindrome file's name and
    // where records go), with the main window's Option1 menu (disabled while the
    // editor is open, enabled again when it closes) and the main window it is
    // centred on the first time it shows.
    TForm4(Options& options, QAction& option1, QWidget& mainWindow, QWidget* parent = nullptr);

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
    // Adds a record line at the top or the end, caret placed and scrolled to it.
    void addRecord(const QString& line);

    // Returns the editor text with "\n" line breaks.
    QString text() const;

    // A load that takes longer than this shows its progress in the caption.
    static constexpr qint64 kProgressAfterMs = 300;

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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Puts the caret where new records go and scrolls it into view.
    void placeCaret();
    // Scrolls the memo so that the caret is visible, now and after pending layouts.
    void scrollToCaret();
    // Returns whether path may be written: asks first when it could not be read.
    bool mayReplace(const QString& path);
    // Returns whether path names the palindrome file (Options.FileName).
    bool isPalindromeFile(const QString& path) const;
    // Returns path as it is compared with other paths (absolute, cleaned).
    static QString pathKey(const QString& path);

    Options& options_;
    QAction& option1_;
    QWidget& mainWindow_;
    bool placed_ = false;     // centred on the main window once
    QString lastSaveAsPath_;  // the path chosen last time in Save as
    platform::TextEncoding encoding_ = platform::TextEncoding::Cp932;
    QSet<QString> unreadPaths_;  // files that could not be read: ask before replacing
};

}  // namespace miramo::ui
