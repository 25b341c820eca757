/*
 * Checks where an executable's settings, data file, dialog folder and help page are looked for, by
 * laying out empty files below a temporary home and comparing the returned paths. The executable's
 * name without its last extension supplies the file names, and an ini file of that name beside it
 * moves the settings, data and dialog folder from the user's folders to the executable's own. The
 * Documents folder is tested separately, with its configuration file, environment variable and
 * fallbacks. Paths depend on process-wide environment variables, so a TempHome is built and the
 * variables are set before a function is asked.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "file_fixture.h"
#include "paths.h"
#include "temp_home.h"
#include "test_strings.h"

namespace miramo::platform {
namespace {

using test::TempHome;

// Only the last dot of the final path component counts: "/opt/abc.old.exe" loses ".exe" and gives
// "abc.old", while "/opt/v1.7/miramo" loses nothing. A lone trailing dot is dropped, but a leading
// dot is kept so that the name is never empty here.
TEST(InstanceNameOf, KeepsTheFileNameWithoutItsLastExtension) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"/usr/bin/miramo", "miramo"},
        {"/opt/abc.exe", "abc"},
        {"/opt/abc.old.exe", "abc.old"},
        {"/opt/v1.7/miramo", "miramo"},  // a dot in a folder is not an extension
        {"/opt/Miramo.BIN", "Miramo"},   // letter case as the system gives it
        {"/opt/abc.", "abc"},
        {"/opt/名前 で.bin", "名前 で"},
        {"miramo2", "miramo2"},
        {"/opt/.miramo", ".miramo"},  // nothing but an extension: the name stays whole
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstanceNameOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
    }
}

// The expected instance name is the name of the test binary itself, so renaming the build target
// means changing the string here too. The test needs a /proc file system.
TEST(ExecutablePath, IsTheRunningProgram) {
    const QString path = ExecutablePath();
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
    // canonicalFilePath follows the link and gives an empty string when it cannot be resolved. The
    // isAbsolute check above keeps two empty strings from passing as equal.
    EXPECT_EQ(path, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    EXPECT_EQ(InstanceName(), QStringLiteral("platform_paths_test"));
}

// Files laid out around an executable in a temporary folder, and where each path
// function must then point. In the expectations, "exe/" is the executable's folder,
// "config/" is $XDG_CONFIG_HOME, "docs/" is the Documents folder and "root/" the
// temporary folder.
TEST(ProgramFiles, FollowTheInstallation) {
    // executable and files are plain paths below the root, whereas the four expected paths start
    // with a place word that expand() replaces.
    struct Case {
        const char* what;
        const char* executable;  // below root/
        std::vector<const char*> files;
        bool portable;
        const char* settings;
        const char* palindromes;
        const char* dialogFolder;
        const char* help;
    };
    // Portable mode needs a regular file with exactly the instance name: "bin/miramo.ini/x" makes
    // miramo.ini a folder and does not switch it on. Help is searched beside the executable first,
    // then in ../share/doc under the same name; when neither exists, the path beside the
    // executable is returned anyway.
    const Case cases[] = {
        {"user installation",
         "bin/miramo",
         {},
         false,
         "config/miramo/miramo.ini",
         "docs/miramo.csv",
         "docs",
         "exe/miramo.html"},
        {"portable",
         "bin/miramo",
         {"bin/miramo.ini"},
         true,
         "exe/miramo.ini",
         "exe/miramo.csv",
         "exe",
         "exe/miramo.html"},
        {"settings file of another name",
         "bin/miramo",
         {"bin/miramo2.ini", "bin/ini"},
         false,
         "config/miramo/miramo.ini",
         "docs/miramo.csv",
         "docs",
         "exe/miramo.html"},
        {"a folder named like the settings file",
         "bin/miramo",
         {"bin/miramo.ini/x"},
         false,
         "config/miramo/miramo.ini",
         "docs/miramo.csv",
         "docs",
         "exe/miramo.html"},
        {"last extension only",
         "bin/abc.old.bin",
         {"bin/abc.old.ini", "bin/abc.ini"},
         true,
         "exe/abc.old.ini",
         "exe/abc.old.csv",
         "exe",
         "exe/abc.old.html"},
        {"installed help",
         "usr/bin/miramo",
         {"usr/share/doc/miramo/miramo.html"},
         false,
         "config/miramo/miramo.ini",
         "docs/miramo.csv",
         "docs",
         "root/usr/share/doc/miramo/miramo.html"},
        {"help beside the executable wins",
         "usr/bin/miramo",
         {"usr/bin/miramo.html", "usr/share/doc/miramo/miramo.html"},
         false,
         "config/miramo/miramo.ini",
         "docs/miramo.csv",
         "docs",
         "exe/miramo.html"},
        {"installed help of another name",
         "usr/bin/mira2",
         {"usr/share/doc/miramo/miramo.html"},
         false,
         "config/mira2/mira2.ini",
         "docs/mira2.csv",
         "docs",
         "exe/mira2.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new home per row keeps an ini or help file of one row from changing the result of the
        // next.
        TempHome home;
        const QString root = home.file(QStringLiteral("install"));
        const QString exe = QDir(root).filePath(QString::fromUtf8(c.executable));
        // An empty file is enough, since the program is never started. Nothing in this loop
        // creates the folders, so WriteFile has to make missing parents.
        test::WriteFile(exe, {});
        for (const char* f : c.files) {
            test::WriteFile(QDir(root).filePath(QString::fromUtf8(f)), {});
        }
        // Read after TempHome is built, so the expectation uses the same value as the functions
        // under test.
        const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
        // Turns "exe/miramo.csv" into "<root>/bin/miramo.csv" when the executable is
        // root/bin/miramo. A bare word such as "docs" stands for the folder itself.
        const auto expand = [&](const char* expected) {
            QString e = QString::fromUtf8(expected);
            const std::pair<const char*, QString> places[] = {
                {"exe", QFileInfo(exe).absolutePath()},
                {"config", config},
                {"docs", home.file(QStringLiteral("Documents"))},
                {"root", root}};
            for (const auto& [word, folder] : places) {
                if (e == QLatin1String(word)) {
                    return QDir::cleanPath(folder);
                }
                // Requiring the slash makes the word match a whole component. mid() cuts off the
                // word but leaves the slash, which then joins folder and rest.
                if (e.startsWith(QLatin1String(word) + QLatin1Char('/'))) {
                    return QDir::cleanPath(folder + e.mid(qstrlen(word)));
                }
            }
            return e;
        };
        EXPECT_EQ(IsPortable(exe), c.portable);
        EXPECT_EQ(SettingsFilePath(exe), expand(c.settings));
        EXPECT_EQ(DefaultPalindromeFilePath(exe), expand(c.palindromes));
        EXPECT_EQ(DefaultDialogFolder(exe), expand(c.dialogFolder));
        EXPECT_EQ(HelpFilePath(exe), expand(c.help));
        // Asking where the settings live creates nothing: the folder comes with the first save.
        EXPECT_FALSE(QFileInfo::exists(QDir(config).filePath(InstanceNameOf(exe))));
    }
}

TEST(SettingsFilePath, FallsBackToDotConfigWithoutXdgConfigHome) {
    TempHome home;
    // Has to follow the TempHome, so that the variable is absent at the time of the call. The
    // executable does not exist and has no ini file beside it, so the portable rule cannot apply.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFilePath(QStringLiteral("/nowhere/bin/miramo")),
              home.file(QStringLiteral(".config/miramo/miramo.ini")));
}

// The Documents folder as xdg-user-dirs names it, with the fallbacks of that tool.
TEST(DocumentsFolder, FollowsXdgUserDirs) {
    struct Case {
        const char* what;
        const char* userDirsLine;          // line of user-dirs.dirs, or nullptr for no file
        std::vector<const char*> folders;  // made below home
        bool environmentSet;               // XDG_DOCUMENTS_DIR=home/Env
        const char* expected;              // below home; "" is home itself
    };
    // A folder that is named but missing leads to the home folder. Naming the home folder itself
    // is respected even though a Documents folder exists.
    const Case cases[] = {
        {"named in user-dirs.dirs",
         "XDG_DOCUMENTS_DIR=\"$HOME/文書\"",
         {"文書", "Documents"},
         false,
         "文書"},
        {"no user-dirs.dirs", nullptr, {"Documents"}, false, "Documents"},
        {"no user-dirs.dirs, from the environment", nullptr, {"Env"}, true, "Env"},
        {"no folder at all", nullptr, {}, false, ""},
        {"named folder missing", "XDG_DOCUMENTS_DIR=\"$HOME/文書\"", {}, false, ""},
        {"named as the home folder", "XDG_DOCUMENTS_DIR=\"$HOME/\"", {"Documents"}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        // Starts the row without a Documents folder, so that only the row's own list decides
        // whether there is one.
        QDir(home.file(QStringLiteral("Documents"))).removeRecursively();
        const QString config = home.file(QStringLiteral(".config"));
        QDir().mkpath(config);
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        // "$HOME" is written literally, so DocumentsFolder has to expand it. A null line leaves
        // the file out altogether.
        if (c.userDirsLine != nullptr) {
            test::WriteFile(config + QStringLiteral("/user-dirs.dirs"),
                            QByteArray("# written by a test\n") + c.userDirsLine + "\n");
        }
        for (const char* f : c.folders) {
            QDir().mkpath(home.file(QString::fromUtf8(f)));
        }
        if (c.environmentSet) {
            qputenv("XDG_DOCUMENTS_DIR", home.file(QStringLiteral("Env")).toLocal8Bit());
        } else {
            // Environment changes outlast a row, so a value left by an earlier row or by the
            // user's session would otherwise decide the result.
            qunsetenv("XDG_DOCUMENTS_DIR");
        }
        const QString expected = *c.expected == 0
                                     ? QDir::cleanPath(home.path())
                                     : QDir::cleanPath(home.file(QString::fromUtf8(c.expected)));
        EXPECT_EQ(DocumentsFolder(), expected);
    }
}

}  // namespace
}  // namespace miramo::platform
