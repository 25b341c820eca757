// What the settings file's sections become in memory and back, without windows:
// the stored place kept on a screen, the stored state and random length brought
// into range, and the layout an exit leaves in the file.

#include <gtest/gtest.h>

#include <QList>
#include <QRect>
#include <ostream>

#include "placement.h"
#include "profile.h"
#include "settingsfile.h"
#include "test_strings.h"

namespace miramo::test {
namespace {

using ui::WindowPlacement;

// Parses the text in memory through loadText, so the cases below need no file on disk. An empty
// text stands for a start at which there is nothing to read.
platform::ProfileFile Profile(const char* text) {
    platform::ProfileFile profile;
    profile.loadText(U(text));
    return profile;
}

// A desk of two screens: the primary at the origin (its task bar takes the lowest
// 40 rows) and a smaller one to its left, level with its top.
const QRect kPrimary(0, 0, 1920, 1080);
// QRect takes x, y, width and height, so 1040 is 1080 less the task bar's 40 rows. The cases hand
// over this area, not the full screen, both in the list and as the place for frames that are on no
// screen.
const QRect kPrimaryFree(0, 0, 1920, 1040);
// Covers x from -1280 to -1 and y from 0 to 1023, so a negative x can be a valid place. It ends 16
// rows above the free area's lower edge at 1040.
const QRect kLeft(-1280, 0, 1280, 1024);

// A stored frame and the one that must come back; equal rectangles mean the place is left alone.
struct ScreenCase {
    const char* name;
    QRect frame;
    QRect expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScreenCase. Without it a failing case would be listed as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class KeepOnScreensTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(KeepOnScreensTest, APlaceOnNoScreenGoesToThePrimary) {
    const ScreenCase& c = GetParam();
    EXPECT_EQ(ui::KeepOnScreens(c.frame, {kPrimaryFree, kLeft}, kPrimaryFree), c.expected);
}

// A frame that is partly on a screen moves just far enough: 400 rows in a free height of 1040 give
// a top of 640. One on no screen is centred on the primary: (1920 - 600) / 2 = 660 and (1040 -
// 400) / 2 = 320. LargestStoredFrame ends at -2 both ways, so it meets no screen and shrinks to
// the free area. At x = 1920 a frame starts one column past the last one, 1919, and counts as off
// the screen.
INSTANTIATE_TEST_SUITE_P(
    Places, KeepOnScreensTest,
    ::testing::Values(
        ScreenCase{"OnThePrimary", QRect(100, 80, 600, 400), QRect(100, 80, 600, 400)},
        ScreenCase{"OnTheOtherScreen", QRect(-1000, 100, 600, 400), QRect(-1000, 100, 600, 400)},
        ScreenCase{"AcrossBothScreens", QRect(-300, 100, 600, 400), QRect(-300, 100, 600, 400)},
        // Hanging off the free area: moved onto it, no larger than it.
        ScreenCase{"PartlyOffTheBottom", QRect(100, 1000, 600, 400), QRect(100, 640, 600, 400)},
        ScreenCase{"PartlyOffTheLeftScreen", QRect(-1400, -50, 600, 400),
                   QRect(-1280, 0, 600, 400)},
        ScreenCase{"LargerThanItsScreen", QRect(10, 10, 32767, 32767), QRect(0, 0, 1920, 1040)},
        ScreenCase{"LargestStoredFrame", QRect(-16777216, -16777216, 16777215, 16777215),
                   QRect(0, 0, 1920, 1040)},
        // Inside the screens' bounding box, yet on neither: below the smaller screen.
        ScreenCase{"InTheGapBelowTheSmallerScreen", QRect(-1000, 1030, 300, 40),
                   QRect(810, 500, 300, 40)},
        ScreenCase{"FarRightAndDown", QRect(5000, 5000, 600, 400), QRect(660, 320, 600, 400)},
        ScreenCase{"FarLeftAndUp", QRect(-9000, -3000, 600, 400), QRect(660, 320, 600, 400)},
        ScreenCase{"LargerThanThePrimary", QRect(4000, 0, 2500, 1500), QRect(0, 0, 1920, 1040)},
        ScreenCase{"TouchingTheEdgeOnly", QRect(1920, 0, 600, 400), QRect(660, 320, 600, 400)}),
    [](const auto& info) { return std::string(info.param.name); });

// With an empty list and a null fallback there is no area to move or centre into. The frame must
// come back unchanged, not shrunk to nothing.
TEST(KeepOnScreens, WithoutScreensThePlaceStays) {
    const QRect frame(5000, 5000, 600, 400);
    EXPECT_EQ(ui::KeepOnScreens(frame, {}, QRect()), frame);
}

// The window's own placement before the file is read: centred, normal.
WindowPlacement Current() {
    WindowPlacement p;
    p.flags = 0;
    p.showCmd = 1;
    p.maxX = -1;
    p.maxY = -1;
    // A 600 by 400 frame centred in the 1920 by 1040 free area starts at 660, 320. Keys missing
    // from the file fall back on these values, so they turn up in many expected results.
    p.normal = QRect(660, 320, 600, 400);
    p.state = 0;
    return p;
}

// The file stores the far edges while the rectangle holds a size: Left=10 with Right=810 is a
// width of 800.
struct PositionCase {
    const char* name;
    const char* file;
    QRect normal;
    int state;
};

void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadPlacementTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(ReadPlacementTest, StoredPlaceAndState) {
    const PositionCase& c = GetParam();
    // Current() supplies the value for each key that is missing or unreadable. The fields other
    // than normal and state have their own test below.
    const WindowPlacement read = ui::ReadPlacement(Profile(c.file), Current());
    EXPECT_EQ(read.normal, c.normal);
    EXPECT_EQ(read.state, c.state);
}

// A lone Left=10 puts the right edge at 10 + 600. Edges are limited to 16777216 either way, so
// FarEdges gives a width of 16777216 - 660. In FarNearEdges the top already sits at the limit and
// the bottom cannot pass it, which leaves a height of 0. Crossed edges give a width of 0, not
// -400. A state outside 0 to 2 becomes 0 and is not moved to the nearest bound: 3 gives 0, not 2.
// A number with a letter behind it, such as 9z, is not read as 9.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadPlacementTest,
    ::testing::Values(
        PositionCase{"NoFile", "", QRect(660, 320, 600, 400), 0},
        PositionCase{"AllFourEdges",
                     "[POSITION]\nLeft=10\nTop=20\nRight=810\nBottom=620\nState=2\n",
                     QRect(10, 20, 800, 600), 2},
        // The far edges follow the near ones as read, with the window's own size.
        PositionCase{"LeftAndTopOnly", "[POSITION]\nLeft=10\nTop=20\n", QRect(10, 20, 600, 400), 0},
        PositionCase{"NamesInAnyCase", "[position]\nleft=0x10\nTOP=$20\nSTATE=1\n",
                     QRect(16, 32, 600, 400), 1},
        PositionCase{"BadNumbersAreMissing", "[POSITION]\nLeft=abc\nTop=\nRight=9z\nState=x\n",
                     QRect(660, 320, 600, 400), 0},
        PositionCase{"StateAboveTheRange", "[POSITION]\nState=3\n", QRect(660, 320, 600, 400), 0},
        PositionCase{"StateFarAboveTheRange", "[POSITION]\nState=0x7FFFFFFF\n",
                     QRect(660, 320, 600, 400), 0},
        PositionCase{"StateBelowTheRange", "[POSITION]\nState=-1\n", QRect(660, 320, 600, 400), 0},
        // Hostile edges are brought into the range a window can have, without overflow.
        PositionCase{"FarEdges", "[POSITION]\nRight=2147483647\nBottom=2147483647\n",
                     QRect(660, 320, 16777216 - 660, 16777216 - 320), 0},
        PositionCase{"FarNearEdges", "[POSITION]\nLeft=-2147483648\nTop=2147483647\n",
                     QRect(-16777216, 16777216, 600, 0), 0},
        PositionCase{"EdgesCrossed", "[POSITION]\nLeft=500\nRight=100\n", QRect(500, 320, 0, 400),
                     0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadPlacement, FlagsShowCmdAndMaxPositionAreReadAsTheyStand) {
    // Unlike the edges and the state, these four come through unlimited: MaxX stays -8. Both
    // hexadecimal forms are used, 0x2 for 2 and $10 for 16.
    const WindowPlacement read = ui::ReadPlacement(
        Profile("[POSITION]\nFlags=0x2\nShowCmd=3\nMaxX=-8\nMaxY=$10\n"), Current());
    EXPECT_EQ(read.flags, 2);
    EXPECT_EQ(read.showCmd, 3);
    EXPECT_EQ(read.maxX, -8);
    EXPECT_EQ(read.maxY, 16);
    const WindowPlacement none = ui::ReadPlacement(Profile(""), Current());
    // Compares the whole structure, so an empty file may not disturb a single field of the
    // fallback.
    EXPECT_EQ(none, Current());
}

struct LengthCase {
    const char* stored;
    int expected;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << "RandomLength=" << c.stored;
}

class ReadRandomLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ReadRandomLengthTest, ClampedIntoZeroToNine) {
    ui::Options defaults;
    // 4 lies inside the range but on neither bound, so a value that fell back on the default can
    // be told from one that was clamped to 0 or 9.
    defaults.RandomLength = 4;
    // The pointer from c_str() belongs to a temporary string that lives until the end of this
    // statement. Profile parses the text within it, so nothing is left pointing at freed memory.
    const ui::Options read = ui::ReadOptions(
        Profile((std::string("[OPTION]\nRandomLength=") + GetParam().stored + "\n").c_str()),
        defaults);
    EXPECT_EQ(read.RandomLength, GetParam().expected);
}

// Numbers out of range go to the nearer bound: 10 and $FFFF, which is 65535, give 9, and -1 gives
// 0. Text that is no number, the empty one included, keeps the default 4.
INSTANTIATE_TEST_SUITE_P(Values, ReadRandomLengthTest,
                         ::testing::Values(LengthCase{"0", 0}, LengthCase{"9", 9},
                                           LengthCase{"5", 5}, LengthCase{"10", 9},
                                           LengthCase{"-1", 0}, LengthCase{"2147483647", 9},
                                           LengthCase{"-2147483648", 0}, LengthCase{"$FFFF", 9},
                                           LengthCase{"many", 4}, LengthCase{"", 4}));

TEST(ReadOptions, EveryOptionByItsKeyWithBoolsAsIntegers) {
    // The section and several keys are written in another case than the exit writes them, so the
    // lookup must ignore case.
    const ui::Options read = ui::ReadOptions(Profile("[Option]\n"
                                                     "blankletter=○△□\n"
                                                     "IMEON=0\n"
                                                     "FileName= 回文.csv \n"
                                                     "Addtop=2\n"
                                                     "AutoFill=0x0\n"
                                                     "RandomLength=3\n"
                                                     "CloseQuery=-1\n"
                                                     "SaveStatus=yes\n"),
                                             ui::Options());
    EXPECT_EQ(read.BlankLetter, U("○△□"));
    // ImeOn and AutoFill are on by default, so finding them off shows that the stored zeros were
    // read.
    EXPECT_FALSE(read.ImeOn);
    // The blanks around the stored name are dropped; those would otherwise become part of the
    // path.
    EXPECT_EQ(read.FileName, U("回文.csv"));
    EXPECT_TRUE(read.Addtop);     // any integer but 0 is true
    EXPECT_FALSE(read.AutoFill);  // 0 in hexadecimal
    EXPECT_EQ(read.RandomLength, 3);
    EXPECT_TRUE(read.CloseQuery);
    EXPECT_FALSE(read.SaveStatus);  // not an integer: the default
}

// The exit's layout: sections and keys in their order, PROGRAM first.
TEST(PrepareExitProfile, WritesTheSectionsAndKeysInOrder) {
    WindowPlacement placement;
    placement.normal = QRect(100, 80, 600, 400);
    placement.state = 2;
    // The stored ShowCmd is this field, so it is set to match the state: state 2 gives the 3
    // expected below.
    placement.showCmd = ui::ShowCmdOfState(2);
    // Options not set here keep their defaults, which is where AutoFill=1 and CloseQuery=0 in the
    // expected text come from.
    ui::Options options;
    options.BlankLetter = U("○");
    options.ImeOn = false;
    options.FileName = U("/home/u/回文.csv");
    options.Addtop = true;
    options.RandomLength = 7;
    options.SaveStatus = true;

    platform::ProfileFile profile;
    // The program's full path is split at its last slash: miramo becomes Name, and the folder
    // becomes Path with the slash kept.
    ui::PrepareExitProfile(profile, U("/opt/ミラモ/miramo"), U("V1.7a"), placement, options);
    // The whole text is compared, so key order and the blank lines between sections count as well.
    // The far edges are derived: Right is 100 + 600 = 700 and Bottom is 80 + 400 = 480.
    EXPECT_EQ(profile.text().toStdString(), std::string("[PROGRAM]\n"
                                                        "Name=miramo\n"
                                                        "Path=/opt/ミラモ/\n"
                                                        "Version=V1.7a\n"
                                                        "\n"
                                                        "[POSITION]\n"
                                                        "Flags=0\n"
                                                        "ShowCmd=3\n"
                                                        "MaxX=-1\n"
                                                        "MaxY=-1\n"
                                                        "Left=100\n"
                                                        "Top=80\n"
                                                        "Right=700\n"
                                                        "Bottom=480\n"
                                                        "State=2\n"
                                                        "\n"
                                                        "[OPTION]\n"
                                                        "BlankLetter=○\n"
                                                        "ImeOn=0\n"
                                                        "FileName=/home/u/回文.csv\n"
                                                        "Addtop=1\n"
                                                        "AutoFill=1\n"
                                                        "RandomLength=7\n"
                                                        "CloseQuery=0\n"
                                                        "SaveStatus=1\n"
                                                        "ReadingOrder=0\n"
                                                        "RecordWriting=0\n"));
}

TEST(PrepareExitProfile, SaveStatusDecidesWhatStays) {
    // Holds a comment and another tool's section beside the program's own sections and LOG, so one
    // text shows what an exit keeps and what it removes.
    const char* stored =
        "; note\n[Tool]\nA=1\n[POSITION]\nLeft=1\n[LOG]\nX=1\n[OPTION]\nSaveStatus=1\n";
    // The last three members say which sections must be there afterwards. Without saving, POSITION
    // and OPTION go although the file had them, and LOG stays; with saving it is the reverse.
    struct Case {
        bool saveStatus;
        bool position, option, log;
    } const cases[] = {{false, false, false, true}, {true, true, true, false}};
    for (const Case& c : cases) {
        // Parsed anew for each case, because PrepareExitProfile changes the profile it is given.
        platform::ProfileFile profile = Profile(stored);
        ui::Options options;
        options.SaveStatus = c.saveStatus;
        // The option passed in decides, not the stored key: the text says SaveStatus=1 in both
        // cases, yet the first one drops the sections.
        ui::PrepareExitProfile(profile, U("/x/miramo"), U("V1.7a"), WindowPlacement(), options);
        EXPECT_TRUE(profile.hasSection(U("PROGRAM"))) << c.saveStatus;
        EXPECT_EQ(profile.hasSection(U("POSITION")), c.position) << c.saveStatus;
        EXPECT_EQ(profile.hasSection(U("OPTION")), c.option) << c.saveStatus;
        EXPECT_EQ(profile.hasSection(U("LOG")), c.log) << c.saveStatus;
        const QString text = profile.text();
        // What belongs to others must survive in both cases, with the comment still at the very
        // top.
        EXPECT_TRUE(text.startsWith(U("; note\n")) && text.contains(U("[Tool]\nA=1\n")))
            << text.toStdString();
    }
}

}  // namespace
}  // namespace miramo::test
