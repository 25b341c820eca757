/*
 * Encodes test text as code page 932 bytes; text it cannot hold fails the running test, yet the
 * bytes still return.
 */
#include "test_strings.h"

#include <gtest/gtest.h>
#include <QStringEncoder>

namespace miramo::test {

QByteArray Cp932(const QString& text) {
    QStringEncoder encoder("windows-31j");
    QByteArray bytes = encoder.encode(text);
    EXPECT_FALSE(encoder.hasError()) << qPrintable(text);
    return bytes;
}

}  // namespace miramo::test
