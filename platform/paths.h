#pragma once

// Where the program's files live: beside the executable in a portable
// installation (a settings file named after the executable is there), else in
// the user's XDG folders.

#include <QString>

namespace miramo::platform {

// Returns the running executable's absolute path.
QString ExecutablePath();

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

// Returns the help file: "<InstanceName>.html" beside the executable, else
// ../share/doc/<InstanceName>/<InstanceName>.html from the executable's folder; the
// first of them that exists (the first when neither does).
QString HelpFilePath();

}  // namespace miramo::platform
