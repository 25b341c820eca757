// The reasons of failed file operations are Japanese sentences whatever the C
// library's language, and an error without a sentence keeps its number. (What real
// failed saves report is checked on every write path by the fault suite.)

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cerrno>
#include <cstring>

#include "errorreason.h"

namespace miramo::platform {
namespace {

// Returns whether text holds a word of Latin letters (English, as strerror gives it).
bool HasLatinWord(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word.match(text).hasMatch();
}

TEST(ErrorReason, EveryCommonFileErrorHasItsOwnJapaneseSentence) {
    const int codes[] = {ENOENT, EACCES,  EPERM,     ENOSPC,       EDQUOT, EFBIG,  EROFS,
                         EISDIR, ENOTDIR, EEXIST,    ENAMETOOLONG, ELOOP,  EMFILE, EIO,
                         EBUSY,  EXDEV,   ENOTEMPTY, EINVAL,       ENODEV, EPIPE};
    QStringList seen;
    for (const int code : codes) {
        const QString reason = SystemErrorReason(code);
        SCOPED_TRACE(std::strerror(code));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(HasLatinWord(reason)) << reason.toStdString();
        EXPECT_FALSE(reason.contains(QString::number(code))) << "a known error needs no number";
        EXPECT_FALSE(seen.contains(reason)) << "two errors read alike: " << reason.toStdString();
        seen << reason;
    }
}

TEST(ErrorReason, AnUnknownErrorKeepsItsNumber) {
    for (const int code : {9999, -1, 0}) {
        const QString reason = SystemErrorReason(code);
        EXPECT_TRUE(reason.contains(QString::number(code))) << reason.toStdString();
        EXPECT_FALSE(HasLatinWord(reason)) << reason.toStdString();
    }
}

}  // namespace
}  // namespace miramo::platform
