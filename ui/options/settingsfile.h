#pragma once

// What the settings file keeps: the program's identity, the main window's place
// and the user's options, mapped to and from the sections PROGRAM, POSITION and
// OPTION of a profile file. No window is touched here.

#include <QRect>
#include <QString>
#include <QStringList>

#include "options.h"
#include "profile.h"

namespace miramo::ui {

// The main window's place as the settings file keeps it.
// The largest distance from the origin that a stored edge keeps (a window can be no
// larger than 2^24 - 1 pixels either way).
inline constexpr qint64 kMaxCoordinate = qint64{1} << 24;

struct WindowPlacement {
    int flags = 0;    // kept for the file's sake; not applied
    int showCmd = 1;  // the show command of the state: 1 normal, 2 minimised, 3 maximised
    int maxX = -1;    // kept for the file's sake; not applied
    int maxY = -1;
    QRect normal;   // the frame geometry in the normal (not maximised) state
    int state = 0;  // 0 normal, 1 minimised, 2 maximised

    bool operator==(const WindowPlacement&) const = default;
};

// Returns the show command that goes with a window state (0, 1, 2 give 1, 2, 3).
int ShowCmdOfState(int state);

// Returns the placement stored in POSITION. Missing or unreadable keys take their
// value from current; a missing Right or Bottom is Left or Top as read plus the
// width or height of current.normal. A State outside 0 to 2 counts as 0. unread (when
// given) gets "[POSITION] key" for each key present whose value is no integer.
WindowPlacement ReadPlacement(const platform::ProfileFile& profile, const WindowPlacement& current,
                              QStringList* unread = nullptr);

// Stores placement in POSITION (Flags, ShowCmd, MaxX, MaxY, Left, Top, Right, Bottom, State).
void WritePlacement(platform::ProfileFile& profile, const WindowPlacement& placement);

// Returns the options stored in OPTION, each missing or unreadable key taken from
// defaults; RandomLength is clamped into 0 to 9. Texts are taken as stored. unread
// (when given) gets "[OPTION] key" for each key present whose value is no integer.
Options ReadOptions(const platform::ProfileFile& profile, const Options& defaults,
                    QStringList* unread = nullptr);

// Stores the eight options in OPTION.
void WriteOptions(platform::ProfileFile& profile, const Options& options);

// Stores Name, Path (the folder, ending with "/") and Version in PROGRAM.
void WriteProgram(platform::ProfileFile& profile, const QString& executablePath,
                  const QString& version);

// Brings profile to what the exit leaves in the file: PROGRAM always; with
// options.SaveStatus POSITION and OPTION (and LOG erased), else POSITION and OPTION
// erased. Other sections and comments stay as they are.
void PrepareExitProfile(platform::ProfileFile& profile, const QString& executablePath,
                        const QString& version, const WindowPlacement& placement,
                        const Options& options);

}  // namespace miramo::ui
