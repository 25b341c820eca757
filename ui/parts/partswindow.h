#pragma once

// A window that shows one parts list in an editable memo and offers Save As,
// Close, Copy and Select All. Closing only hides it; the list stays until the
// program ends or the user empties the memo.

#include <QMainWindow>
#include <QPoint>
#include <QString>

class QAction;
class QCloseEvent;
class QMenu;
class QPlainTextEdit;

namespace miramo::ui {

// What tells the two parts windows apart.
struct PartsWindowTraits {
    QString caption;
    QPoint designedPlace;           // frame position until the window is placed otherwise
    int memoFontPixels = 12;        // character height of the memo's font
    bool confirmOverwrite = false;  // the save dialog asks before replacing a file
    bool confirmCreate = false;     // the save dialog asks before creating a file
};

class PartsWindow : public QMainWindow {
    Q_OBJECT

public:
    PartsWindow(const PartsWindowTraits& traits, QWidget* parent);

    // Returns the number of lines the memo holds: a break after the last line starts
    // no further line, and an empty memo holds none.
    int lineCount() const;
    // Returns whether the user changed the memo since it was filled or saved.
    bool isModified() const;
    // Replaces the memo's text by list and marks it unchanged.
    void setList(const QString& list);

    // Makes the window visible (restoring it when minimised) and brings it to the
    // front; mainWindow is the window it is placed over the first time, if it wants.
    void showList(QWidget* mainWindow);

    // Asks for a file and writes the memo's text to it; returns whether it was written.
    bool SaveAs1Click();
    // Closes the window, which asks about unsaved edits and then hides it.
    void Close1Click();
    // Copies the memo's selection to the clipboard.
    void Copy1Click();
    // Selects the memo's whole text.
    void A1Click();
    // Offers to save unsaved edits; returns whether the window may close (always).
    bool FormCloseQuery();
    // Settles unsaved edits before the program ends: asks whether to save them
    // (Yes, No, Cancel); returns false when the exit must stop: Cancel, or a save
    // that was cancelled or failed.
    bool settleForExit();
    // Lets the window close without a question from now on: the program is ending
    // and its edits were settled by settleForExit().
    void closeWithoutAsking() { exiting_ = true; }

    QPlainTextEdit* Memo1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* Close1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* A1 = nullptr;

protected:
    // Places the window the first time it is shown; the default keeps its place.
    virtual void placeFirstTime(QWidget* mainWindow);
    void closeEvent(QCloseEvent* event) override;

private:
    PartsWindowTraits traits_;
    bool shownBefore_ = false;
    bool exiting_ = false;
};

}  // namespace miramo::ui
