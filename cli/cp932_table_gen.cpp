// Build-time tool: writes the code page 932 encoding of every letter of the Basic
// Multilingual Plane that Qt's "windows-31j" encoder can write, as C++ table rows
// {code, bytes}; bytes holds one byte, or two as (lead << 8) | trail.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp932_table_gen OUTPUT\n");
        return 2;
    }
    QByteArray rows =
        "// Generated at build time from Qt's windows-31j encoder by cp932_table_gen.\n";
    int count = 0;
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
        if (!encoder.isValid()) {
            std::fprintf(stderr, "cp932_table_gen: Qt has no windows-31j encoder\n");
            return 1;
        }
        const QByteArray bytes = encoder.encode(QString(QChar(static_cast<char16_t>(code))));
        if (encoder.hasError() || bytes.isEmpty() || bytes.size() > 2) {
            continue;
        }
        unsigned value = static_cast<unsigned char>(bytes[0]);
        if (bytes.size() == 2) {
            value = (value << 8) | static_cast<unsigned char>(bytes[1]);
        }
        rows += QByteArray("{0x") + QByteArray::number(static_cast<uint>(code), 16) + ", 0x" +
                QByteArray::number(value, 16) + "},\n";
        ++count;
    }
    if (count < 7000) {
        std::fprintf(stderr, "cp932_table_gen: only %d letters encode; is ICU missing?\n", count);
        return 1;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(rows) != rows.size()) {
        std::fprintf(stderr, "cp932_table_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
