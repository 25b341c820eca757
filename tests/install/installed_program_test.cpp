// The installed program's view of its files, checked against a real installation:
// MIRAMO_INSTALLED_PREFIX names the prefix that the install tests filled.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <optional>

#include "desktop_entry.h"
#include "file_fixture.h"
#include "launcher.h"
#include "paths.h"
#include "temp_home.h"
#include "test_strings.h"

namespace miramo {
namespace {

using test::ScopedEnv;
using test::TempHome;

// The application id the build was configured with: the installed entry's and icon's name.
const QString kAppId = QStringLiteral(MIRAMO_APP_ID);

QString Prefix() {
    return QFileInfo(qEnvironmentVariable("MIRAMO_INSTALLED_PREFIX")).canonicalFilePath();
}

QString Installed(const QString& relative) {
    return QDir(Prefix()).filePath(relative);
}

QString Program() {
    return Installed(QStringLiteral("bin/miramo"));
}

class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariable("MIRAMO_INSTALLED_PREFIX").isEmpty())
            << "MIRAMO_INSTALLED_PREFIX is not set";
        ASSERT_TRUE(QFileInfo(Program()).isExecutable()) << Program().toStdString();
    }
    TempHome home_;
};

TEST_F(InstalledProgram, FindsItsHelpFileWithItsPictures) {
    const QString help = platform::HelpFilePath(Program());
    EXPECT_EQ(help, Installed(QStringLiteral("share/doc/miramo/miramo.html")));
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << help.toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    // Every picture the help shows lies beside it, where the browser looks.
    static const QRegularExpression kImage(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""));
    int pictures = 0;
    for (const QRegularExpressionMatch& m : kImage.globalMatch(html)) {
        const QString source = m.captured(1);
        ++pictures;
        EXPECT_TRUE(QFileInfo(QFileInfo(help).dir().filePath(source)).isFile())
            << source.toStdString();
    }
    EXPECT_GT(pictures, 0);
}

TEST_F(InstalledProgram, KeepsItsSettingsInTheXdgFolders) {
    EXPECT_FALSE(platform::IsPortable(Program()));
    EXPECT_EQ(platform::SettingsFilePath(Program()),
              home_.file(QStringLiteral(".config/miramo/miramo.ini")));
    EXPECT_EQ(platform::DefaultPalindromeFilePath(Program()),
              home_.file(QStringLiteral("Documents/miramo.csv")));
    EXPECT_EQ(platform::DefaultDialogFolder(Program()), home_.file(QStringLiteral("Documents")));
}

TEST_F(InstalledProgram, WithASettingsFileBesideItKeepsEverythingThere) {
    const QString ini = Installed(QStringLiteral("bin/miramo.ini"));
    test::WriteFile(ini, {});
    // Whatever happens below, the installation is left as it was.
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{ini};
    EXPECT_TRUE(platform::IsPortable(Program()));
    EXPECT_EQ(platform::SettingsFilePath(Program()), ini);
    EXPECT_EQ(platform::DefaultPalindromeFilePath(Program()),
              Installed(QStringLiteral("bin/miramo.csv")));
    EXPECT_EQ(platform::DefaultDialogFolder(Program()), Installed(QStringLiteral("bin")));
    // The help is still the installed one.
    EXPECT_EQ(platform::HelpFilePath(Program()),
              Installed(QStringLiteral("share/doc/miramo/miramo.html")));
}

// The launchers the program writes name the icon that the installation put in the theme.
TEST_F(InstalledProgram, LaunchersNameTheInstalledIcon) {
    ASSERT_EQ(platform::ThemeIconName(), kAppId);
    const QString icon =
        Installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId));
    ASSERT_TRUE(QFileInfo(icon).isFile()) << icon.toStdString();
    {
        ScopedEnv dirs("XDG_DATA_DIRS",
                       Installed(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
        EXPECT_EQ(platform::LauncherIconFor(Program()), platform::ThemeIconName());
    }
    {
        ScopedEnv dirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
        EXPECT_EQ(platform::LauncherIconFor(Program()), icon);
    }
}

// Returns the value of key in the [Desktop Entry] group of the file at path.
std::optional<QString> DesktopEntryValue(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    bool inGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(u'[')) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
        } else if (inGroup && line.startsWith(key + u'=')) {
            return line.mid(key.size() + 1);
        }
    }
    return std::nullopt;
}

// The installed desktop entry starts the installed program, however odd the
// prefix's name (the install tests use one with a space and Japanese letters).
TEST_F(InstalledProgram, DesktopEntryStartsTheInstalledProgram) {
    const QString entry = Installed(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
    const std::optional<QString> exec = DesktopEntryValue(entry, QStringLiteral("Exec"));
    ASSERT_TRUE(exec.has_value()) << entry.toStdString();
    const test::ExecSplitResult split = test::SplitExecValue(*exec);
    ASSERT_TRUE(split.ok) << split.error.toStdString();
    EXPECT_EQ(split.arguments, QStringList{Program()});

    const std::optional<QString> tryExec = DesktopEntryValue(entry, QStringLiteral("TryExec"));
    ASSERT_TRUE(tryExec.has_value());
    const test::UnescapeResult unescaped = test::UnescapeStringValue(*tryExec);
    ASSERT_TRUE(unescaped.ok) << unescaped.error.toStdString();
    EXPECT_EQ(unescaped.value, Program());

    EXPECT_EQ(DesktopEntryValue(entry, QStringLiteral("Icon")), kAppId);
}

}  // namespace
}  // namespace miramo
