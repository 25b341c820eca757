#include "session.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

#include "dialogs.h"
#include "journal.h"
#include "paths.h"
#include "tform1.h"
#include "tform4.h"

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

bool OfferRecovery(TForm4& editor, QWidget* parent, const QString& journalPath) {
    bool restored = false;
    QString error;
    const std::optional<platform::JournalContents> contents =
        platform::ReadJournal(journalPath, &error);
    if (contents) {
        const bool restore = AskYes(parent, RecoveryQuestion(contents->base.fileName));
        editor.useJournal(journalPath);
        if (restore) {
            editor.restoreText(*contents);
            restored = true;
        } else {
            platform::Journal(journalPath).remove();
        }
        return restored;
    }
    if (!error.isEmpty() && QFileInfo::exists(journalPath)) {
        ReportError(parent,
                    QStringLiteral("復元用の記録「%1」を読めません: %2").arg(journalPath, error));
    }
    editor.useJournal(journalPath);
    return restored;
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
    // Nothing is asked: the unsaved text stays in the journal for the next start.
    editor_.flushJournal();
    QString error;
    if (!main_.writeSettings(&error)) {
        std::fprintf(stderr, "miramo: %s\n", error.toLocal8Bit().constData());
    }
    // Every event loop ends, a modal question's included; no window is asked to close.
    QCoreApplication::exit(0);
}

void SessionEnd::commitData(QSessionManager& manager) {
    if (!manager.allowsInteraction()) {
        editor_.flushJournal();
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
    OfferRecovery(editor, &main, platform::JournalFilePath());
    return new SessionEnd(main, editor);
}

}  // namespace miramo::ui
