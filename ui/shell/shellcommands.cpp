/*
 * Runs the commands that leave the program: writing launchers and opening the help file or
 * homepage. The shorter RegisterLauncher overloads only fill in the path and its bytes for the
 * longest one, which asks, checks, writes and reports in that order. Help and homepage both end in
 * OpenAddress, which hands the URL to DialogService. Failures are shown to the user where they are
 * found, so callers get only a bool.
 */
#include "shellcommands.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "dialogs.h"
#include "errorreason.h"
#include "paths.h"
#include "shellsettings.h"

namespace miramo::ui {

namespace {

// Returns url as the user reads it: a local file as its path.
QString Readable(const QUrl& url) {
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

}  // namespace

QIcon ApplicationIcon() {
    return QIcon(QString::fromLatin1(kApplicationIconPath));
}

QString LauncherQuestion(platform::LauncherPlace place) {
    switch (place) {
        case platform::LauncherPlace::Desktop:
            return QStringLiteral("デスクトップに登録しますか？");
        case platform::LauncherPlace::Autostart:
            return QStringLiteral("スタートアップに登録しますか？");
        case platform::LauncherPlace::Applications:
            return QStringLiteral("スタートメニューのプログラムに登録しますか？");
    }
    // Reached only by a value outside the three cases; the question is then empty.
    return {};
}

bool RegisterLauncher(QWidget* parent, platform::LauncherPlace place) {
    const QString executable = platform::ExecutablePath();
    QByteArray bytes = platform::ExecutablePathBytes();
    // Without raw bytes, the name is encoded from the string, so the later exactness check still
    // has something to compare.
    if (bytes.isEmpty()) {
        bytes = QFile::encodeName(executable);
    }
    return RegisterLauncher(parent, place, executable, bytes);
}

bool RegisterLauncher(QWidget* parent, platform::LauncherPlace place, const QString& executable) {
    return RegisterLauncher(parent, place, executable, QFile::encodeName(executable));
}

bool RegisterLauncher(QWidget* parent, platform::LauncherPlace place, const QString& executable,
                      const QByteArray& executableBytes) {
    // The one question of the program with its own caption.
    const Answer answer = DialogService::instance().message(
        parent, QStringLiteral("確認"), LauncherQuestion(place), Buttons::YesNo, Icon::Question);
    if (answer != Answer::Yes) {
        return false;
    }
    QString why;
    // This must come before WriteLauncher, so that a name the launcher cannot express leaves
    // nothing written.
    if (!platform::NamesExactly(executable, executableBytes, &why)) {
        ReportError(parent, QStringLiteral("ランチャーを登録できません: %1。").arg(why));
        return false;
    }
    const platform::LauncherWriteResult written =
        platform::WriteLauncher(place, executable, platform::LauncherIconFor(executable));
    if (!written.ok) {
        ReportError(parent, written.error);
        return false;
    }
    Inform(parent, written.path + QStringLiteral(" に登録しました。"));
    // A warning accompanies a successful write, so it follows the confirmation and the result
    // stays true.
    if (!written.warning.isEmpty()) {
        Inform(parent, written.warning, Icon::Warning);
    }
    return true;
}

bool OpenHelp(QWidget* parent) {
    return OpenHelpFile(parent, platform::HelpFilePath());
}

bool OpenHelpFile(QWidget* parent, const QString& path) {
    // isFile sets no errno, so the ENOENT reason is passed explicitly; a directory at path is
    // refused here too.
    if (!QFileInfo(path).isFile()) {
        ReportError(parent, QStringLiteral("ヘルプファイル「%1」を開けません: %2")
                                .arg(path, platform::SystemErrorReason(ENOENT)));
        return false;
    }
    return OpenAddress(parent, QUrl::fromLocalFile(path));
}

QString CopyrightLine() {
    return QStringLiteral("© 2026 ミラモ開発者");
}

QString ContactAddress() {
    return QString::fromUtf8(MIRAMO_ISSUES_URL);
}

QUrl HomepageUrl() {
    return QUrl(HomepageAddress());
}

QString HomepageAddress() {
    return QString::fromUtf8(MIRAMO_PROJECT_URL);
}

bool OpenHomepage(QWidget* parent) {
    return OpenAddress(parent, HomepageUrl());
}

bool OpenAddress(QWidget* parent, const QUrl& url) {
    // An empty reason means success.
    const QString reason = DialogService::instance().openAddress(url);
    if (!reason.isEmpty()) {
        // Both values go into one arg call: chained calls would treat a "%2" inside the address,
        // as in "%2F", as a place marker.
        ReportError(parent, QStringLiteral("「%1」を開けません: %2").arg(Readable(url), reason));
        return false;
    }
    return true;
}

}  // namespace miramo::ui
