#pragma once

// Where the program's files live: beside the executable in a portable
// installation (a settings file named after the executable is there), else in
// the user's XDG folders.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace miramo::platform {

// Returns the running executable's absolute path.
QString ExecutablePath();

// Returns the bytes by which the system names the running executable (the target of
// /proc/self/exe); empty when it cannot be read.
QByteArray ExecutablePathBytes();

// Returns the executable's file name without its folder and without its last extension.
QString InstanceName();

// Returns InstanceName() of the given path ("/a/abc.old.bin" gives "abc.old").
QString InstanceNameOf(const QString& executablePath);

// Returns whether a settings file "<InstanceName>.ini" stands beside the executable.
bool IsPortable();

// Returns the settings file's path (portable: beside the executable; else
// $XDG_CONFIG_HOME/<InstanceName>/<InstanceName>.ini).
QString SettingsFilePath();

// Returns the default palindrome file: "<InstanceName>.csv" beside the executable when
// portable, else in the user's Documents folder.
QString DefaultPalindromeFilePath();

// Returns the folder where file dialogs start: the executable's folder when portable,
// else the user's Documents folder.
QString DefaultDialogFolder();

// Returns the user's Documents folder (xdg-user-dirs), falling back to the home folder.
QString DocumentsFolder();

// Returns the Desktop folder as xdg-user-dirs names it: the entry of user-dirs.dirs
// (~/Desktop without one), else XDG_DESKTOP_DIR from the environment when that
// folder exists; the first answer when neither exists yet.
QString DesktopFolder();

// Returns the XDG base folder that variable names ("XDG_CONFIG_HOME", "XDG_DATA_HOME"),
// or home + "/" + fallback when the variable is unset, empty or not an absolute path;
// an empty text when there is no absolute home folder.
QString XdgBaseFolder(const char* variable, const char* fallback);

// Returns the folders the desktop searches for icon themes and applications:
// $XDG_DATA_HOME, then the absolute entries of $XDG_DATA_DIRS (/usr/local/share and
// /usr/share when it is unset or empty).
QStringList XdgDataFolders();

// Returns the help file: "<InstanceName>.html" beside the executable, else
// ../share/doc/<InstanceName>/<InstanceName>.html from the executable's folder; the
// first of them that exists (the first when neither does).
QString HelpFilePath();

// The same answers for an executable at another path (the functions above pass
// ExecutablePath()); tests and tools use these.

// Returns whether "<InstanceName>.ini" stands beside the executable at executablePath.
bool IsPortable(const QString& executablePath);

// Returns the settings file's path for the executable at executablePath.
QString SettingsFilePath(const QString& executablePath);

// Returns the default palindrome file's path for the executable at executablePath.
QString DefaultPalindromeFilePath(const QString& executablePath);

// Returns the folder where file dialogs start for the executable at executablePath.
QString DefaultDialogFolder(const QString& executablePath);

// Returns the help file's path for the executable at executablePath.
QString HelpFilePath(const QString& executablePath);

}  // namespace miramo::platform
