// Prints the text that the recovery journal at the given path holds (UTF-8), as the
// next start would put it back; status 1 when there is no journal there.

#include <cstdio>

#include "journal.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: journal_dump <journal>\n");
        return 2;
    }
    QString error;
    const auto contents = miramo::platform::ReadJournal(QString::fromLocal8Bit(argv[1]), &error);
    if (!contents) {
        std::fprintf(stderr, "journal_dump: no journal (%s)\n", error.toLocal8Bit().constData());
        return 1;
    }
    const QByteArray text = contents->text.toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    return 0;
}
