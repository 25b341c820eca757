// The main window under its heaviest list: はひふへほは typed into the half-phrase
// box, then a click on 偶数句, whose voicing list holds 531441 variants. Each round
// opens a new window and reports the time from the click until the caption shows
// the count and until the view has laid out and painted every row, the longest
// time the event loop stayed away meanwhile (seen by a 1 ms timer that notes every
// turn), and the peak resident memory of the process during the round. Round 1 is
// the first click of a fresh process and pays for loading fonts and the like.
//
// Usage: mainwindow_bench [rounds]   (5 rounds unless told; offscreen unless
// QT_QPA_PLATFORM says otherwise). A missed goal is reported as MISSED; the exit
// status is 1 only when the list or its caption came out wrong.
//
//        mainwindow_bench bestfirst  the same list best first (よく読める順), three
// rounds: time until the first rows and until all are there, gap, peak memory, and the
// anonymous and file pages resident before the first click and after each.
//
//        mainwindow_bench find [word ...]   回文さがし searching the words given, else
// たけやぶ, しんぶん, まけ, たき, the pair さけ／けさ at the ends and the long よのなかほかほか,
// three rounds: time until the first and the twentieth result are listed, until the search
// ended, the longest gap of the event loop meanwhile, the peak memory during that search
// and the anonymous and file pages resident after it (measure the whole process with
// /usr/bin/time -v as well).
//
//        mainwindow_bench budget     はひふへほはひふへ and 偶数句 instead: 387 million
// variants, far beyond the list's memory budget. Reports the time until the list
// stopped, the rows it kept and the peak resident and virtual memory (run it under
// `ulimit -v 3000000` to see that it stays within 3 GB).
//
//        mainwindow_bench long [letters] [kind] [ranked|plain] [letters to repeat]
// A half of that many letters (32767 unless told: や, then はひふへほ over and
// over, or the letters given) pasted into the box, then a click on candidate kind
// (1 unless told; 3 is 偶数句), best first with "ranked". Reports the time until
// the paste was taken or refused and until the click returned, the rows and the
// caption of the list, the message or status text the user saw, the peak resident
// memory and the resident memory once the box is cleared again. A click still
// running after 20 s is asked to end as a signal would (the program's end
// request); the time then says whether it stopped.

#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "findwindow.h"
#include "keyboard.h"
#include "palindrometree.h"
#include "program.h"
#include "scripted_dialogs.h"
#include "tform1.h"
#include "uiyield.h"
#include "variantlistmodel.h"
#include "window_support.h"

namespace {

using miramo::ui::TForm1;

const QString kHalf = QStringLiteral("はひふへほは");
constexpr int kVariants = 531441;  // 3 to the 12th
constexpr int kEvenKind = 3;       // 偶数句

// The words 回文さがし searches unless others are given.
const QStringList kFindWords = {QStringLiteral("たけやぶ"),   QStringLiteral("しんぶん"),
                                QStringLiteral("まけ"),       QStringLiteral("たき"),
                                QStringLiteral("さけ／けさ"), QStringLiteral("よのなかほかほか")};

// The goals of one round.
constexpr double kShownGoalMs = 1500;
constexpr double kGapGoalMs = 50;
constexpr double kPeakGoalMb = 150;

// Returns a field of /proc/self/status in MB (kB there), or -1.
double StatusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

// Returns the peak resident memory of the process so far in MB.
double PeakMb() {
    const double hwm = StatusMb("VmHWM");
    if (hwm >= 0) {
        return hwm;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Starts a new peak: the kernel's high-water mark drops to the current resident
// size. Returns false where that is not possible (the peak then spans the run).
bool ResetPeak() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// Notes the time of every turn of the event loop through a 1 ms timer.
class LoopWatch {
public:
    LoopWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, &timer_,
                         [this] { turns_.push_back(clock_.nsecsElapsed()); });
    }

    void start() {
        turns_.clear();
        turns_.reserve(1 << 16);
        clock_.start();
        timer_.start();
    }
    // Returns the milliseconds since start().
    double elapsedMs() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }
    // Returns the longest stretch without a turn between start() and now, in ms;
    // both ends count as turns.
    double longestGapMs() const {
        qint64 last = 0;
        qint64 longest = 0;
        for (const qint64 at : turns_) {
            longest = std::max(longest, at - last);
            last = at;
        }
        longest = std::max(longest, clock_.nsecsElapsed() - last);
        return static_cast<double>(longest) / 1e6;
    }
    int turns() const { return static_cast<int>(turns_.size()); }
    void stop() { timer_.stop(); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    std::vector<qint64> turns_;
};

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

struct Round {
    double captionMs = 0;  // click → caption shows the count
    double shownMs = 0;    // click → every row laid out and painted
    double gapMs = 0;      // longest stretch without an event-loop turn until painted
    int turns = 0;         // turns of the event loop seen meanwhile
    int batches = 0;       // row insertions the view saw
    double peakMb = 0;     // peak resident memory during the round
    bool ok = false;       // the list holds every variant, the caption says so
};

Round RunRound() {
    Round r;
    auto program = miramo::bench::ShownProgram();
    if (!program) {
        std::fprintf(stderr, "the window was never exposed\n");
        return r;
    }
    TForm1* form = &program->form1();
    // One key per letter, as an input method commits them.
    miramo::test::Type(form->Edit1, kHalf);
    QPushButton* even = form->phraseButton(kEvenKind);
    if (form->Edit1->text() != kHalf || even == nullptr || !even->isEnabled()) {
        std::fprintf(stderr, "typing did not give the even candidate\n");
        return r;
    }
    QApplication::processEvents();
    ResetPeak();

    int batches = 0;
    QObject::connect(form->ListBox1Items, &QAbstractItemModel::rowsInserted, form,
                     [&batches] { ++batches; });
    PaintCounter painted(form->ListBox1->viewport());
    const QString goal = TForm1::countCaption(kVariants);

    LoopWatch watch;
    watch.start();
    QTest::mouseClick(even, Qt::LeftButton);  // returns once the expansion has ended
    r.captionMs = watch.elapsedMs();
    // Shown: the view has laid out the last row and painted after that.
    const QModelIndex last = form->ListBox1Items->index(kVariants - 1);
    int paintsWhenLaidOut = -1;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 3000) {
        if (paintsWhenLaidOut < 0 && form->ListBox1->visualRect(last).isValid()) {
            paintsWhenLaidOut = painted.paints;
            form->ListBox1->viewport()->update();
        }
        if (paintsWhenLaidOut >= 0 && painted.paints > paintsWhenLaidOut) {
            break;
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    r.shownMs = watch.elapsedMs();
    r.gapMs = watch.longestGapMs();
    r.turns = watch.turns();
    watch.stop();
    r.batches = batches;
    r.peakMb = PeakMb();
    r.ok = form->GroupBox3->title() == goal && form->ListBox1Items->rowCount() == kVariants &&
           paintsWhenLaidOut >= 0 && painted.paints > paintsWhenLaidOut;

    program.reset();
    QApplication::processEvents();
    return r;
}

// Fills the voicing list of はひふへほはひふへ's even candidate until the list's
// memory budget stops it; returns whether it stopped there with a message.
bool RunBudgetRound() {
    miramo::test::ScriptedDialogs dialogs;
    auto program = miramo::bench::ShownProgram();
    if (!program) {
        return false;
    }
    TForm1* form = &program->form1();
    miramo::test::Type(form->Edit1, QStringLiteral("はひふへほはひふへ"));
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form->phraseButton(kEvenKind), Qt::LeftButton);
    const double stoppedMs = static_cast<double>(clock.elapsed());
    const int rows = form->ListBox1Items->rowCount();
    std::printf(
        "はひふへほはひふへ, 偶数句: stopped after %.0f ms at %d rows (%.1f MB of items); "
        "peak resident %.1f MB, peak virtual %.1f MB; message: %s\n",
        stoppedMs, rows, form->ListBox1Items->bytesUsed() / 1048576.0, PeakMb(), StatusMb("VmPeak"),
        dialogs.texts().value(0).toUtf8().constData());
    return form->ListBox1Items->full() && dialogs.texts().size() == 1;
}

// The same list best first (よく読める順): the first click also opens the dictionary.
// Reports the time until the first rows showed, until the whole ranked list and its
// caption were there, the longest gap of the event loop and the peak memory.
bool RunBestFirstRound(int round) {
    auto program = miramo::bench::ShownProgram();
    if (!program) {
        return false;
    }
    TForm1* form = &program->form1();
    miramo::test::Type(form->Edit1, kHalf);
    if (!form->CheckBox1->isEnabled()) {
        std::printf("no dictionary: %s\n", form->CheckBox1->toolTip().toUtf8().constData());
        return false;
    }
    form->CheckBox1->click();
    QApplication::processEvents();
    ResetPeak();
    // What the shown window holds before the first click (anonymous and file pages).
    std::printf("%3d %-5s %14s %11s %9s %9.1f %6.1f %6.1f\n", round, "shown", "", "", "", PeakMb(),
                StatusMb("RssAnon"), StatusMb("RssFile"));
    LoopWatch watch;
    double firstRowsMs = -1;
    QObject::connect(form->ListBox1Items, &QAbstractItemModel::rowsInserted, form,
                     [&firstRowsMs, &watch] {
                         if (firstRowsMs < 0) {
                             firstRowsMs = watch.elapsedMs();
                         }
                     });
    bool ok = true;
    // The first click opens the dictionary as well; the second finds it open.
    for (const char* which : {"first", "again"}) {
        firstRowsMs = -1;
        watch.start();
        QTest::mouseClick(form->phraseButton(kEvenKind), Qt::LeftButton);
        const double doneMs = watch.elapsedMs();
        const double gapMs = watch.longestGapMs();
        watch.stop();
        const bool right = form->ListBox1Items->rowCount() == kVariants &&
                           form->GroupBox3->title() == TForm1::countCaption(kVariants);
        std::printf("%3d %-5s %14.0f %11.0f %9.1f %9.1f %6.1f %6.1f  %s %s\n", round, which,
                    firstRowsMs, doneMs, gapMs, PeakMb(), StatusMb("RssAnon"), StatusMb("RssFile"),
                    right ? "ok" : "WRONG",
                    form->ListBox1->model()->index(0, 0).data().toString().toUtf8().constData());
        ok = ok && right;
    }
    program.reset();
    QApplication::processEvents();
    return ok;
}

// 回文さがし opened from the assembled program, searching words one after another;
// the first search opens the window's dictionary as well.
bool RunFindRound(int round, const QStringList& words) {
    auto program = std::make_unique<miramo::ui::Program>();
    miramo::ui::FindWindow& find = program->findWindow();
    program->show();
    find.showWindow(&program->form1());
    if (!QTest::qWaitForWindowExposed(&find)) {
        return false;
    }
    bool ok = true;
    for (const QString& word : words) {
        // Each search's own peak: what the one before it took is not counted again.
        ResetPeak();
        find.EndsBox->setChecked(word.contains(QChar(u'／')));
        find.WordEdit->setText(word);
        LoopWatch watch;
        double firstMs = -1;
        double twentiethMs = -1;
        const auto counted =
            QObject::connect(find.Results->model(), &QAbstractItemModel::rowsInserted, &find, [&] {
                const int rows = find.Results->count();
                if (firstMs < 0 && rows > 0) {
                    firstMs = watch.elapsedMs();
                }
                if (twentiethMs < 0 && rows >= 20) {
                    twentiethMs = watch.elapsedMs();
                }
            });
        watch.start();
        find.search();
        QElapsedTimer wait;
        wait.start();
        while (find.searching() && wait.elapsed() < 120000) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        const double endedMs = watch.elapsedMs();
        const double gapMs = watch.longestGapMs();
        watch.stop();
        QObject::disconnect(counted);
        const bool right = !find.searching() && find.Results->count() > 0;
        std::printf("%5d %-10s %9.0f %9.0f %9.0f %9.1f %9.1f %6.1f %6.1f  %s %s\n", round,
                    word.toUtf8().constData(), firstMs, twentiethMs, endedMs, gapMs, PeakMb(),
                    StatusMb("RssAnon"), StatusMb("RssFile"), right ? "ok" : "WRONG",
                    right ? find.Results->topLevelItem(0)->text(0).toUtf8().constData() : "");
        std::fflush(stdout);
        ok = ok && right;
    }
    program.reset();
    QApplication::processEvents();
    return ok;
}

// Pastes a long half and clicks one candidate; see the usage above.
bool RunLongRound(int letters, int kind, bool ranked, const QString& pattern) {
    miramo::test::ScriptedDialogs dialogs;
    auto program = miramo::bench::ShownProgram();
    if (!program) {
        return false;
    }
    TForm1* form = &program->form1();
    QString half = pattern.isEmpty() ? QStringLiteral("や") : QString();
    const QString cycle = pattern.isEmpty() ? QStringLiteral("はひふへほ") : pattern;
    for (qsizetype i = 0; half.size() < letters; ++i) {
        half += cycle[i % cycle.size()];
    }
    ResetPeak();
    QElapsedTimer clock;
    clock.start();
    QApplication::clipboard()->setText(half);
    form->Edit1->setFocus();
    form->Edit1->paste();
    QApplication::processEvents();
    const double pastedMs = static_cast<double>(clock.elapsed());
    const bool taken = form->Edit1->text().size() == half.size();
    std::printf("%d letters: paste %s after %.0f ms; status: %s\n", letters,
                taken ? "taken" : "refused", pastedMs,
                form->statusBar()->currentMessage().toUtf8().constData());
    std::fflush(stdout);
    if (ranked) {
        if (!form->CheckBox1->isEnabled()) {
            std::printf("no dictionary: %s\n", form->CheckBox1->toolTip().toUtf8().constData());
            return false;
        }
        form->CheckBox1->click();
    }
    QPushButton* button = form->phraseButton(kind);
    if (button == nullptr || !button->isEnabled()) {
        std::printf("candidate %d cannot be clicked; peak resident %.1f MB\n", kind, PeakMb());
        return !taken;
    }
    // A watchdog: after 20 s the program is asked to end, as SIGTERM asks it.
    double endAskedMs = -1;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        endAskedMs = static_cast<double>(clock.elapsed());
        miramo::ui::RequestEnd();
    });
    watchdog.start(20000);
    const qint64 clickAt = clock.elapsed();
    QTest::mouseClick(button, Qt::LeftButton);
    const double clickMs = static_cast<double>(clock.elapsed() - clickAt);
    watchdog.stop();
    std::printf(
        "candidate %d: click returned after %.0f ms%s; %d rows, caption %s; message: %s; "
        "status: %s; peak resident %.1f MB\n",
        kind, clickMs,
        endAskedMs < 0 ? ""
                       : QStringLiteral(" (end asked at %1 ms)")
                             .arg(endAskedMs - static_cast<double>(clickAt), 0, 'f', 0)
                             .toUtf8()
                             .constData(),
        form->ListBox1Items->rowCount(), form->GroupBox3->title().toUtf8().constData(),
        dialogs.texts().value(0).toUtf8().constData(),
        form->statusBar()->currentMessage().toUtf8().constData(), PeakMb());
    form->Clear1Click();
    QApplication::processEvents();
    std::printf("after the box was cleared: resident %.1f MB\n",
                static_cast<double>(miramo::ui::ResidentBytes()) / 1048576.0);
    return endAskedMs < 0;
}

}  // namespace

int main(int argc, char** argv) {
    const miramo::bench::PrivateHome home;
    QApplication app(argc, argv);
    miramo::test::ScriptedDialogs dialogs;  // nothing waits for an answer

    if (argc > 1 && QByteArray(argv[1]) == "budget") {
        return RunBudgetRound() ? 0 : 1;
    }
    if (argc > 1 && QByteArray(argv[1]) == "long") {
        const int letters = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 32767;
        const int kind = argc > 3 ? QByteArray(argv[3]).toInt() : 1;
        const bool ranked = argc > 4 && QByteArray(argv[4]) == "ranked";
        const QString pattern = argc > 5 ? QString::fromUtf8(argv[5]) : QString();
        return RunLongRound(letters, kind, ranked, pattern) ? 0 : 1;
    }
    if (argc > 1 && QByteArray(argv[1]) == "find") {
        std::printf(
            "回文さがし: goals: 20 results <= 1000 ms, gap <= 50 ms; round 1's first search "
            "opens the dictionary; a search ends at %d results or %d s\n",
            miramo::ui::FindWindow::kMostResults, miramo::ui::FindWindow::kSecondsPerSearch);
        std::printf("%5s %-10s %9s %9s %9s %9s %9s %6s %6s  %s\n", "round", "word", "first ms",
                    "20th ms", "ended ms", "gap ms", "peak MB", "anon", "file",
                    "result, first row");
        // The words given, else a set with a pair of 逆さ言葉 at the ends, as この組で回文をさがす
        // searches it, and a long word.
        QStringList words;
        for (int i = 2; i < argc; ++i) {
            words << QString::fromUtf8(argv[i]);
        }
        if (words.isEmpty()) {
            words = kFindWords;
        }
        bool allRight = true;
        for (int round = 1; round <= 3; ++round) {
            allRight = RunFindRound(round, words) && allRight;
        }
        return allRight ? 0 : 1;
    }
    if (argc > 1 && QByteArray(argv[1]) == "bestfirst") {
        std::printf(
            "はひふへほは, 偶数句, よく読める順: %d variants ranked; goals: first rows "
            "<= 1000 ms, all <= 3000 ms; round 1 opens the dictionary\n",
            kVariants);
        std::printf("%9s %14s %11s %9s %9s %6s %6s  %s\n", "round", "first rows ms", "all ms",
                    "gap ms", "peak MB", "anon", "file", "result, first row");
        bool allRight = true;
        for (int round = 1; round <= 3; ++round) {
            allRight = RunBestFirstRound(round) && allRight;
        }
        return allRight ? 0 : 1;
    }
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    std::printf(
        "はひふへほは, 偶数句: %d variants; goals: shown <= %.0f ms, gap <= %.0f ms, "
        "peak < %.0f MB\n",
        kVariants, kShownGoalMs, kGapGoalMs, kPeakGoalMb);
    std::printf("%5s %11s %11s %9s %6s %8s %9s  %s\n", "round", "caption ms", "shown ms", "gap ms",
                "turns", "batches", "peak MB", "result");
    bool allRight = true;
    for (int i = 1; i <= rounds; ++i) {
        const Round r = RunRound();
        const bool met =
            r.ok && r.shownMs <= kShownGoalMs && r.gapMs <= kGapGoalMs && r.peakMb < kPeakGoalMb;
        allRight = allRight && r.ok;
        std::printf("%5d %11.1f %11.1f %9.1f %6d %8d %9.1f  %s\n", i, r.captionMs, r.shownMs,
                    r.gapMs, r.turns, r.batches, r.peakMb,
                    !r.ok ? "WRONG LIST" : (met ? "ok" : "MISSED"));
        std::fflush(stdout);
    }
    return allRight ? 0 : 1;
}
