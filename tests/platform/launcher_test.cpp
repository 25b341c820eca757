/*
 * Checks how a launcher's text is composed, where the file goes, how failures are reported and
 * which icon is named. The quoting tests work as a round trip: a path goes into the Exec and
 * TryExec values of an entry, and the test helpers must get the same path back. The splitting
 * helper has a table of its own, since a round trip proves little if the reading side accepts too
 * much. The folder and icon tests steer the code through environment variables and a temporary
 * home, so the TempHome comes first and expected folders are worked out while it exists.
 */
#include "launcher.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "desktop_entry.h"
#include "errorreason.h"
#include "file_fixture.h"
#include "temp_home.h"
#include "test_strings.h"

namespace miramo::platform {
namespace {

using test::ExecSplitResult;
using test::ReadBytes;
using test::ScopedEnv;
using test::SplitExecValue;
using test::TempHome;
using test::UnescapeResult;
using test::UnescapeStringValue;
using test::WriteFile;

// Reads the variable at the moment of the call, so an expected path built from it follows the
// environment of the running test. An unset variable gives an empty string.
QString Env(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

// Returns the value of key in a desktop entry's text, as it stands in the file.
QString ValueOf(const QString& entry, const QString& key) {
    // Takes the first line that starts with the key and an equals sign; groups are not looked at,
    // which is enough for the one-group text that DesktopEntryText makes. Escapes are left in
    // place because the callers hand the value to the helpers that undo them. For "Exec" the value
    // starts at index 4 + 1 = 5.
    for (const QString& line : entry.split(u'\n')) {
        if (line.startsWith(key + u'=')) {
            return line.mid(key.size() + 1);
        }
    }
    // A missing key looks like an empty value. For Exec the splitting helper refuses that, so the
    // test still fails.
    return {};
}

// Runs desktop-file-validate on path; returns its complaints (empty when it accepts).
QString Validate(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A missing tool counts as a complaint, so the test fails instead of passing without any
    // validation.
    if (tool.isEmpty()) {
        return QStringLiteral("desktop-file-validate is not installed (desktop-file-utils)");
    }
    QProcess process;
    process.start(tool, {path});
    // This is also false when the process could not be started, so both cases end here. The limit
    // is 30 seconds.
    if (!process.waitForFinished(30000)) {
        return QStringLiteral("desktop-file-validate did not finish");
    }
    const QString output =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // Anything printed counts as a complaint even when the exit code is 0, so a mere hint or
    // warning from the validator fails the test too.
    if (process.exitCode() != 0 || !output.trimmed().isEmpty()) {
        return QStringLiteral("exit %1: %2").arg(process.exitCode()).arg(output);
    }
    return {};
}

// Executable paths that the quoting must carry whole.
const char* const kOddPaths[] = {
    "/usr/bin/miramo",
    "/home/user/my programs/miramo",
    "/opt/$HOME/miramo",
    "/opt/100%/miramo",
    "/opt/%U %f/miramo",
    "/opt/say \"hi\"/miramo",
    "/opt/a b/$x%y\"z/miramo",
    "/opt/back\\slash/\\\\two/miramo",
    "/opt/tick`date`/miramo",
    "/opt/it's (mine) & [yours]; ~ * ? # | < >/miramo",
    "/opt/key=value/miramo",
    "/opt/\\s not a space/miramo",
    "/opt/ミラモ 回文/ミラモ",
    "/opt/tab\there/new\nline/cr\rx/miramo",
    "/opt/trailing space /miramo ",
};

// Covers the quoting step alone, before the string escapes of the file are added. The literals
// carry C++ escapes as well: the argument /a\b holds one backslash and its quoted form two.
TEST(QuoteExecArgument, QuotesAndEscapesByTheDesktopEntryRules) {
    struct Case {
        const char* argument;
        const char* quoted;
    };
    // A percent sign is doubled because a single one would begin a field code: /100% becomes
    // "/100%%". The empty argument becomes a bare pair of quotes, without which it would vanish
    // from the command line.
    const Case cases[] = {
        {"/usr/bin/miramo", "\"/usr/bin/miramo\""},
        {"/a b/miramo", "\"/a b/miramo\""},
        {"/a/$x", "\"/a/\\$x\""},
        {"/a/`x`", "\"/a/\\`x\\`\""},
        {"/a/\"x\"", "\"/a/\\\"x\\\"\""},
        {"/a\\b", "\"/a\\\\b\""},
        {"/100%", "\"/100%%\""},
        {"/%%", "\"/%%%%\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.quoted))
            << c.argument;
    }
}

TEST(ExecValue, AppliesTheStringEscapesAfterTheQuoting) {
    // A backslash is escaped for the quoting and again for the file: four in all.
    EXPECT_EQ(ExecValue(QStringLiteral("/a\\b")), QStringLiteral("\"/a\\\\\\\\b\""));
    // A newline or tab gets one backslash in the end, not two: it is turned into an escape by the
    // later string step, whose backslash does not pass through the quoting again.
    EXPECT_EQ(ExecValue(QStringLiteral("/a\nb")), QStringLiteral("\"/a\\nb\""));
    EXPECT_EQ(ExecValue(QStringLiteral("/a\tb")), QStringLiteral("\"/a\\tb\""));
}

TEST(ExecValue, EveryOddPathRoundTripsThroughTheExecRules) {
    for (const char* raw : kOddPaths) {
        const QString path = QString::fromUtf8(raw);
        const QString entry = DesktopEntryText(path, QStringLiteral("miramo"));
        const ExecSplitResult exec = SplitExecValue(ValueOf(entry, QStringLiteral("Exec")));
        ASSERT_TRUE(exec.ok) << raw << ": " << qPrintable(exec.error);
        // Comparing with a list of one element also shows that no space inside the path split it
        // into several arguments.
        EXPECT_EQ(exec.arguments, QStringList{path}) << raw;
        // TryExec is a plain string value: only the string escapes apply.
        const UnescapeResult tryExec =
            UnescapeStringValue(ValueOf(entry, QStringLiteral("TryExec")));
        ASSERT_TRUE(tryExec.ok) << raw;
        EXPECT_EQ(tryExec.value, path) << raw;
        // Every line of the entry stays one line.
        EXPECT_EQ(entry.count(u'\n'), 9) << raw;
    }
}

TEST(SplitExecValue, FollowsTheQuotingRules) {
    struct Case {
        const char* value;  // as it stands in the file
        bool ok;
        QStringList arguments;
    };
    // The two layers are undone in the reverse order of writing: string escapes first, then the
    // quoting. In the third row from the top with a dollar sign, the file's \\$ becomes \$ and
    // then $. A value without any argument is an error, while an empty pair of quotes is a valid
    // empty argument.
    const Case cases[] = {
        {"miramo", true, {"miramo"}},
        {"/usr/bin/miramo --flag  x", true, {"/usr/bin/miramo", "--flag", "x"}},
        {"\"/a b/c\" \"\"", true, {"/a b/c", ""}},
        {"\"/a/\\\\$x\"", true, {"/a/$x"}},      // \\ in the file is one backslash
        {"\"/a/\\\\\\\\b\"", true, {"/a/\\b"}},  // four backslashes make one
        {"\"/a/100%%\" 50%%", true, {"/a/100%", "50%"}},
        {"\\sx", true, {"x"}},  // \s is a space, which separates
        {"", false, {}},
        {"   ", false, {}},
        {"a\"b\"", false, {}},       // a quote inside an argument
        {"\"a\"b", false, {}},       // a quote that ends inside an argument
        {"\"abc", false, {}},        // not closed
        {"\"a$b\"", false, {}},      // $ needs its backslash in quotes
        {"\"a`b\"", false, {}},      // so does `
        {"\"a\\\\qb\"", false, {}},  // \q is no quoting escape
        {"a\\qb", false, {}},        // nor a string escape
        {"a\\", false, {}},          // a backslash at the end
        {"/bin/x$y", false, {}},     // reserved outside quotes
        {"/bin/x 'y'", false, {}},
        {"/bin/x %U", false, {}},  // field codes are not ours
        {"/bin/x 5%", false, {}},
    };
    for (const Case& c : cases) {
        const ExecSplitResult r = SplitExecValue(QString::fromUtf8(c.value));
        EXPECT_EQ(r.ok, c.ok) << c.value << ": " << qPrintable(r.error);
        // The arguments are compared just for accepted values; a refused one has to give a reason
        // instead.
        if (c.ok) {
            EXPECT_EQ(r.arguments, c.arguments) << c.value;
        } else {
            EXPECT_FALSE(r.error.isEmpty()) << c.value;
        }
    }
}

TEST(DesktopEntryText, HoldsTheKeysOfALauncher) {
    const QString entry = DesktopEntryText(QStringLiteral("/opt/mi ramo/miramo"),
                                           QStringLiteral("/opt/mi ramo/miramo.svg"));
    // Compares the whole text, so the order of the keys and the last newline are fixed as well.
    // The path has a space on purpose: it is quoted in Exec, which is a command line, but stands
    // plain in TryExec and Icon.
    EXPECT_EQ(entry, QStringLiteral("[Desktop Entry]\n"
                                    "Version=1.0\n"
                                    "Type=Application\n"
                                    "Name=ミラモ\n"
                                    "Exec=\"/opt/mi ramo/miramo\"\n"
                                    "TryExec=/opt/mi ramo/miramo\n"
                                    "Icon=/opt/mi ramo/miramo.svg\n"
                                    "Terminal=false\n"
                                    "Categories=Utility;\n"));
}

// One place for a launcher together with a way to work out its folder. The folder is a function
// and not a string because it depends on the temporary home and the environment, which differ from
// one test run to the next.
struct PlaceCase {
    LauncherPlace place;
    const char* what;
    QString (*folder)(const TempHome&);
};

// Built before any test has made its home, so the lambdas must not be called here. They capture
// nothing, which is what lets them convert to plain function pointers.
const PlaceCase kPlaces[] = {
    {LauncherPlace::Desktop, "desktop",
     [](const TempHome& home) { return home.file(QStringLiteral("Desktop")); }},
    {LauncherPlace::Autostart, "autostart",
     [](const TempHome&) { return Env("XDG_CONFIG_HOME") + QStringLiteral("/autostart"); }},
    {LauncherPlace::Applications, "applications",
     [](const TempHome&) { return Env("XDG_DATA_HOME") + QStringLiteral("/applications"); }},
};

// Runs each place with each odd path, 3 times 15 runs, in a fresh home so that one launcher cannot
// be mistaken for an earlier one. The paths are not created here, so writing a launcher must not
// depend on the program being there.
TEST(WriteLauncher, WritesAnExecutableEntryThatTheValidatorAccepts) {
    for (const PlaceCase& p : kPlaces) {
        for (const char* raw : kOddPaths) {
            SCOPED_TRACE(std::string(p.what) + " " + raw);
            TempHome home;
            const QString exe = QString::fromUtf8(raw);
            const LauncherWriteResult r = WriteLauncher(p.place, exe, QStringLiteral("miramo"));
            ASSERT_TRUE(r.ok) << qPrintable(r.error);
            EXPECT_EQ(r.path, QDir(p.folder(home)).filePath(QStringLiteral("ミラモ.desktop")));
            const QFileInfo info(r.path);
            ASSERT_TRUE(info.isFile());
            // The mask keeps all permission bits, the set-id and sticky ones included, so the mode
            // has to be exactly 0755: everyone may read and run the file, and the owner alone may
            // change it.
            const auto mode =
                std::filesystem::status(QFile::encodeName(r.path).toStdString()).permissions();
            EXPECT_EQ(mode & std::filesystem::perms::mask, std::filesystem::perms(0755));
            // A failed read becomes empty text and shows up as a mismatch below, where
            // dereferencing an empty optional would be undefined.
            const QString text = QString::fromUtf8(ReadBytes(r.path).value_or(QByteArray()));
            EXPECT_EQ(text, DesktopEntryText(exe, QStringLiteral("miramo")));
            EXPECT_EQ(Validate(r.path), QString());
            // GLib and KDE check the program before undoing "%%": the user is told.
            EXPECT_EQ(r.warning.isEmpty(), !exe.contains(u'%')) << qPrintable(r.warning);
        }
    }
}

TEST(WriteLauncher, CreatesMissingFolders) {
    for (const PlaceCase& p : kPlaces) {
        SCOPED_TRACE(p.what);
        TempHome home;
        // Neither the place nor its parent exists yet.
        QDir(home.file(QStringLiteral("Desktop"))).removeRecursively();
        // Removes the folder that the variable names, not just the one below it, so WriteLauncher
        // has to make more than one level for autostart and applications.
        QDir(Env("XDG_CONFIG_HOME")).removeRecursively();
        QDir(Env("XDG_DATA_HOME")).removeRecursively();
        const LauncherWriteResult r =
            WriteLauncher(p.place, QStringLiteral("/usr/bin/miramo"), QStringLiteral("miramo"));
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
        EXPECT_TRUE(QFileInfo(r.path).isFile());
        EXPECT_EQ(QFileInfo(r.path).absolutePath(), QDir::cleanPath(p.folder(home)));
    }
}

TEST(WriteLauncher, ASecondWriteReplacesTheFirst) {
    TempHome home;
    const LauncherWriteResult first = WriteLauncher(
        LauncherPlace::Autostart, QStringLiteral("/old/place/miramo"), QStringLiteral("miramo"));
    ASSERT_TRUE(first.ok) << qPrintable(first.error);
    // Takes the execute permission away from the first file. The second write then has to set it
    // itself and cannot pass by keeping the old file's mode.
    QFile::setPermissions(first.path, QFile::ReadOwner | QFile::WriteOwner);
    const LauncherWriteResult second = WriteLauncher(
        LauncherPlace::Autostart, QStringLiteral("/new/place/miramo"), QStringLiteral("miramo"));
    ASSERT_TRUE(second.ok) << qPrintable(second.error);
    EXPECT_EQ(second.path, first.path);
    const QString text = QString::fromUtf8(ReadBytes(second.path).value_or(QByteArray()));
    EXPECT_TRUE(text.contains(QStringLiteral("/new/place/miramo")));
    EXPECT_FALSE(text.contains(QStringLiteral("/old/place")));
    EXPECT_TRUE(QFileInfo(second.path).isExecutable());
    // Hidden files are listed too, so a temporary file left beside the launcher would be found.
    EXPECT_EQ(QDir(QFileInfo(second.path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ミラモ.desktop")});
}

TEST(WriteLauncher, ReportsAFolderThatCannotBeMadeAndWritesNothing) {
    struct Case {
        const char* what;
        LauncherPlace place;
        const char* blocker;  // a regular file put where a folder must be, below home
        const char* folder;   // the folder the message names, below home
    };
    // In the second row the file stands two levels above the place, yet the message must name the
    // full folder that was wanted. Making a folder below a file gives ENOTDIR and making one where
    // a file stands gives EEXIST, which is why either reason is accepted further down.
    const Case cases[] = {
        {"the place is a file", LauncherPlace::Autostart, ".config/autostart", ".config/autostart"},
        {"a parent is a file", LauncherPlace::Applications, ".local", ".local/share/applications"},
        {"the desktop is a file", LauncherPlace::Desktop, "Desktop", "Desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString blocker = home.file(QString::fromUtf8(c.blocker));
        // A folder that already stands at this path has to go first, or the regular file could not
        // be created there.
        QDir(blocker).removeRecursively();
        WriteFile(blocker, "not a folder\n");
        const LauncherWriteResult r =
            WriteLauncher(c.place, QStringLiteral("/usr/bin/miramo"), QStringLiteral("miramo"));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(home.file(QString::fromUtf8(c.folder))))
            << qPrintable(r.error);
        // The system's reason follows the folder's name, in Japanese.
        EXPECT_TRUE(r.error.endsWith(SystemErrorReason(ENOTDIR)) ||
                    r.error.endsWith(SystemErrorReason(EEXIST)))
            << qPrintable(r.error);
        // The obstacle belongs to the user, so a failed write must leave its bytes as they were.
        EXPECT_EQ(ReadBytes(blocker), QByteArray("not a folder\n"));
    }
}

TEST(WriteLauncher, ReportsALauncherThatCannotBeWritten) {
    TempHome home;
    // A folder stands where the launcher file must go.
    const QString folder = Env("XDG_DATA_HOME") + QStringLiteral("/applications");
    const QString inTheWay = folder + QStringLiteral("/ミラモ.desktop");
    // Also makes the applications folder, so the write cannot fail for want of it. The inner
    // folder gives the obstacle content, and its survival shows that nothing was cleared away to
    // make room.
    QDir().mkpath(inTheWay + QStringLiteral("/keep"));
    const LauncherWriteResult r = WriteLauncher(
        LauncherPlace::Applications, QStringLiteral("/usr/bin/miramo"), QStringLiteral("miramo"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(inTheWay)) << qPrintable(r.error);
    EXPECT_TRUE(QFileInfo(inTheWay + QStringLiteral("/keep")).isDir());
}

TEST(WriteLauncher, RefusesAPathThatAnEntryCannotHold) {
    TempHome home;
    // U+0007 is a control character for which desktop entries have no escape, unlike newline, tab
    // and carriage return.
    const QString exe = QStringLiteral("/opt/bell\a/miramo");
    QString why;
    EXPECT_FALSE(CanHoldInEntry(exe, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("U+0007"))) << qPrintable(why);
    const LauncherWriteResult r =
        WriteLauncher(LauncherPlace::Autostart, exe, QStringLiteral("miramo"));
    EXPECT_FALSE(r.ok);
    // The refusal has to come before any folder is made, not just before the file is written.
    EXPECT_FALSE(QFileInfo::exists(Env("XDG_CONFIG_HOME") + QStringLiteral("/autostart")));
    EXPECT_FALSE(CanHoldInEntry(QString()));
    // A lone surrogate has no UTF-8 form and is refused. The emoji in the next check is also
    // stored as surrogates, but as a proper pair, so a test for surrogates alone would be too
    // strict.
    EXPECT_FALSE(CanHoldInEntry(QString(QChar(0xD800)) + QStringLiteral("/x")));
    EXPECT_TRUE(CanHoldInEntry(QStringLiteral("/opt/😀/miramo")));
}

TEST(NamesExactly, RefusesANameTheEntryWouldChange) {
    const struct {
        QByteArray bytes;
        bool exact;
    } cases[] = {
        {"/usr/bin/miramo", true},
        {"/opt/\xE3\x83\x9F\xE3\x83\xA9/miramo", true},  // UTF-8 ミラ
        {"/opt/\xEF\xBF\xBD/miramo", true},              // a real U+FFFD
        {"/opt/caf\xE9/miramo", false},                  // Latin-1 café
        {"/opt/\x83\x7E\x83\x89/miramo", false},         // code page 932 ミラ
        {"/opt/\xE3\x83/miramo", false},                 // a cut sequence
    };
    for (const auto& c : cases) {
        // The program sees the name as Qt decodes it: bad bytes become U+FFFD.
        const QString seen = QFile::decodeName(c.bytes);
        QString why;
        // The raw bytes are passed along because the decoded name cannot settle the question. The
        // byte E9 is seen as U+FFFD, and so is a real EF BF BD, but only the second is what an
        // entry would hold when U+FFFD is written back as UTF-8.
        EXPECT_EQ(NamesExactly(seen, c.bytes, &why), c.exact) << c.bytes.toStdString();
        if (!c.exact) {
            EXPECT_TRUE(why.contains(QStringLiteral("UTF-8"))) << qPrintable(why);
            EXPECT_TRUE(why.contains(QStringLiteral("\\x"))) << qPrintable(why);
        }
    }
}

// Each row sets both XDG variables, so a folder taken from the wrong one shows up: applications
// has to come from "dat" and autostart from "cfg".
TEST(LauncherFolder, FollowsTheXdgFolders) {
    struct Case {
        const char* what;
        LauncherPlace place;
        std::optional<const char*> configHome;  // below home; nullopt: unset
        std::optional<const char*> dataHome;
        const char* userDirsLine;  // line of user-dirs.dirs, or nullptr
        const char* expected;      // below home
    };
    const Case cases[] = {
        {"autostart", LauncherPlace::Autostart, "cfg", "dat", nullptr, "cfg/autostart"},
        {"autostart, default", LauncherPlace::Autostart, std::nullopt, "dat", nullptr,
         ".config/autostart"},
        {"autostart, empty", LauncherPlace::Autostart, "", "dat", nullptr, ".config/autostart"},
        {"applications", LauncherPlace::Applications, "cfg", "dat", nullptr, "dat/applications"},
        {"applications, default", LauncherPlace::Applications, "cfg", std::nullopt, nullptr,
         ".local/share/applications"},
        {"desktop, no user-dirs.dirs", LauncherPlace::Desktop, "cfg", "dat", nullptr, "Desktop"},
        {"desktop, named by xdg-user-dirs", LauncherPlace::Desktop, "cfg", "dat",
         "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"", "デスクトップ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        // Keeps three states apart: nullopt leaves the variable unset, an empty string sets it to
        // nothing, and any other text becomes an absolute path below home. Unset and empty must
        // both lead to the default folder.
        const auto below = [&](std::optional<const char*> sub) -> std::optional<QString> {
            if (!sub) {
                return std::nullopt;
            }
            return **sub == 0 ? QString() : home.file(QString::fromUtf8(*sub));
        };
        // Declared after home, so these are destroyed before it at the end of each round.
        ScopedEnv config("XDG_CONFIG_HOME", below(c.configHome));
        ScopedEnv data("XDG_DATA_HOME", below(c.dataHome));
        // The file is put below "cfg", so a row with a user-dirs line must also have "cfg" as its
        // configuration folder, or the line would not be found.
        if (c.userDirsLine != nullptr) {
            WriteFile(home.file(QStringLiteral("cfg/user-dirs.dirs")),
                      QByteArray(c.userDirsLine) + "\n");
            QDir().mkpath(home.file(QString::fromUtf8(c.expected)));
        }
        const LauncherFolderResult r = LauncherFolder(c.place);
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
        EXPECT_EQ(r.path, QDir::cleanPath(home.file(QString::fromUtf8(c.expected))));
    }
}

TEST(LauncherFolder, ARelativeXdgVariableIsIgnored) {
    TempHome home;
    // The XDG rules ask for absolute paths. Using a relative one would make the folder depend on
    // where the program was started.
    ScopedEnv config("XDG_CONFIG_HOME", QStringLiteral("relative/config"));
    const LauncherFolderResult r = LauncherFolder(LauncherPlace::Autostart);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, home.file(QStringLiteral(".config/autostart")));
}

TEST(LauncherFolder, ADesktopThatIsTheHomeFolderIsNoDesktop) {
    TempHome home;
    ScopedEnv config("XDG_CONFIG_HOME", home.file(QStringLiteral("cfg")));
    // By the convention of xdg-user-dirs, a folder set to the home itself is switched off.
    // Accepting it would drop the launcher straight into the home folder, which the last check
    // rules out.
    WriteFile(home.file(QStringLiteral("cfg/user-dirs.dirs")), "XDG_DESKTOP_DIR=\"$HOME/\"\n");
    const LauncherFolderResult r = LauncherFolder(LauncherPlace::Desktop);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    const LauncherWriteResult w = WriteLauncher(
        LauncherPlace::Desktop, QStringLiteral("/usr/bin/miramo"), QStringLiteral("x"));
    EXPECT_FALSE(w.ok);
    // WriteLauncher passes the folder's error on unchanged, so the user reads the same reason
    // either way.
    EXPECT_EQ(w.error, r.error);
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("ミラモ.desktop"))));
}

TEST(LauncherFolder, WithoutAHomeTheXdgDefaultsCannotBeFound) {
    TempHome home;
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    // Both variables have to go: an absolute XDG_CONFIG_HOME would give the folder without any
    // need for HOME.
    ScopedEnv homeVariable("HOME", std::nullopt);
    const LauncherFolderResult r = LauncherFolder(LauncherPlace::Autostart);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(LauncherIconFor, NamesTheInstalledIconOrItsFile) {
    struct Case {
        const char* what;
        const char* executable;  // below root
        const char* icon;        // below root ("ID" stands for the theme name), or nullptr
        bool prefixSearched;     // root/usr/share is in XDG_DATA_DIRS
        const char* expected;    // "ID" for the theme name, else below root
    };
    const Case cases[] = {
        {"installed in a searched prefix", "usr/bin/miramo",
         "usr/share/icons/hicolor/scalable/apps/ID.svg", true, "ID"},
        {"installed in a prefix of its own", "usr/bin/miramo",
         "usr/share/icons/hicolor/scalable/apps/ID.svg", false,
         "usr/share/icons/hicolor/scalable/apps/ID.svg"},
        // An icon under the program's file name is not the one the desktop entry names.
        {"theme icon of another name", "usr/bin/miramo",
         "usr/share/icons/hicolor/scalable/apps/miramo.svg", false, "ID"},
        {"beside the executable in a build tree", "build/app/miramo", "build/app/miramo.svg", true,
         "build/app/miramo.svg"},
        {"nowhere", "build/app/miramo", nullptr, true, "ID"},
    };
    const QString id = ThemeIconName();
    ASSERT_FALSE(id.isEmpty());
    // A slash would make the name a path. It could then no longer serve as a file name in the rows
    // above, nor be told apart from an icon file.
    ASSERT_FALSE(id.contains(u'/'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString root = home.file(QStringLiteral("root"));
        // Puts the real theme name in place of "ID" in the relative part alone, so the name of the
        // temporary folder cannot be altered by chance.
        const auto below = [&](const char* relative) {
            return QDir(root).filePath(
                QString::fromUtf8(relative).replace(QStringLiteral("ID"), id));
        };
        // Without an icon no file is made, and the theme name is the expected fallback.
        if (c.icon != nullptr) {
            WriteFile(below(c.icon), "<svg/>");
        }
        // The searched folder is given with a slash at its end, so a comparison of bare strings
        // without cleaning the path would miss it. Both lists keep system folders, as a real
        // session has.
        ScopedEnv dirs("XDG_DATA_DIRS", c.prefixSearched
                                            ? root + QStringLiteral("/usr/share/:/usr/share")
                                            : QStringLiteral("/usr/local/share:/usr/share"));
        // Just the bare "ID" means the theme name. An expected value such as
        // usr/share/icons/hicolor/scalable/apps/ID.svg differs from it and becomes a full path
        // with the name filled in.
        const QString expected =
            QString::fromUtf8(c.expected) == QStringLiteral("ID") ? id : below(c.expected);
        EXPECT_EQ(LauncherIconFor(QDir(root).filePath(QString::fromUtf8(c.executable))), expected);
    }
}

}  // namespace
}  // namespace miramo::platform
