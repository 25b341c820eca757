// The main window's よく読める順 on a long half, and on a hostile dictionary folder.
//
// Usage: reading_window_bench [letters]   a half of that many letters (4000 unless
// told; たけやぶやけた over and over) typed, よく読める順 on, a click on 偶数句: the time
// until the voicing list is filled, the peak resident memory of the process, the rows
// and what the status bar says.
//
//        reading_window_bench hostile FOLDER   the same with たけやぶ, the dictionary
// being FOLDER (for instance one whose sys.dic is a FIFO): the time until the list is
// filled and until the window is gone again, which must not wait on the folder.
//
// Offscreen unless QT_QPA_PLATFORM says otherwise. Measure the whole process with
// /usr/bin/time -v as well.

#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QStatusBar>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "program.h"
#include "scripted_dialogs.h"
#include "tform1.h"
#include "variantlistmodel.h"
#include "window_support.h"

namespace {

using miramo::ui::TForm1;

constexpr int kEvenKind = 3;  // 偶数句

double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Types half, turns よく読める順 on and clicks 偶数句; returns false when the window
// offers no ranking.
bool Rank(TForm1* form, const QString& half) {
    // Set at once: typed a key at a time, a long half would be rebuilt at every key.
    form->Edit1->setText(half);
    if (!form->CheckBox1->isEnabled()) {
        std::printf("no dictionary: %s\n", form->CheckBox1->toolTip().toUtf8().constData());
        return false;
    }
    if (!form->CheckBox1->isChecked()) {
        form->CheckBox1->click();
    }
    QApplication::processEvents();
    QTest::mouseClick(form->phraseButton(kEvenKind), Qt::LeftButton);
    return true;
}

int RunLong(int letters) {
    const QString unit = QStringLiteral("たけやぶやけた");
    QString half;
    while (half.size() < letters) {
        half += unit;
    }
    half.truncate(letters);
    auto program = miramo::bench::ShownProgram();
    if (!program) {
        return 1;
    }
    TForm1* form = &program->form1();
    QElapsedTimer clock;
    clock.start();
    // A list in its own order may take long to fill (its valid variants can lie far
    // apart): after some seconds what the window did is reported, and a new half ends
    // the list.
    constexpr int kLookMs = 5000;
    bool looked = false;
    QTimer::singleShot(kLookMs, form, [&] {
        looked = true;
        std::printf("%d letters: after %lld ms still filling, peak %.1f MB, %d rows; status: %s\n",
                    letters, static_cast<long long>(clock.elapsed()), PeakMb(),
                    form->ListBox1Items->rowCount(),
                    form->statusBar()->currentMessage().left(80).toUtf8().constData());
        form->Edit1->setText(QStringLiteral("たけ"));
    });
    if (!Rank(form, half)) {
        return 1;
    }
    if (looked) {
        return 0;
    }
    std::printf("%d letters: filled in %lld ms, peak %.1f MB, %d rows; status: %s\n", letters,
                static_cast<long long>(clock.elapsed()), PeakMb(), form->ListBox1Items->rowCount(),
                form->statusBar()->currentMessage().left(80).toUtf8().constData());
    return 0;
}

int RunHostile(const char* folder) {
    qputenv("MIRAMO_DICTIONARY", folder);
    QElapsedTimer clock;
    clock.start();
    auto program = miramo::bench::ShownProgram();
    if (!program) {
        return 1;
    }
    TForm1* form = &program->form1();
    if (!Rank(form, QStringLiteral("たけやぶ"))) {
        return 1;
    }
    const qint64 filled = clock.elapsed();
    const QString status = form->statusBar()->currentMessage();
    const int rows = form->ListBox1Items->rowCount();
    program.reset();
    QApplication::processEvents();
    std::printf("%s: filled in %lld ms (%d rows), window gone after %lld ms; status: %s\n", folder,
                static_cast<long long>(filled), rows, static_cast<long long>(clock.elapsed()),
                status.left(80).toUtf8().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const miramo::bench::PrivateHome home;
    QApplication app(argc, argv);
    miramo::test::ScriptedDialogs dialogs;  // nothing waits for an answer
    if (argc > 2 && QByteArray(argv[1]) == "hostile") {
        return RunHostile(argv[2]);
    }
    return RunLong(argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 4000);
}
