// The reasons of failed file operations are Japanese sentences whatever the C
// library's language, and an error without a sentence keeps its number.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "errorreason.h"
#include "textfile.h"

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

// Real failed saves report the Japanese reason of their error, never the C library's.
struct FailedSave {
    const char* name;
    int code;
    // Returns the path to write to, after putting the fault in place under root.
    QString (*arrange)(const QString& root);
};

QString MissingFolder(const QString& root) {
    return root + QStringLiteral("/missing/list.txt");
}
QString FolderInPlace(const QString& root) {
    QDir().mkpath(root + QStringLiteral("/list.txt/inside"));
    return root + QStringLiteral("/list.txt");
}
QString FileInPlaceOfFolder(const QString& root) {
    QFile blocker(root + QStringLiteral("/folder"));
    blocker.open(QIODevice::WriteOnly);
    return root + QStringLiteral("/folder/list.txt");
}
// (A device such as /dev/full is refused before any write: only regular files are
// saved; TextFile.OnlyRegularFilesAreReadOrWritten checks that reason.)

class FailedSaveTest : public ::testing::TestWithParam<FailedSave> {};

TEST_P(FailedSaveTest, ReportsTheJapaneseReason) {
    const FailedSave& fault = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = fault.arrange(dir.path());
    const WriteResult result =
        WriteTextFile(path, QStringLiteral("かい\nぶん\n"), TextEncoding::Cp932);
    ASSERT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(SystemErrorReason(fault.code))) << result.error.toStdString();
    QString withoutPath = result.error;
    withoutPath.remove(path);
    EXPECT_FALSE(HasLatinWord(withoutPath)) << result.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSaveTest,
                         ::testing::Values(FailedSave{"MissingFolder", ENOENT, &MissingFolder},
                                           FailedSave{"FolderInPlace", EISDIR, &FolderInPlace},
                                           FailedSave{"FileInPlaceOfFolder", ENOTDIR,
                                                      &FileInPlaceOfFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace miramo::platform
