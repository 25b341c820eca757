#include "paths.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace miramo::platform {

namespace {

// Returns the folder that holds the executable at executablePath.
QString FolderOf(const QString& executablePath) {
    return QFileInfo(executablePath).absolutePath();
}

// Returns "<folder of the executable>/<InstanceName><suffix>".
QString BesideExecutable(const QString& executablePath, const QString& suffix) {
    return QDir(FolderOf(executablePath)).filePath(InstanceNameOf(executablePath) + suffix);
}

// Returns whether path names an existing folder.
bool IsFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Returns the folder of xdg-user-dirs at location when it exists: the entry of
// user-dirs.dirs, which Qt reads, else the folder that variable names in the
// environment; an empty text when neither exists.
QString ExistingUserFolder(QStandardPaths::StandardLocation location, const char* variable) {
    const QString named = QStandardPaths::writableLocation(location);
    if (IsFolder(named)) {
        return QDir::cleanPath(named);
    }
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(fromEnvironment) && IsFolder(fromEnvironment)) {
        return QDir::cleanPath(fromEnvironment);
    }
    return {};
}

}  // namespace

QByteArray ExecutablePathBytes() {
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
    if (length <= 0 || length >= target.size()) {
        return {};
    }
    target.truncate(length);
    const QByteArray deleted = " (deleted)";
    if (target.endsWith(deleted)) {
        target.chop(deleted.size());
    }
    return target;
}

QString ExecutablePath() {
    if (QCoreApplication::instance() != nullptr) {
        const QString path = QCoreApplication::applicationFilePath();
        if (!path.isEmpty()) {
            return path;
        }
    }
    const QString self = QStringLiteral("/proc/self/exe");
    const QString canonical = QFileInfo(self).canonicalFilePath();
    if (!canonical.isEmpty()) {
        return canonical;
    }
    // The executable was replaced or removed while running: the link still names it.
    QString target = QFile::symLinkTarget(self);
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted)) {
        target.chop(deleted.size());
    }
    return target;
}

QString InstanceName() {
    // Taken once: the name stays that of the start even if the file is renamed later.
    static const QString name = InstanceNameOf(ExecutablePath());
    return name;
}

QString InstanceNameOf(const QString& executablePath) {
    const QString fileName = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name that is nothing but an extension (".miramo") keeps its whole name rather
    // than becoming empty.
    if (dot <= 0) {
        return fileName;
    }
    return fileName.left(dot);
}

bool IsPortable(const QString& executablePath) {
    return QFileInfo(BesideExecutable(executablePath, QStringLiteral(".ini"))).isFile();
}

bool IsPortable() {
    return IsPortable(ExecutablePath());
}

QString SettingsFilePath(const QString& executablePath) {
    if (IsPortable(executablePath)) {
        return BesideExecutable(executablePath, QStringLiteral(".ini"));
    }
    const QString name = InstanceNameOf(executablePath);
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) {
        config = QDir::home().filePath(QStringLiteral(".config"));
    }
    return QDir(config).filePath(name + QLatin1Char('/') + name + QStringLiteral(".ini"));
}

QString SettingsFilePath() {
    return SettingsFilePath(ExecutablePath());
}

QString DefaultPalindromeFilePath(const QString& executablePath) {
    if (IsPortable(executablePath)) {
        return BesideExecutable(executablePath, QStringLiteral(".csv"));
    }
    return QDir(DocumentsFolder())
        .filePath(InstanceNameOf(executablePath) + QStringLiteral(".csv"));
}

QString DefaultPalindromeFilePath() {
    return DefaultPalindromeFilePath(ExecutablePath());
}

QString DefaultDialogFolder(const QString& executablePath) {
    return IsPortable(executablePath) ? FolderOf(executablePath) : DocumentsFolder();
}

QString DefaultDialogFolder() {
    return DefaultDialogFolder(ExecutablePath());
}

QString DocumentsFolder() {
    // Qt reads user-dirs.dirs of xdg-user-dirs and, without an entry there, answers
    // ~/Documents whether or not it exists; xdg-user-dirs itself falls back to the
    // environment and then to the home folder.
    const QString documents =
        ExistingUserFolder(QStandardPaths::DocumentsLocation, "XDG_DOCUMENTS_DIR");
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString DesktopFolder() {
    const QString desktop = ExistingUserFolder(QStandardPaths::DesktopLocation, "XDG_DESKTOP_DIR");
    return desktop.isEmpty()
               ? QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
               : desktop;
}

QString XdgBaseFolder(const char* variable, const char* fallback) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
        return {};
    }
    return QDir::cleanPath(home + u'/' + QLatin1String(fallback));
}

QStringList XdgDataFolders() {
    QStringList folders;
    const QString home = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    if (!home.isEmpty()) {
        folders << home;
    }
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) {
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    }
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir)) {
            folders << QDir::cleanPath(dir);
        }
    }
    return folders;
}

QString HelpFilePath(const QString& executablePath) {
    const QString name = InstanceNameOf(executablePath);
    const QString html = name + QStringLiteral(".html");
    const QString beside = BesideExecutable(executablePath, QStringLiteral(".html"));
    const QString installed =
        QDir::cleanPath(FolderOf(executablePath) + QStringLiteral("/../share/doc/") + name +
                        QLatin1Char('/') + html);
    if (QFileInfo(beside).isFile()) {
        return beside;
    }
    if (QFileInfo(installed).isFile()) {
        return installed;
    }
    return beside;
}

QString HelpFilePath() {
    return HelpFilePath(ExecutablePath());
}

}  // namespace miramo::platform
