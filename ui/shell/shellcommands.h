#pragma once

// The main window's commands that reach outside the program: launchers on the
// desktop, at login and in the application menu; the help file; the homepage; the
// About box. And the program's own icon, for every window and the launchers.

#include <QIcon>
#include <QString>
#include <QUrl>

#include "engine.h"
#include "launcher.h"

class QWidget;

namespace miramo::ui {

// The resource path of the program's icon.
inline constexpr char kApplicationIconPath[] = ":/miramo/miramo.svg";

// Returns the program's own icon (an SVG drawn for it).
QIcon ApplicationIcon();

// --- Launchers ---------------------------------------------------------------------

// Returns the question asked before a launcher is written to place.
QString LauncherQuestion(platform::LauncherPlace place);

// Asks the place's question (caption "確認", Yes and No); on Yes writes the launcher
// of the running executable there, replacing an earlier one, and shows
// "<path> に登録しました。", or the reason when it could not be written. Returns
// whether a launcher was written.
bool RegisterLauncher(QWidget* parent, platform::LauncherPlace place);

// Does the same for the executable at executablePath; a path that some desktops
// cannot start from a launcher (one with '%') gets a warning after the confirmation.
bool RegisterLauncher(QWidget* parent, platform::LauncherPlace place,
                      const QString& executablePath);

// Does the same for the executable whose name on disk is executableBytes: when the
// launcher cannot name those bytes exactly (they are not UTF-8), nothing is written
// and the reason is shown.
bool RegisterLauncher(QWidget* parent, platform::LauncherPlace place, const QString& executablePath,
                      const QByteArray& executableBytes);

// --- Help and homepage -------------------------------------------------------------

// Opens the help file (platform::HelpFilePath) in the desktop's browser; a missing
// file or a failed opening is reported. Returns whether the browser was asked.
bool OpenHelp(QWidget* parent);

// Opens the help file at path; see OpenHelp.
bool OpenHelpFile(QWidget* parent, const QString& path);

// Returns the copyright line of the About box.
QString CopyrightLine();

// Returns where users report problems and reach the developers: the project's issue
// tracker (MIRAMO_ISSUES_URL, which the metainfo names too).
QString ContactAddress();

// Returns the homepage: the project's public page (MIRAMO_PROJECT_URL), the one the
// metainfo and the Debian package name.
QUrl HomepageUrl();

// Returns the homepage's address as the About box shows it.
QString HomepageAddress();

// Opens the homepage in the desktop's browser; a failure is reported to parent.
// Returns whether the browser was asked.
bool OpenHomepage(QWidget* parent = nullptr);

// Opens url with the desktop; a failure is reported to parent. Returns whether it was opened.
bool OpenAddress(QWidget* parent, const QUrl& url);

// --- About box ---------------------------------------------------------------------

// Shows the About box modally, centred over mainWindow, its background drawn with
// colours from random; its "&HomePage" button (and only that) opens the homepage.
void ShowAboutBox(QWidget* mainWindow, engine::RandomSource& random);

}  // namespace miramo::ui
