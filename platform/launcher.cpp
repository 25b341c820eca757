/*
 * Builds freedesktop desktop entries for an executable and writes them into a user folder.
 * WriteLauncher resolves a place to a folder and passes it to WriteLauncherInto, which checks the
 * path, makes the folder, writes the text from DesktopEntryText and then sets the mode. Text
 * passes through two escaping layers, Exec quoting and then the string escapes of the file, and
 * their order matters. Failures travel back as text in result structs or through an optional why
 * pointer, and nothing is kept between calls.
 */
#include "launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "errorreason.h"
#include "paths.h"
#include "textfile.h"

namespace miramo::platform {

namespace {

// The icon file that the build tree places beside the executable.
const QString kBuiltIconFile = QStringLiteral("miramo.svg");

// Characters that must carry a backslash inside a quoted Exec argument.
bool NeedsBackslashInQuotes(QChar c) {
    // '%' is missing here because QuoteExecArgument doubles it instead of putting a backslash
    // before it.
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

// Makes a control character visible in an error message: 0x1B becomes "U+001B", padded to four
// digits.
QString Describe(QChar c) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
        return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return QStringLiteral("'%1'").arg(c);
}

// Creates folder and its parents; returns an empty text or the reason it failed.
QString MakeFolder(const QString& folder) {
    // With an error_code the call reports failure there instead of throwing, and a folder that
    // already exists is no error.
    std::error_code code;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::filesystem::create_directories(path, code);
    if (code) {
        return SystemErrorReason(code.value());
    }
    // Checked apart from code, so that success is reported only when the path really is a folder;
    // a regular file there gives the ENOTDIR reason.
    if (!QFileInfo(folder).isDir()) {
        return SystemErrorReason(ENOTDIR);
    }
    return {};
}

}  // namespace

// This text is both the Name shown and the stem of the file name, so after a change new launchers
// no longer replace those written under the old name.
QString LauncherName() {
    return QStringLiteral("ミラモ");
}

QString LauncherFileName() {
    return LauncherName() + QStringLiteral(".desktop");
}

// Works through the argument once, so added characters are never escaped again: /a$b/50% becomes
// "/a\$b/50%%", quotes included. A lone '%' would be read as the start of a field code.
QString QuoteExecArgument(const QString& argument) {
    QString quoted;
    quoted.reserve(argument.size() + 8);
    quoted.append(u'"');
    for (const QChar c : argument) {
        if (NeedsBackslashInQuotes(c)) {
            quoted.append(u'\\');
        }
        quoted.append(c);
        if (c == u'%') {
            quoted.append(u'%');
        }
    }
    quoted.append(u'"');
    return quoted;
}

// Each character is replaced on its own, so a backslash added by one escape is not doubled by
// another. With newlines spelled out, a value cannot break out of its line in the entry.
QString EscapeStringValue(const QString& value) {
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
            case u'\\':
                escaped.append(QStringLiteral("\\\\"));
                break;
            case u'\t':
                escaped.append(QStringLiteral("\\t"));
                break;
            case u'\n':
                escaped.append(QStringLiteral("\\n"));
                break;
            case u'\r':
                escaped.append(QStringLiteral("\\r"));
                break;
            case u' ':
                // Readers may drop blanks at either end of a value, so those are spelled out.
                escaped.append(i == 0 || i + 1 == value.size() ? QStringLiteral("\\s")
                                                               : QStringLiteral(" "));
                break;
            default:
                escaped.append(c);
        }
    }
    return escaped;
}

QString ExecValue(const QString& executablePath) {
    // A reader undoes the string escapes first and the quoting second, so they are applied in the
    // opposite order. One backslash in the path becomes two by quoting and four in the file; '$'
    // ends up as "\\$".
    return EscapeStringValue(QuoteExecArgument(executablePath));
}

bool CanHoldInEntry(const QString& path, QString* why) {
    auto fail = [why](const QString& reason) {
        if (why) {
            *why = reason;
        }
        return false;
    };
    if (path.isEmpty()) {
        return fail(QStringLiteral("パスが空です"));
    }
    for (qsizetype at = 0; at < path.size(); ++at) {
        const QChar c = path[at];
        const char16_t u = c.unicode();
        // These three have an escape in EscapeStringValue, so a path may contain them; the other
        // control characters have none there and are refused.
        const bool escapable = u == u'\t' || u == u'\n' || u == u'\r';
        if ((u < 0x20 && !escapable) || u == 0x7F) {
            return fail(QStringLiteral("パスに制御文字 %1 が含まれています").arg(Describe(c)));
        }
        if (c.isSurrogate()) {
            // Only whole pairs are valid in UTF-8; a lone half cannot be written.
            const bool paired = c.isHighSurrogate()
                                    ? at + 1 < path.size() && path[at + 1].isLowSurrogate()
                                    : at > 0 && path[at - 1].isHighSurrogate();
            if (!paired) {
                return fail(QStringLiteral("パスに UTF-8 で表せない文字が含まれています"));
            }
        }
    }
    return true;
}

bool NamesExactly(const QString& path, const QByteArray& bytes, QString* why) {
    // The comparison is on encoded bytes, since a name that was decoded with replacement
    // characters looks valid as a QString but encodes to different bytes.
    if (QFile::encodeName(path) == bytes) {
        return true;
    }
    if (why) {
        QString shown;
        // Bytes below 0x20 and from 0x80 up are shown as hex, so 0xE3 appears as \xE3; toUpper
        // applies to the digits alone and leaves the x small.
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            shown += byte < 0x80 && byte >= 0x20
                         ? QString(QChar(byte))
                         : QStringLiteral("\\x") +
                               QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        }
        // Invalid bytes do not survive decoding and encoding again, so this round trip picks which
        // of the two messages fits.
        const bool utf8 = QString::fromUtf8(bytes).toUtf8() == bytes;
        *why = utf8 ? QStringLiteral("パス「%1」をそのまま表せません").arg(shown)
                    : QStringLiteral(
                          "パス「%1」に UTF-8 として正しくないバイトが含まれています。"
                          "デスクトップのランチャーは UTF-8 でしか書けません")
                          .arg(shown);
    }
    return false;
}

QString DesktopEntryText(const QString& executablePath, const QString& iconName) {
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Version=1.0\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + EscapeStringValue(LauncherName()) + u'\n';
    text += QStringLiteral("Exec=") + ExecValue(executablePath) + u'\n';
    // TryExec is a plain path, not a command line, so it gets the string escapes but neither
    // quotes nor doubled '%'.
    text += QStringLiteral("TryExec=") + EscapeStringValue(executablePath) + u'\n';
    text += QStringLiteral("Icon=") + EscapeStringValue(iconName) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("Categories=Utility;\n");
    return text;
}

QString ThemeIconName() {
    // The macro must expand to a string literal, because QStringLiteral works at compile time.
    return QStringLiteral(MIRAMO_APP_ID);
}

QString LauncherIconFor(const QString& executablePath) {
    const QString folder = QFileInfo(executablePath).absolutePath();
    // For /opt/m/bin/app this gives /opt/m/share. Removing the ".." matters below, where the
    // result is compared as text with the cleaned paths of XdgDataFolders.
    const QString share = QDir::cleanPath(folder + QStringLiteral("/../share"));
    const QString installed = share + QStringLiteral("/icons/hicolor/scalable/apps/") +
                              ThemeIconName() + QStringLiteral(".svg");
    if (QFileInfo(installed).isFile()) {
        // A theme name is found only through the searched data folders; under any other prefix the
        // entry needs the full path.
        return XdgDataFolders().contains(share) ? ThemeIconName() : installed;
    }
    const QString beside = folder + u'/' + kBuiltIconFile;
    if (QFileInfo(beside).isFile()) {
        return beside;
    }
    return ThemeIconName();
}

LauncherFolderResult LauncherFolder(LauncherPlace place) {
    LauncherFolderResult result;
    switch (place) {
        case LauncherPlace::Desktop: {
            // An unset HOME skips the comparison below. Cleaning it there lets "/home/u/" match
            // the "/home/u" that DesktopFolder returns.
            const QString home = qEnvironmentVariable("HOME");
            result.path = DesktopFolder();
            if (result.path.isEmpty()) {
                result.error = QStringLiteral("デスクトップのフォルダーが見つかりません。");
                return result;
            }
            // xdg-user-dirs names the home folder itself when the user has no desktop.
            if (!home.isEmpty() && result.path == QDir::cleanPath(home)) {
                result.error =
                    QStringLiteral(
                        "デスクトップのフォルダーが設定されていません（xdg-user-dirs の DESKTOP が"
                        "ホームフォルダー「%1」を指しています）。")
                        .arg(result.path);
                return result;
            }
            break;
        }
        case LauncherPlace::Autostart:
        case LauncherPlace::Applications: {
            const bool autostart = place == LauncherPlace::Autostart;
            const QString base = autostart ? XdgBaseFolder("XDG_CONFIG_HOME", ".config")
                                           : XdgBaseFolder("XDG_DATA_HOME", ".local/share");
            // XdgBaseFolder gives an empty text when neither the variable nor HOME holds an
            // absolute path; going on would yield "/autostart" at the root.
            if (base.isEmpty()) {
                result.error =
                    QStringLiteral(
                        "ホームフォルダーが分からないため、%1 のフォルダーが見つかりません。")
                        .arg(autostart ? QStringLiteral("自動起動")
                                       : QStringLiteral("アプリケーションメニュー"));
                return result;
            }
            result.path =
                base + (autostart ? QStringLiteral("/autostart") : QStringLiteral("/applications"));
            break;
        }
    }
    result.ok = true;
    return result;
}

LauncherWriteResult WriteLauncherInto(const QString& folder, const QString& executablePath,
                                      const QString& iconName) {
    LauncherWriteResult result;
    QString why;
    // Checked before anything touches the disk, so a refused path leaves no new folder or file
    // behind.
    if (!CanHoldInEntry(executablePath, &why)) {
        // The two-argument form of arg fills both places in one pass, so a "%2" inside the path is
        // not taken for a placeholder.
        result.error =
            QStringLiteral("「%1」のランチャーを作れません: %2").arg(executablePath, why);
        return result;
    }
    if (folder.isEmpty()) {
        result.error = QStringLiteral("ランチャーを置くフォルダーが見つかりません。");
        return result;
    }
    const QString reason = MakeFolder(folder);
    if (!reason.isEmpty()) {
        result.error = QStringLiteral("フォルダー「%1」を作成できません: %2").arg(folder, reason);
        return result;
    }
    // Set before the write, so the caller also learns the intended file when writing or setting
    // the mode fails.
    result.path = QDir(folder).filePath(LauncherFileName());
    const WriteResult written =
        WriteBytes(result.path, DesktopEntryText(executablePath, iconName).toUtf8());
    if (!written.ok) {
        result.error = written.error;
        return result;
    }
    QFile file(result.path);
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // Cleared so that FileErrorReason is not handed a stale errno from an earlier call.
    errno = 0;
    if (!file.setPermissions(mode)) {
        result.error = QStringLiteral("「%1」を実行可能にできません: %2")
                           .arg(result.path, FileErrorReason(file, errno));
        return result;
    }
    // Only a warning: the launcher is written and ok still becomes true.
    if (executablePath.contains(u'%')) {
        result.warning = QStringLiteral(
                             "実行ファイルのパス「%1」に「%」が含まれています。GNOME や KDE "
                             "などのデスクトップは、"
                             "このランチャーから起動できないことがあります。")
                             .arg(executablePath);
    }
    result.ok = true;
    return result;
}

LauncherWriteResult WriteLauncher(LauncherPlace place, const QString& executablePath,
                                  const QString& iconName) {
    const LauncherFolderResult folder = LauncherFolder(place);
    if (!folder.ok) {
        // Only the error is passed on; path stays empty, even if LauncherFolder knew the folder.
        LauncherWriteResult result;
        result.error = folder.error;
        return result;
    }
    return WriteLauncherInto(folder.path, executablePath, iconName);
}

}  // namespace miramo::platform
