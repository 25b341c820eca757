#pragma once

// Test data written as UTF-8 in the sources, and QString shown as text in failures.

#include <QByteArray>
#include <QString>
#include <ostream>

// Shows a QString as text in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace miramo::test {

// Returns the QString of UTF-8 text.
inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Returns the code page 932 bytes of text, as Qt's own codec gives them (a test
// failure when the code page cannot hold the text).
QByteArray Cp932(const QString& text);

}  // namespace miramo::test
