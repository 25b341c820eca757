/*
 * Maps a window placement and the user's options to and from integer and text keys of a profile
 * object. Reading starts from a copy of the caller's values and replaces what the profile
 * supplies, so a missing or unreadable key falls back to them; numbers and switches go through
 * KeyReader, which also reports unreadable ones. Writing only changes the profile object passed
 * in. PrepareExitProfile ties the writers together and decides, from SaveStatus, which sections
 * remain.
 */
#include "settingsfile.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace miramo::ui {

namespace {

const QString kProgram = QStringLiteral("PROGRAM");
const QString kPosition = QStringLiteral("POSITION");
const QString kOption = QStringLiteral("OPTION");
const QString kLog = QStringLiteral("LOG");

constexpr int kMinRandomLength = 0;
constexpr int kMaxRandomLength = 9;

// Reads the integer and bool keys of one section, noting each key that is present but
// holds no integer (its default then applies).
class KeyReader {
public:
    // Holds references to the profile and the section name, so both must outlive the reader; here
    // the names are constants of this file. unread may be null, which turns the reporting off.
    KeyReader(const platform::ProfileFile& profile, const QString& section, QStringList* unread)
        : profile_(profile), section_(section), unread_(unread) {}

    // Checks for the key first, so that an absent key quietly takes the default while one that is
    // present but does not parse is also noted in unread_.
    int integer(const QString& key, int defaultValue) const {
        if (!profile_.hasKey(section_, key)) {
            return defaultValue;
        }
        const std::optional<int> value =
            platform::ParseProfileInteger(profile_.readString(section_, key, QString()));
        if (!value && unread_ != nullptr) {
            *unread_ << QStringLiteral("[%1] %2").arg(section_, key);
        }
        return value.value_or(defaultValue);
    }
    // Any nonzero integer counts as true, so a stored 2 or -1 reads as true. The default travels
    // through integer() as 1 or 0 and gets the same fallback and reporting.
    bool boolean(const QString& key, bool defaultValue) const {
        return integer(key, defaultValue ? 1 : 0) != 0;
    }

private:
    const platform::ProfileFile& profile_;
    const QString& section_;
    QStringList* unread_;
};

}  // namespace

int ShowCmdOfState(int state) {
    switch (state) {
        case 1:
            return 2;  // minimised
        case 2:
            return 3;  // maximised
        default:
            return 1;
    }
}

WindowPlacement ReadPlacement(const platform::ProfileFile& profile, const WindowPlacement& current,
                              QStringList* unread) {
    const KeyReader keys(profile, kPosition, unread);
    // flags, showCmd, maxX and maxY are carried through as read, without a range check;
    // ApplyPlacement uses only normal and state.
    WindowPlacement p = current;
    p.flags = keys.integer(QStringLiteral("Flags"), current.flags);
    p.showCmd = keys.integer(QStringLiteral("ShowCmd"), current.showCmd);
    p.maxX = keys.integer(QStringLiteral("MaxX"), current.maxX);
    p.maxY = keys.integer(QStringLiteral("MaxY"), current.maxY);
    // The edges are taken in 64 bits and brought into the range a window can have,
    // so that no stored value overflows; the screens then bound them (ApplyPlacement).
    const auto edge = [&keys](const char* key, qint64 fallback) {
        const qint64 value = keys.integer(QLatin1String(key), static_cast<int>(fallback));
        return std::clamp<qint64>(value, -kMaxCoordinate, kMaxCoordinate);
    };
    // Top and Left must be read before the far edges, whose fallbacks build on them. With Left
    // stored as 50, no Right and a current width of 800, Right becomes 850, so the window moves
    // but keeps its width.
    const qint64 top = edge("Top", current.normal.top());
    const qint64 left = edge("Left", current.normal.left());
    // The far edges default to the edges just read plus the window's own size.
    const qint64 right = edge("Right", std::clamp<qint64>(left + current.normal.width(),
                                                          -kMaxCoordinate, kMaxCoordinate));
    const qint64 bottom = edge("Bottom", std::clamp<qint64>(top + current.normal.height(),
                                                            -kMaxCoordinate, kMaxCoordinate));
    // Built from a corner and a size because the stored Right and Bottom are exclusive, while
    // QRect::right() is left + width - 1: Left 100 and Right 900 give a width of 800. A far edge
    // before its near edge gives 0, and ApplyPlacement then uses the window's own size. Clamped
    // edges differ by at most 2^25, so the casts to int lose nothing.
    p.normal = QRect(QPoint(static_cast<int>(left), static_cast<int>(top)),
                     QSize(static_cast<int>(std::max<qint64>(right - left, 0)),
                           static_cast<int>(std::max<qint64>(bottom - top, 0))));
    p.state = keys.integer(QStringLiteral("state"), current.state);
    if (p.state < 0 || p.state > 2) {
        p.state = 0;
    }
    return p;
}

// The far edges are written as sums so that ReadPlacement gets the same size back by subtraction:
// left 100 and width 800 store Right as 900.
void WritePlacement(platform::ProfileFile& profile, const WindowPlacement& placement) {
    const QRect& r = placement.normal;
    profile.writeInteger(kPosition, QStringLiteral("Flags"), placement.flags);
    profile.writeInteger(kPosition, QStringLiteral("ShowCmd"), placement.showCmd);
    profile.writeInteger(kPosition, QStringLiteral("MaxX"), placement.maxX);
    profile.writeInteger(kPosition, QStringLiteral("MaxY"), placement.maxY);
    profile.writeInteger(kPosition, QStringLiteral("Left"), r.left());
    profile.writeInteger(kPosition, QStringLiteral("Top"), r.top());
    // Right and Bottom lie just past the frame, as the window's width and height count them.
    profile.writeInteger(kPosition, QStringLiteral("Right"), r.left() + r.width());
    profile.writeInteger(kPosition, QStringLiteral("Bottom"), r.top() + r.height());
    profile.writeInteger(kPosition, QStringLiteral("State"), placement.state);
}

Options ReadOptions(const platform::ProfileFile& profile, const Options& defaults,
                    QStringList* unread) {
    const KeyReader keys(profile, kOption, unread);
    Options o = defaults;
    // Text keys bypass KeyReader: there is nothing to parse, so they never add to unread.
    o.BlankLetter =
        profile.readString(kOption, QStringLiteral("BlankLetter"), defaults.BlankLetter);
    o.ImeOn = keys.boolean(QStringLiteral("ImeOn"), defaults.ImeOn);
    o.FileName = profile.readString(kOption, QStringLiteral("FileName"), defaults.FileName);
    o.Addtop = keys.boolean(QStringLiteral("Addtop"), defaults.Addtop);
    o.AutoFill = keys.boolean(QStringLiteral("AutoFill"), defaults.AutoFill);
    // The clamp applies after the fallback, so it bounds the default too. A stored 12 becomes 9
    // and a stored -3 becomes 0.
    o.RandomLength = std::clamp(keys.integer(QStringLiteral("RandomLength"), defaults.RandomLength),
                                kMinRandomLength, kMaxRandomLength);
    o.CloseQuery = keys.boolean(QStringLiteral("CloseQuery"), defaults.CloseQuery);
    o.SaveStatus = keys.boolean(QStringLiteral("SaveStatus"), defaults.SaveStatus);
    o.ReadingOrder = keys.boolean(QStringLiteral("ReadingOrder"), defaults.ReadingOrder);
    o.RecordWriting = keys.boolean(QStringLiteral("RecordWriting"), defaults.RecordWriting);
    return o;
}

// Values go out as they are, RandomLength included; its range is enforced on reading.
void WriteOptions(platform::ProfileFile& profile, const Options& options) {
    profile.writeString(kOption, QStringLiteral("BlankLetter"), options.BlankLetter);
    profile.writeBool(kOption, QStringLiteral("ImeOn"), options.ImeOn);
    profile.writeString(kOption, QStringLiteral("FileName"), options.FileName);
    profile.writeBool(kOption, QStringLiteral("Addtop"), options.Addtop);
    profile.writeBool(kOption, QStringLiteral("AutoFill"), options.AutoFill);
    profile.writeInteger(kOption, QStringLiteral("RandomLength"), options.RandomLength);
    profile.writeBool(kOption, QStringLiteral("CloseQuery"), options.CloseQuery);
    profile.writeBool(kOption, QStringLiteral("SaveStatus"), options.SaveStatus);
    profile.writeBool(kOption, QStringLiteral("ReadingOrder"), options.ReadingOrder);
    profile.writeBool(kOption, QStringLiteral("RecordWriting"), options.RecordWriting);
}

void WriteProgram(platform::ProfileFile& profile, const QString& executablePath,
                  const QString& version) {
    const QFileInfo exe(executablePath);
    profile.writeString(kProgram, QStringLiteral("Name"), exe.fileName());
    QString folder = exe.absolutePath();
    // absolutePath() ends in a slash only for a root folder, so the check avoids doubling it
    // there. An executable /opt/app/prog stores Path as /opt/app/ and Name as prog.
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    profile.writeString(kProgram, QStringLiteral("Path"), folder);
    profile.writeString(kProgram, QStringLiteral("Version"), version);
}

void PrepareExitProfile(platform::ProfileFile& profile, const QString& executablePath,
                        const QString& version, const WindowPlacement& placement,
                        const Options& options) {
    WriteProgram(profile, executablePath, version);
    // Erasing OPTION removes the SaveStatus key as well, so a later ReadOptions on this profile
    // takes every option, that one included, from its defaults. The early return also leaves LOG
    // alone; it is erased only when the state is saved.
    if (!options.SaveStatus) {
        profile.eraseSection(kPosition);
        profile.eraseSection(kOption);
        return;
    }
    WritePlacement(profile, placement);
    profile.eraseSection(kLog);
    WriteOptions(profile, options);
}

}  // namespace miramo::ui
