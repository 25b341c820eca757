// Every write path of the program against the ways a write goes wrong on a real
// disk. Whatever the fault, the user is told which file and why, the old file (or
// whatever stands in its place) stays exactly as it was, and the program keeps what
// it was about to write: the memo's text and its modified flag, the options of the
// run, the window that was to close.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <optional>
#include <tuple>
#include <vector>

#include "errorreason.h"
#include "file_fixture.h"
#include "temp_home.h"
#include "textfile.h"
#include "write_paths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace miramo::test {
namespace {

// Describes what stands at path without following a symbolic link: its kind and
// mode, and the bytes of a file, the target of a link or the names in a folder.
QString Describe(const QString& path) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0) {
        return QStringLiteral("nothing");
    }
    const QString mode = QString::number(st.st_mode & 07777, 8);
    if (S_ISLNK(st.st_mode)) {
        return QStringLiteral("link to ") + QFile::symLinkTarget(path);
    }
    if (S_ISDIR(st.st_mode)) {
        QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                 QDir::NoDotAndDotDot);
        names.sort();
        return QStringLiteral("folder %1 [%2]").arg(mode, names.join(QStringLiteral(", ")));
    }
    if (S_ISREG(st.st_mode)) {
        const std::optional<QByteArray> bytes = ReadBytes(path);
        return QStringLiteral("file %1 %2")
            .arg(mode, bytes ? QString::fromLatin1(bytes->toHex(' ')) : QStringLiteral("?"));
    }
    return QStringLiteral("other %1").arg(mode);
}

// One way a write goes wrong. arrange() puts it in place once the program has read
// the old file; it returns why the fault cannot be made here, or nothing.
struct Fault {
    const char* name;
    bool withoutRootRights;  // permission bits, which root writes through
    bool fillsDisk;          // writes stop after a few bytes, as on a full disk
    QString (*arrange)(const QString& file, const QString& folder);
    std::vector<int> errors;         // error numbers whose system text gives the reason
    std::vector<const char*> texts;  // other texts that give it (UTF-8)

    // Returns the texts one of which a report must hold.
    QStringList reasons() const {
        QStringList all;
        for (const int code : errors) {
            all << platform::SystemErrorReason(code);
        }
        for (const char* text : texts) {
            all << QString::fromUtf8(text);
        }
        return all;
    }
};

QString Nothing(const QString&, const QString&) {
    return {};
}

QString MakeFileReadOnly(const QString& file, const QString& folder) {
    // The folder takes new files: only the file itself says no.
    return Chmod(file, 0444) && Chmod(folder, 0777) ? QString() : QStringLiteral("chmod failed");
}

QString MakeFolderReadOnly(const QString& file, const QString& folder) {
    // The file could be written in place, but a safe save needs a new file beside it.
    return Chmod(file, 0666) && Chmod(folder, 0555) ? QString() : QStringLiteral("chmod failed");
}

QString PutFolderInPlace(const QString& file, const QString&) {
    QFile::remove(file);
    if (!QDir().mkpath(file + QStringLiteral("/inside"))) {
        return QStringLiteral("cannot make a folder at the file's path");
    }
    return {};
}

QString LinkToDevFull(const QString& file, const QString&) {
    struct stat st {};
    if (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) {
        return QStringLiteral("this system has no /dev/full device");
    }
    QFile::remove(file);
    if (!QFile::link(QStringLiteral("/dev/full"), file)) {
        return QStringLiteral("cannot link to /dev/full");
    }
    return {};
}

QString RemoveFolder(const QString&, const QString& folder) {
    return QDir(folder).removeRecursively() ? QString() : QStringLiteral("cannot remove");
}

QString PutFileInPlaceOfFolder(const QString&, const QString& folder) {
    if (!QDir(folder).removeRecursively()) {
        return QStringLiteral("cannot remove the folder");
    }
    QFile blocker(folder);
    if (!blocker.open(QIODevice::WriteOnly) || blocker.write("a file, not a folder\n") < 0) {
        return QStringLiteral("cannot put a file in place of the folder");
    }
    return {};
}

// clang-format off
const Fault kFaults[] = {
    {"ReadOnlyFile",        true,  false, &MakeFileReadOnly,       {EACCES}, {}},
    {"ReadOnlyFolder",      true,  false, &MakeFolderReadOnly,     {EACCES}, {}},
    // The settings, read again before they are written, say フォルダー.
    {"FolderInPlaceOfFile", false, false, &PutFolderInPlace,       {EISDIR}, {"フォルダーです"}},
    {"DiskFullDuringWrite", false, true,  &Nothing,                {EFBIG},  {}},
    // A device is no settings file to read again either.
    {"DevFull",             false, false, &LinkToDevFull,          {ENOSPC}, {"通常のファイルではありません"}},
    {"MissingFolder",       false, false, &RemoveFolder,           {ENOENT}, {}},
    {"FileInPlaceOfFolder", false, false, &PutFileInPlaceOfFolder, {ENOTDIR, EEXIST},
                                                                   {"フォルダーではありません"}},
};
// clang-format on

using FaultCase = std::tuple<WritePathCase, Fault>;

// Makes folder and file (links not followed) the user's own when running as root: they
// go to the user "nobody" whom the case runs as, and nobody else may write the folder.
void MakeOwnOfNobody(const QString& folder, const QString& file) {
    const struct passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr) {
        return;
    }
    for (const QString& path : {folder, file}) {
        ::lchown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid);
    }
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0) {
        ::chmod(QFile::encodeName(folder).constData(), st.st_mode & 07755);
    }
}

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class WriteFaultTest : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        // A main window that closes must not end later tests' event loops.
        QApplication::setQuitOnLastWindowClosed(false);
        // "nobody" has to reach the files when the permission cases put root's rights aside.
        ASSERT_TRUE(Chmod(folder_.root(), 0755));
    }

    // Makes every folder from the case's root down to folder, with mode 755.
    void MakeFolders(const QString& folder) {
        ASSERT_TRUE(folder.startsWith(folder_.root() + QLatin1Char('/'))) << folder.toStdString();
        ASSERT_TRUE(QDir().mkpath(folder));
        for (QString at = folder; at != folder_.root(); at = QFileInfo(at).absolutePath()) {
            ASSERT_TRUE(Chmod(at, 0755));
        }
    }

    FileFolder folder_;
    // The settings file and the launcher folder live in the case's folder too.
    ScopedEnv config_{"XDG_CONFIG_HOME", folder_.path(QStringLiteral("config"))};
    ScopedEnv data_{"XDG_DATA_HOME", folder_.path(QStringLiteral("share"))};
    ScriptedDialogs dialogs_;
};

TEST_P(WriteFaultTest, ReportsTheReasonAndLosesNothing) {
    const auto& [pathCase, fault] = GetParam();
    const std::unique_ptr<WritePath> path = pathCase.make(dialogs_);
    const QString file = path->target(folder_.root());
    const QString folder = QFileInfo(file).absolutePath();
    MakeFolders(folder);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ReadBytes(folder_.put(QDir(folder_.root()).relativeFilePath(file), path->oldBytes())),
              path->oldBytes());

    path->open();
    ASSERT_FALSE(HasFatalFailure());
    const Observed before = path->state();
    ASSERT_TRUE(before.modified);
    ASSERT_TRUE(before.open);

    const QString cannot = fault.arrange(file, folder);
    if (!cannot.isEmpty()) {
        GTEST_SKIP() << cannot.toStdString();
    }
    if (fault.withoutRootRights && path->writesOnlyIntoOwnFolder()) {
        MakeOwnOfNobody(folder, file);
    }
    const QString fileBefore = Describe(file);
    const QString folderBefore = Describe(folder);

    Observed after;
    {
        std::optional<EffectiveNobody> nobody;
        if (fault.withoutRootRights) {
            nobody.emplace();
            if (!nobody->ok()) {
                GTEST_SKIP() << nobody->problem().toStdString();
            }
        }
        std::optional<FileSizeLimit> limit;
        if (fault.fillsDisk) {
            limit.emplace(16);
            ASSERT_TRUE(limit->active());
        }
        after = path->write();
    }
    const QString fileAfter = Describe(file);
    const QString folderAfter = Describe(folder);
    if (QFileInfo(folder).isDir()) {
        Chmod(folder, 0755);  // so that the case's folder can be removed
    }
    const QString shown = (after.errors + after.messages).join(QStringLiteral(" | "));
    RecordProperty("shown", shown.toStdString());  // what the user saw, in the XML report

    if (fault.arrange == &RemoveFolder && path->makesMissingFolder()) {
        // Settings and launchers make their folder when it is missing: no fault then.
        EXPECT_TRUE(after.succeeded) << shown.toStdString();
        EXPECT_TRUE(after.errors.isEmpty()) << shown.toStdString();
        const QString written = path->writtenText(file);
        EXPECT_TRUE(written.contains(path->newTextPart())) << written.toStdString();
        return;
    }

    EXPECT_FALSE(after.succeeded) << shown.toStdString();
    // The report names the file (or the folder it was to go in) and the system's reason.
    bool named = false;
    bool reasoned = false;
    for (const QString& error : after.errors) {
        if (error.contains(file) || error.contains(folder)) {
            named = true;
            for (const QString& reason : fault.reasons()) {
                reasoned = reasoned || error.contains(reason);
            }
        }
    }
    EXPECT_TRUE(named) << "reports: " << shown.toStdString() << "\nfile: " << file.toStdString();
    EXPECT_TRUE(reasoned) << "reports: " << shown.toStdString() << "\nexpected one of: "
                          << fault.reasons().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(after.unanswered, 0) << shown.toStdString();
    // The reasons are the program's Japanese sentences, never the C library's English.
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    static const QRegularExpression otherPath(QStringLiteral("/\\S+"));
    for (QString error : after.errors) {
        error.remove(file).remove(folder).remove(otherPath);  // other files the message names
        EXPECT_FALSE(latinWord.match(error).hasMatch()) << error.toStdString();
    }

    // Nothing lost on disk: the old file (or what stands in its place), and no file
    // left half-written or beside it.
    EXPECT_EQ(fileAfter.toStdString(), fileBefore.toStdString());
    EXPECT_EQ(folderAfter.toStdString(), folderBefore.toStdString());

    // Nothing lost in the program.
    EXPECT_EQ(after.keptText.toStdString(), before.keptText.toStdString());
    EXPECT_EQ(after.modified, before.modified);
    EXPECT_EQ(after.open, before.open);
}

INSTANTIATE_TEST_SUITE_P(fault, WriteFaultTest,
                         ::testing::Combine(::testing::ValuesIn(AllWritePaths()),
                                            ::testing::ValuesIn(kFaults)),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace miramo::test
