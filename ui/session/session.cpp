#include "session.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

#include "dialogs.h"
#include "journal.h"
#include "paths.h"
#include "record.h"
#include "textfile.h"
#include "tform1.h"
#include "tform4.h"
#include "uiyield.h"

namespace miramo::ui {

namespace {

// The two ends of the self-pipe: the handler writes the signal's number into
// [0], the event loop reads it from [1]. Only async-signal-safe calls in the handler.
int gSignalSockets[2] = {-1, -1};

extern "C" void OnEndSignal(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t n = ::write(gSignalSockets[0], &byte, 1);
    errno = saved;
}

}  // namespace

QString RecoveryQuestion(const QString& fileName) {
    return QStringLiteral(
               "前回の終了時に保存されていなかった回文ファイルの変更が残っています。\n"
               "（%1）\n\n復元しますか？")
        .arg(fileName);
}

QString RecoveryPlaceQuestion(const QString& ownFile, const QString& currentFile, bool gone) {
    QString text = QStringLiteral("復元する文章は %1 のものです。").arg(ownFile);
    if (gone) {
        text += QStringLiteral("このファイルは今はありません。");
    }
    if (!SamePath(ownFile, currentFile)) {
        text += QStringLiteral("\n今の回文ファイルは %1 です。").arg(currentFile);
    }
    text += QStringLiteral(
                "\n\nはい: %1 に戻して復元します（回文ファイルの設定も %1 になります）。\n"
                "いいえ: 文章を入れるファイルを選んで復元します（今あるファイルなら、その内容は"
                "そのままに、復元する行を書き足します）。\n"
                "キャンセル: 復元しません（文章は別のファイルに残します）。\n\n"
                "%1 に戻しますか？")
                .arg(ownFile);
    return text;
}

bool SamePath(const QString& a, const QString& b) {
    const auto key = [](const QString& path) {
        return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    };
    return key(a) == key(b);
}

namespace {

// Returns the file the recovered text goes into, asking where that is not its own file
// as it was: the palindrome file now set is another one, or its own file went away.
// Empty: the user chose not to restore it.
QString RecoveryTarget(QWidget* parent, const platform::JournalContents& contents,
                       const QString& currentFile) {
    const QString own = contents.base.fileName;
    const bool hadFile = !contents.base.stamp.isEmpty() && contents.base.stamp != "?";
    const bool gone = hadFile && !QFileInfo::exists(own);
    if (SamePath(own, currentFile) && !gone) {
        return own;
    }
    // Enter gives the text back to its own file, which holds nothing else that it
    // could lose; no answer writes over another file without asking first.
    switch (Ask(parent, RecoveryPlaceQuestion(own, currentFile, gone), Buttons::YesNoCancel,
                Answer::Yes)) {
        case Answer::Yes:
            return own;
        case Answer::No: {
            FileDialogRequest request;
            request.title = QStringLiteral("復元する文章を入れるファイル");
            request.folder = QFileInfo(own).absolutePath();
            request.fileName = QFileInfo(own).fileName();
            request.filter = QStringLiteral(
                "カンマ区切りファイル(*.csv)|*.csv|テキストファイル(*.txt)|*.txt|"
                "すべてのファイル(*.*)|*.*");
            // A file that exists keeps its own text (the recovered lines are added to
            // it): nothing is replaced, so there is nothing to confirm.
            request.confirmOverwrite = false;
            return DialogService::instance().saveFileName(parent, request);
        }
        default:
            return {};
    }
}

// Makes the text of a journal that began before its file was read: the file's text as
// it stands now with the journal's records put in, the file's fingerprint taken now.
// A file that cannot be read gives the records alone, and is marked so.
void ResolveFileText(platform::JournalContents& contents) {
    if (!contents.base.textIsFile) {
        return;
    }
    const platform::ReadResult read = platform::ReadTextFile(contents.base.fileName);
    QString text = read.ok ? read.text : QString();
    for (const platform::JournalRecord& record : contents.records) {
        text = InsertRecord(text, record.line, record.addTop);
    }
    contents.text = text;
    contents.base.text = read.ok ? read.text : QString();
    contents.base.textIsFile = false;
    contents.base.fileUnread = !read.ok && read.exists;
    contents.base.encoding =
        static_cast<int>(read.ok ? read.encoding : platform::TextEncoding::Cp932);
    contents.base.stamp = contents.base.fileUnread ? QByteArray("?")
                          : read.exists            ? platform::FileStamp(contents.base.fileName)
                                                   : QByteArray();
}

// What the user is told when a journal's text is set aside: where the text went, or,
// where it could not be kept, where the journal itself went.
struct AsideNotes {
    QString kept;   // %1: the file with the text
    QString moved;  // %1: the journal moved aside
    QString lead;   // said before either, as it stands
};

// Keeps the journal's text in a file of its own and removes the journal; the message
// says where the text went. Where it cannot be kept, the journal itself is moved aside.
void SetRecoveryAside(TForm4& editor, QWidget* parent, const platform::JournalContents& contents,
                      const QString& journalPath, const AsideNotes& notes) {
    const QString stem = QFileInfo(contents.base.fileName).completeBaseName();
    const QString kept = editor.keepAside(contents.text, stem);
    if (!kept.isEmpty()) {
        platform::Journal(journalPath).remove();
        Inform(parent, notes.lead + notes.kept.arg(kept));
        return;
    }
    QString error;
    const QString moved = platform::MoveJournalAside(journalPath, &error);
    if (!moved.isEmpty()) {
        Inform(parent, notes.lead + notes.moved.arg(moved));
    }
}

// Moves a journal that cannot be read out of the way and says where it went and what
// it held, once: the next start finds no journal.
void SetDamagedJournalAside(QWidget* parent, const QString& journalPath, const QString& why) {
    const QString held = platform::DescribeJournalFile(journalPath);
    QString error;
    const QString moved = platform::MoveJournalAside(journalPath, &error);
    if (moved.isEmpty()) {
        ReportError(parent, QStringLiteral("復元用の記録 %1 を読めません（%2）。\n"
                                           "別の名前に移すこともできません: %3")
                                .arg(journalPath, why, error));
        return;
    }
    Inform(parent,
           QStringLiteral("復元用の記録 %1 は読み取れないため、復元できません（%2）。\n\n"
                          "記録は次のファイルに移しました。\n%3\n\n"
                          "記録の中身: %4。\n\n次回の起動からはこのメッセージは表示されません。")
               .arg(journalPath, why, moved, held),
           Icon::Warning);
}

// Sets aside what the journals of earlier programs hold that ran beside one holding
// journalPath (each wrote journalPath-<its process number>, see OfferRecovery) and
// ended without saving: their text goes into a file of its own beside the palindrome
// file, the user is told where, and the journal goes. A journal still in use is left
// to its program.
void SetLeftoverJournalsAside(TForm1& main, TForm4& editor, const QString& journalPath) {
    const QFileInfo journal(journalPath);
    const QString prefix = journal.fileName() + QLatin1Char('-');
    const QStringList names =
        journal.dir().entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::System);
    for (const QString& name : names) {
        bool number = false;
        name.mid(prefix.size()).toLongLong(&number);
        const QString path = journal.dir().filePath(name);
        if (!number || platform::JournalInUse(path)) {
            continue;
        }
        QString error;
        std::optional<platform::JournalContents> contents = platform::ReadJournal(path, &error);
        if (!contents) {
            if (!error.isEmpty()) {
                SetDamagedJournalAside(&main, path, error);
            }
            continue;
        }
        ResolveFileText(*contents);
        if (contents->text.isEmpty()) {
            platform::Journal(path).remove();
            continue;
        }
        SetRecoveryAside(
            editor, &main, *contents, path,
            {QStringLiteral("その文章は次のファイルに残しました。\n%1"),
             QStringLiteral("復元用の記録のまま次のファイルに移しました。\n%1"),
             QStringLiteral("同時に動いていたミラモの、保存されなかった文章の復元用の記録 %1 "
                            "が残っていました。\n\n")
                 .arg(path)});
    }
}

}  // namespace

QString SetAsideNote(const QString& path) {
    return QStringLiteral("復元しなかった文章は次のファイルに残しました。\n%1").arg(path);
}

bool OfferRecovery(TForm1& main, TForm4& editor, const QString& journalPath) {
    if (platform::JournalInUse(journalPath)) {
        // Another running program writes it: it is neither read nor touched, and this
        // one keeps its changes in a journal of its own beside it.
        editor.useJournal(journalPath +
                          QStringLiteral("-%1").arg(QCoreApplication::applicationPid()));
        return false;
    }
    QString error;
    std::optional<platform::JournalContents> contents = platform::ReadJournal(journalPath, &error);
    if (contents) {
        ResolveFileText(*contents);
    }
    // From here on the editor keeps its changes there (and text set aside beside it).
    editor.useJournal(journalPath);
    SetLeftoverJournalsAside(main, editor, journalPath);
    if (!contents) {
        if (!error.isEmpty() &&
            (QFileInfo::exists(journalPath) || QFileInfo(journalPath).isSymLink())) {
            SetDamagedJournalAside(&main, journalPath, error);
        }
        return false;
    }
    QString target;
    if (AskYes(&main, RecoveryQuestion(contents->base.fileName))) {
        target = RecoveryTarget(&main, *contents, main.Options.FileName);
    }
    if (EndRequested()) {
        return false;  // the program ends now: the journal stays for the next start
    }
    if (target.isEmpty()) {
        SetRecoveryAside(editor, &main, *contents, journalPath,
                         {SetAsideNote(QStringLiteral("%1")),
                          QStringLiteral("復元しなかった文章は、復元用の記録のまま次のファイルに"
                                         "残しました。\n%1"),
                          {}});
        return false;
    }
    editor.restoreText(*contents, target);
    // The restored text is shown at once, where new records go.
    main.Logfile1Click();
    return true;
}

SessionEnd::SessionEnd(TForm1& main, TForm4& editor) : main_(main), editor_(editor) {
    if (gSignalSockets[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalSockets) != 0) {
        std::perror("miramo: socketpair");
        return;
    }
    notifier_ = new QSocketNotifier(gSignalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::signalArrived);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(number, &action, nullptr);
    }
    connect(qApp, &QGuiApplication::commitDataRequest, this, &SessionEnd::commitData);
}

SessionEnd::~SessionEnd() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(number, &action, nullptr);
    }
}

void SessionEnd::signalArrived() {
    char byte = 0;
    [[maybe_unused]] const ssize_t n = ::read(gSignalSockets[1], &byte, 1);
    endNow();
}

void SessionEnd::endNow() {
    if (ending_) {
        return;
    }
    ending_ = true;
    RequestEnd();  // long work in the windows stops at its next yield
    // Nothing is asked: the unsaved text stays in the journal for the next start (or
    // in the file of its own that the user was told of, when the journal failed).
    editor_.flushJournal(true);
    QString error;
    if (!main_.writeSettings(&error)) {
        std::fprintf(stderr, "miramo: %s\n", error.toLocal8Bit().constData());
    }
    // Every event loop ends, a modal question's included; no window is asked to close.
    QCoreApplication::exit(0);
}

void SessionEnd::commitData(QSessionManager& manager) {
    if (!manager.allowsInteraction()) {
        editor_.flushJournal(true);
        return;
    }
    bool canClose = true;
    main_.FormCloseQuery(canClose);
    manager.release();
    if (!canClose) {
        manager.cancel();
    }
}

SessionEnd* StartSession(TForm1& main, TForm4& editor) {
    // The orderly end is in place before the first question: a signal while a start-up
    // question is open ends the program as at any other time.
    auto* end = new SessionEnd(main, editor);
    main.reportUnreadSettings();
    if (!EndRequested()) {
        OfferRecovery(main, editor, platform::JournalFilePath());
    }
    return end;
}

}  // namespace miramo::ui
