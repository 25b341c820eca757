// What the recovery journal costs per recorded palindrome: the time until the
// record is durable on disk (write and fdatasync) and the bytes it adds, for an
// editor text of a few lines and of 10,000 lines. The journal lies in the folder
// given as the first argument (default: the system's temporary folder), since the
// cost is that of the disk it is on.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "journal.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/journal-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/journal-XXXXXX"));
    const QString line = QStringLiteral("2026/3/1,09:05,たけやぶやけた,\n");
    for (const int before : {10, 10000}) {
        miramo::platform::Journal journal(dir.filePath(QStringLiteral("bench.journal")));
        miramo::platform::JournalBase base;
        base.fileName = QStringLiteral("/home/u/miramo.csv");
        base.text = line.repeated(before);
        QString error;
        if (!journal.start(base, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        QString text = base.text;
        constexpr int kRecords = 200;
        std::vector<qint64> micros;
        const qint64 startBytes = journal.bytesWritten();
        for (int i = 0; i < kRecords; ++i) {
            text += line;
            QElapsedTimer clock;
            clock.start();
            if (!journal.record(text, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            micros.push_back(clock.nsecsElapsed() / 1000);
        }
        std::sort(micros.begin(), micros.end());
        std::printf(
            "text of %d lines: %d records, median %.2f ms, 95th %.2f ms, %lld bytes a record\n",
            before, kRecords, micros[micros.size() / 2] / 1000.0,
            micros[micros.size() * 95 / 100] / 1000.0,
            static_cast<long long>((journal.bytesWritten() - startBytes) / kRecords));
        journal.remove();
    }
    return 0;
}
