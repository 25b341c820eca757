// The desktop commands: launchers with their question, the help file, the homepage.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QWidget>
#include <cerrno>

#include "errorreason.h"
#include "file_fixture.h"
#include "identity.h"
#include "launcher.h"
#include "paths.h"
#include "scripted_dialogs.h"
#include "shellcommands.h"
#include "temp_home.h"

namespace miramo::ui {
namespace {

using platform::LauncherPlace;
using test::ReadBytes;
using test::ScriptedDialogs;
using test::TempHome;
using test::WriteFile;

// Runs the desktop commands with scripted dialogs, the launcher ones in a temporary home, then
// compares what was shown, opened and written to disk. The launcher tests queue an answer with
// setNextAnswer before they call RegisterLauncher, because the command asks its question during
// the call, and read the boxes afterwards in the order they appeared. Two of them repeat the same
// steps for the places in kPlaces. The later tests compare the program's addresses and help page
// with files that the build names through macros.
struct PlaceCase {
    LauncherPlace place;
    const char* question;
};

const PlaceCase kPlaces[] = {
    {LauncherPlace::Desktop, "デスクトップに登録しますか？"},
    {LauncherPlace::Autostart, "スタートアップに登録しますか？"},
    {LauncherPlace::Applications, "スタートメニューのプログラムに登録しますか？"},
};

// Checks that the first thing shown was the place's question, asked as it must be.
void ExpectQuestion(const ScriptedDialogs& dialogs, const PlaceCase& c) {
    // A failed ASSERT here leaves this helper but not the test that called it. It stands first
    // because front() on an empty list is undefined.
    ASSERT_FALSE(dialogs.shown().empty());
    const ScriptedDialogs::Shown& q = dialogs.shown().front();
    EXPECT_EQ(q.kind, ScriptedDialogs::Shown::Message);
    EXPECT_EQ(q.caption, QStringLiteral("確認"));
    EXPECT_EQ(q.text, QString::fromUtf8(c.question));
    EXPECT_EQ(q.buttons, Buttons::YesNo);
    EXPECT_EQ(q.icon, Icon::Question);
}

TEST(RegisterLauncher, NoWritesNothing) {
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(c.question);
        TempHome home;
        ScriptedDialogs dialogs;
        QWidget owner;
        dialogs.setNextAnswer(Answer::No);
        EXPECT_FALSE(RegisterLauncher(&owner, c.place));
        ExpectQuestion(dialogs, c);
        EXPECT_EQ(dialogs.shown().size(), 1u);
        const QString folder = platform::LauncherFolder(c.place).path;
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("ミラモ.desktop"))));
    }
}

TEST(RegisterLauncher, YesWritesTheLauncherAndSaysWhere) {
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(c.question);
        TempHome home;
        ScriptedDialogs dialogs;
        QWidget owner;
        dialogs.setNextAnswer(Answer::Yes);
        EXPECT_TRUE(RegisterLauncher(&owner, c.place));
        ExpectQuestion(dialogs, c);
        const QString path =
            QDir(platform::LauncherFolder(c.place).path).filePath(QStringLiteral("ミラモ.desktop"));
        ASSERT_TRUE(QFileInfo(path).isFile());
        EXPECT_TRUE(QFileInfo(path).isExecutable());
        const QString entry = QString::fromUtf8(ReadBytes(path).value_or(QByteArray()));
        // The line break at the end pins the whole value; without it, an Exec line with something
        // extra after the program path would pass too.
        EXPECT_TRUE(entry.contains(QStringLiteral("Exec=") +
                                   platform::ExecValue(platform::ExecutablePath()) + u'\n'))
            << qPrintable(entry);
        ASSERT_EQ(dialogs.shown().size(), 2u);
        const ScriptedDialogs::Shown& done = dialogs.shown().back();
        EXPECT_EQ(done.kind, ScriptedDialogs::Shown::Message);
        EXPECT_EQ(done.caption, ProductName());
        EXPECT_EQ(done.text, path + QStringLiteral(" に登録しました。"));
        EXPECT_EQ(dialogs.unanswered(), 0);
    }
}

// The raw bytes go in beside the decoded name, because decoding can lose a byte that is not valid
// UTF-8 and the error box has to show it. Yes is queued, so the refusal comes after the question
// and not in place of it.
TEST(RegisterLauncher, RefusesAProgramPathThatIsNotUtf8) {
    TempHome home;
    ScriptedDialogs dialogs;
    QWidget owner;
    // E9 opens a three-byte sequence in UTF-8, but a slash follows where a continuation byte must
    // stand, so the path is invalid. The slash also ends the hex escape, since it is not a hex
    // digit.
    const QByteArray bytes = "/opt/caf\xE9/miramo";
    dialogs.setNextAnswer(Answer::Yes);
    EXPECT_FALSE(
        RegisterLauncher(&owner, LauncherPlace::Applications, QFile::decodeName(bytes), bytes));
    ASSERT_EQ(dialogs.shown().size(), 2u);
    const ScriptedDialogs::Shown& error = dialogs.shown().back();
    EXPECT_EQ(error.kind, ScriptedDialogs::Shown::Error);
    EXPECT_TRUE(error.text.contains(QStringLiteral("caf\\xE9"))) << qPrintable(error.text);
    EXPECT_FALSE(error.text.contains(QStringLiteral("登録しました")));
    const QString folder = platform::LauncherFolder(LauncherPlace::Applications).path;
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("ミラモ.desktop"))));
}

TEST(RegisterLauncher, ASecondCommandReplacesTheFileWithoutAsking) {
    TempHome home;
    ScriptedDialogs dialogs;
    QWidget owner;
    const QString path = QDir(platform::LauncherFolder(LauncherPlace::Applications).path)
                             .filePath(QStringLiteral("ミラモ.desktop"));
    dialogs.setNextAnswer(Answer::Yes);
    ASSERT_TRUE(RegisterLauncher(&owner, LauncherPlace::Applications));
    // Puts different contents at the launcher's path. Their Name differs from the one the command
    // writes, so the last two checks can tell a replaced file from one left alone or appended to.
    WriteFile(path, "[Desktop Entry]\nName=an older launcher\n");
    dialogs.clear();
    dialogs.setNextAnswer(Answer::Yes);
    ASSERT_TRUE(RegisterLauncher(&owner, LauncherPlace::Applications));
    // The question and the confirmation, nothing about replacing.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown().back().text, path + QStringLiteral(" に登録しました。"));
    const QString entry = QString::fromUtf8(ReadBytes(path).value_or(QByteArray()));
    EXPECT_FALSE(entry.contains(QStringLiteral("an older launcher")));
    EXPECT_TRUE(entry.contains(QStringLiteral("Name=ミラモ\n")));
}

TEST(RegisterLauncher, APathWithAPercentSignIsWrittenWithAWarning) {
    TempHome home;
    ScriptedDialogs dialogs;
    QWidget owner;
    // A percent sign starts a field code in a desktop entry's Exec key, so a literal one is
    // doubled, and the space makes the value need quotes: 100% in the path becomes 100%% in the
    // file. The path goes in as an argument; nothing here creates it.
    const QString exe = QStringLiteral("/opt/100% 回文/miramo");
    dialogs.setNextAnswer(Answer::Yes);
    EXPECT_TRUE(RegisterLauncher(&owner, LauncherPlace::Desktop, exe));
    const QString path = home.file(QStringLiteral("Desktop/ミラモ.desktop"));
    const QString entry = QString::fromUtf8(ReadBytes(path).value_or(QByteArray()));
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/opt/100%% 回文/miramo\"\n")))
        << qPrintable(entry);
    // Question, confirmation, warning, in that order: the warning comes on top of a successful
    // registration, so the command still returns true. The size is asserted first because indexes
    // 1 and 2 are read next.
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[1].text, path + QStringLiteral(" に登録しました。"));
    EXPECT_EQ(dialogs.shown()[2].icon, Icon::Warning);
    EXPECT_TRUE(dialogs.shown()[2].text.contains(exe));
}

// Puts a regular file where the launcher's folder, or a folder above it, has to be. Such a block
// stops root too, unlike missing write permission, so the test needs no change of user.
TEST(RegisterLauncher, AnUnwritableFolderReportsTheReasonAndNoSuccess) {
    struct Case {
        const char* what;
        LauncherPlace place;
        // A function rather than a ready path: the desktop case needs the round's home, which does
        // not exist yet when the table is built.
        QString (*blocker)(const TempHome&);  // a regular file where a folder must be
    };
    const Case cases[] = {
        {"autostart", LauncherPlace::Autostart,
         [](const TempHome&) { return qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart"; }},
        {"applications", LauncherPlace::Applications,
         [](const TempHome&) { return qEnvironmentVariable("XDG_DATA_HOME"); }},
        {"desktop", LauncherPlace::Desktop,
         [](const TempHome& home) { return home.file(QStringLiteral("Desktop")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        ScriptedDialogs dialogs;
        QWidget owner;
        const QString blocker = c.blocker(home);
        // Clears a folder that may already stand there, since a file cannot be written over a
        // directory. A folder that does not exist is no error.
        QDir(blocker).removeRecursively();
        WriteFile(blocker, "a file, not a folder\n");
        dialogs.setNextAnswer(Answer::Yes);
        EXPECT_FALSE(RegisterLauncher(&owner, c.place));
        ASSERT_EQ(dialogs.shown().size(), 2u);
        const ScriptedDialogs::Shown& report = dialogs.shown().back();
        EXPECT_EQ(report.kind, ScriptedDialogs::Shown::Error);
        EXPECT_TRUE(report.text.contains(blocker)) << qPrintable(report.text);
        for (const QString& text : dialogs.texts()) {
            EXPECT_FALSE(text.contains(QStringLiteral("登録しました"))) << qPrintable(text);
        }
        // The failed command must leave the blocking file as it was. A deleted file would read as
        // no value and differ from these bytes too.
        EXPECT_EQ(ReadBytes(blocker), QByteArray("a file, not a folder\n"));
    }
}

TEST(OpenHelpFile, OpensAnExistingFileInTheBrowser) {
    TempHome home;
    ScriptedDialogs dialogs;
    const QString path = home.file(QStringLiteral("ヘルプ フォルダー/miramo.html"));
    WriteFile(path, "<html></html>\n");
    EXPECT_TRUE(OpenHelpFile(nullptr, path));
    EXPECT_EQ(dialogs.opened(), QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(OpenHelpFile, AMissingFileIsReported) {
    TempHome home;
    ScriptedDialogs dialogs;
    const QString path = home.file(QStringLiteral("nowhere/miramo.html"));
    EXPECT_FALSE(OpenHelpFile(nullptr, path));
    EXPECT_TRUE(dialogs.opened().isEmpty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().kind, ScriptedDialogs::Shown::Error);
    EXPECT_TRUE(dialogs.shown().front().text.contains(path));
}

// Takes no fixed result, because whether the running executable has a help file depends on the
// build. The disk decides which branch applies: an existing file must be opened, a missing one
// reported by its path.
TEST(OpenHelp, OpensTheHelpFileOfTheRunningExecutable) {
    ScriptedDialogs dialogs;
    const QString path = platform::HelpFilePath();
    const bool opened = OpenHelp(nullptr);
    EXPECT_EQ(opened, QFileInfo(path).isFile());
    if (opened) {
        EXPECT_EQ(dialogs.opened(), QList<QUrl>{QUrl::fromLocalFile(path)});
    } else {
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts().front().contains(path));
    }
}

TEST(OpenAddress, AFailedOpeningIsReportedWithItsReason) {
    ScriptedDialogs dialogs;
    const QString reason = QStringLiteral("ブラウザーがありません");
    dialogs.failOpeningWith(reason);
    const QUrl url(QStringLiteral("https://example.org/miramo/"));
    EXPECT_FALSE(OpenAddress(nullptr, url));
    EXPECT_EQ(dialogs.opened(), QList<QUrl>{url});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().kind, ScriptedDialogs::Shown::Error);
    EXPECT_TRUE(dialogs.shown().front().text.contains(url.toString()));
    EXPECT_TRUE(dialogs.shown().front().text.contains(reason));
}

// The desktop is never asked for a local file that is not there: the reason is
// the program's own.
TEST(OpenAddress, TheDesktopIsNotAskedForAMissingFile) {
    TempHome home;
    QtDialogService desktop;
    EXPECT_EQ(desktop.openAddress(QUrl::fromLocalFile(home.file(QStringLiteral("ない.html")))),
              platform::SystemErrorReason(ENOENT));
}

// Returns the text of the file at path (empty when it cannot be read).
QString FileText(const char* path) {
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns the first capture of pattern in text.
QString Captured(const QString& text, const QString& pattern) {
    // When nothing matches, captured(1) gives a null string, which compares equal to an empty one.
    // A lost tag therefore fails a comparison as long as the address on the other side is not
    // empty.
    return QRegularExpression(pattern).match(text).captured(1);
}

// The About box, the metainfo that software centres show and the Debian package
// name one homepage and one issue tracker, and the homepage command opens it.
TEST(Homepage, IsTheAddressTheMetainfoAndThePackageName) {
    const QString metainfo = FileText(MIRAMO_METAINFO_FILE);
    ASSERT_FALSE(metainfo.isEmpty()) << MIRAMO_METAINFO_FILE;
    const QString package = FileText(MIRAMO_CPACK_CONFIG);
    ASSERT_FALSE(package.isEmpty()) << MIRAMO_CPACK_CONFIG;

    EXPECT_EQ(HomepageAddress(),
              Captured(metainfo, QStringLiteral("<url type=\"homepage\">([^<]+)</url>")));
    EXPECT_EQ(ContactAddress(),
              Captured(metainfo, QStringLiteral("<url type=\"bugtracker\">([^<]+)</url>")));
    EXPECT_EQ(HomepageAddress(),
              Captured(package, QStringLiteral("CPACK_DEBIAN_PACKAGE_HOMEPAGE \"([^\"]+)\"")));
    // A web page, and the tracker one of its pages.
    EXPECT_EQ(HomepageUrl().scheme(), QStringLiteral("https"));
    // The added slash keeps the check to whole path segments: a homepage ending in /miramo accepts
    // /miramo/issues but not /miramo-old.
    EXPECT_TRUE(ContactAddress().startsWith(HomepageAddress() + u'/'));

    ScriptedDialogs dialogs;
    EXPECT_TRUE(OpenHomepage(nullptr));
    EXPECT_EQ(dialogs.opened(), QList<QUrl>{HomepageUrl()});
}

TEST(HelpFile, StandsBesideTheBuiltExecutable) {
    const QString built = QStringLiteral(MIRAMO_BUILT_HELP_FILE);
    const QString executable = QFileInfo(built).absolutePath() + QStringLiteral("/miramo");
    // The program finds it where the build put it, under the executable's own name.
    EXPECT_EQ(platform::HelpFilePath(executable), built);
    ASSERT_TRUE(QFileInfo(built).isFile()) << qPrintable(built);
    // Compares bytes, so a stale copy from an earlier build fails as well as a damaged one. It
    // follows the ASSERT above, because two files that both cannot be read would compare equal.
    EXPECT_EQ(ReadBytes(built), ReadBytes(QStringLiteral(MIRAMO_HELP_SOURCE)));
    const QString html = QString::fromUtf8(ReadBytes(built).value_or(QByteArray()));
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"ja\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
}

// The help names the buttons as they read (no access-key ampersands) and every
// picture it shows is there, at the size the page gives it.
TEST(HelpFile, NamesButtonsAsTheyReadAndShowsItsPictures) {
    const QString source = QStringLiteral(MIRAMO_HELP_SOURCE);
    const QString html = QString::fromUtf8(ReadBytes(source).value_or(QByteArray()));
    EXPECT_FALSE(html.contains(QStringLiteral("&amp;OK")));
    EXPECT_FALSE(html.contains(QStringLiteral("「&")));
    // Needs src, width and height in exactly this order; a tag written otherwise is passed over.
    // For width="640" height="480", captures 2 and 3 are 640 and 480, which the picture's own size
    // must equal.
    static const QRegularExpression image(
        QStringLiteral(R"re(<img src="([^"]+)" width="(\d+)" height="(\d+)")re"));
    int pictures = 0;
    for (auto it = image.globalMatch(html); it.hasNext(); ++pictures) {
        const QRegularExpressionMatch m = it.next();
        const QImage picture(QFileInfo(source).dir().filePath(m.captured(1)));
        ASSERT_FALSE(picture.isNull()) << m.captured(1).toStdString();
        EXPECT_EQ(picture.size(), QSize(m.captured(2).toInt(), m.captured(3).toInt()))
            << m.captured(1).toStdString();
    }
    // Without a minimum, a page whose tags no longer fit the pattern would pass with the loop
    // never entered.
    EXPECT_GE(pictures, 3);
}

TEST(ApplicationIcon, IsTheProgramsOwnSvg) {
    EXPECT_TRUE(QFileInfo::exists(QString::fromLatin1(kApplicationIconPath)));
    const QIcon icon = ApplicationIcon();
    ASSERT_FALSE(icon.isNull());
    // Rendering to pixels proves that the SVG can really be drawn; an icon can be non-null and
    // still yield an empty pixmap.
    const QImage image = icon.pixmap(QSize(64, 64)).toImage();
    ASSERT_FALSE(image.isNull());
    // Drawn, not blank: the tile fills the middle, the corners stay clear.
    EXPECT_EQ(qAlpha(image.pixel(32, 5)), 255);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

}  // namespace
}  // namespace miramo::ui
