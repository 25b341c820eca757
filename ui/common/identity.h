#pragma once

#include <QString>

namespace miramo::ui {

// The application title, the main window's caption and the launcher's name.
inline QString ProductName() { return QStringLiteral("ミラモ"); }
// The version shown in the About box and recorded in the settings file.
inline QString VersionText() { return QStringLiteral(MIRAMO_VERSION_TEXT); }

}  // namespace miramo::ui
