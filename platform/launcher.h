#pragma once

// Desktop launchers: freedesktop desktop entries that start the running
// executable, written into the user's Desktop, autostart or applications folder.
// No widgets here.

#include <QString>

namespace miramo::platform {

// Where a launcher goes.
enum class LauncherPlace {
    Desktop,       // the Desktop folder of xdg-user-dirs
    Autostart,     // $XDG_CONFIG_HOME/autostart: started at the user's login
    Applications,  // $XDG_DATA_HOME/applications: the desktop's application menu
};

// Returns the name the desktop shows for the launcher ("ミラモ").
QString LauncherName();

// Returns the launcher's file name: LauncherName() followed by ".desktop".
QString LauncherFileName();

// Returns argument as one quoted Exec argument: in double quotes, with '"', '`',
// '$' and '\' each preceded by a backslash and every '%' doubled. The string
// escapes of the file are not applied yet (see EscapeStringValue).
QString QuoteExecArgument(const QString& argument);

// Returns value with the string escapes of a desktop entry applied: '\' as "\\",
// tab, newline and carriage return as "\t", "\n", "\r", a space at either
// end as "\s".
QString EscapeStringValue(const QString& value);

// Returns the Exec value, as written in the file, that starts executablePath.
QString ExecValue(const QString& executablePath);

// Returns whether a desktop entry can hold path; why (when given) says why not.
bool CanHoldInEntry(const QString& path, QString* why = nullptr);

// Returns whether path, encoded for the file system, gives exactly bytes, the name by
// which the system knows the file; why (when given) says why not. A name with bytes
// that are not UTF-8 reaches the program with U+FFFD in their place, and a desktop
// entry (UTF-8 text) cannot name it.
bool NamesExactly(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// Returns the text of a desktop entry that starts executablePath, showing iconName
// (an icon theme name or an absolute path of an image).
QString DesktopEntryText(const QString& executablePath, const QString& iconName);

// Returns the icon's name in the icon theme: the application id, under which the
// icon is installed (share/icons/hicolor/scalable/apps/<id>.svg).
QString ThemeIconName();

// Returns the Icon value for a launcher of executablePath: ThemeIconName() when the
// icon is installed under a share folder the desktop searches, the icon file's
// absolute path when it lies elsewhere (an installation prefix of its own, or
// "miramo.svg" beside the executable in a build tree), and ThemeIconName() when
// none is found.
QString LauncherIconFor(const QString& executablePath);

struct LauncherFolderResult {
    bool ok = false;
    QString path;   // the folder (also when ok is false, if it is known)
    QString error;  // why the folder cannot be found
};

// Returns the folder of place, without creating it: the Desktop folder that
// xdg-user-dirs names, $XDG_CONFIG_HOME/autostart or $XDG_DATA_HOME/applications
// (the XDG defaults ~/.config and ~/.local/share when a variable is unset, empty
// or not an absolute path).
LauncherFolderResult LauncherFolder(LauncherPlace place);

struct LauncherWriteResult {
    bool ok = false;
    QString path;     // the launcher file
    QString error;    // names the folder or file and the system's reason
    QString warning;  // after a write: why some desktops may still not start it
};

// Writes the launcher of executablePath into folder (created when missing) as
// LauncherFileName(), replacing any earlier one, and makes it executable (mode 755).
// On an error no launcher is left half-written. A path with '%' is written as the
// Desktop Entry rules say ("%%"), with a warning: GLib and KDE look for the program
// before they turn "%%" back into '%', and so do not start such a launcher.
LauncherWriteResult WriteLauncherInto(const QString& folder, const QString& executablePath,
                                      const QString& iconName);

// Writes the launcher of executablePath into the folder of place; see WriteLauncherInto.
LauncherWriteResult WriteLauncher(LauncherPlace place, const QString& executablePath,
                                  const QString& iconName);

}  // namespace miramo::platform
