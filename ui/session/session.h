#pragma once

// The program's session around its windows: at start, unsaved text that the last
// run left in the recovery journal is offered back; at the end, a signal (SIGTERM,
// SIGHUP, SIGINT: how Linux sessions end a program) ends it in order without a
// question, and the X11 session manager's end of session runs the normal close query.

#include <QObject>
#include <QString>

class QSessionManager;
class QSocketNotifier;

namespace miramo::ui {

class TForm1;
class TForm4;

// Returns the question asked at start when the journal holds unsaved text.
QString RecoveryQuestion(const QString& fileName);

// Returns the question asked after Yes when the recovered text's own file is not the
// palindrome file now set, or went away (gone): where the text goes.
QString RecoveryPlaceQuestion(const QString& ownFile, const QString& currentFile, bool gone);

// Returns the message that says where text that was not restored was kept.
QString SetAsideNote(const QString& path);

// Returns whether two paths name the same file (absolute and cleaned, not resolved).
bool SamePath(const QString& a, const QString& b);

// Offers the journal's unsaved text back (復元しますか？). Yes puts it into the editor as
// unsaved text of the file it came from, which becomes the palindrome file, and shows
// the editor; where that file is not the one now set or went away, the user is asked
// where it goes first. No (or Cancel there) keeps the text in a file of its own and
// says where. A journal that cannot be read is moved aside, with a message. Then the
// editor keeps its changes in the journal at journalPath. Returns whether text was put
// back.
bool OfferRecovery(TForm1& main, TForm4& editor, const QString& journalPath);

// Ends the program in order on SIGTERM, SIGHUP and SIGINT: the journal complete, the
// settings written as at a normal exit, no question, exit status 0. Also answers the
// session manager. One per program; it lives as long as the windows.
class SessionEnd : public QObject {
public:
    SessionEnd(TForm1& main, TForm4& editor);
    ~SessionEnd() override;

    // Does what a signal does: journal, settings, then the event loop ends with 0.
    void endNow();
    // The session manager's end of session: the normal close query; a refused close
    // cancels the logout.
    void commitData(QSessionManager& manager);

private:
    void signalArrived();

    TForm1& main_;
    TForm4& editor_;
    QSocketNotifier* notifier_ = nullptr;
    bool ending_ = false;
};

// What the program's entry calls once the windows are wired: the journal offered
// back and kept, and the orderly end on signals. Returns the session end object
// (owned by main).
SessionEnd* StartSession(TForm1& main, TForm4& editor);

}  // namespace miramo::ui
