// The settings file from the main window's side: what a start reads, what an
// exit writes, and an exit that cannot write.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QtTest/QTest>
#include <optional>
#include <ostream>

#include "identity.h"
#include "paths.h"
#include "profile.h"
#include "settings_fixture.h"
#include "textfile.h"

namespace miramo::test {
namespace {

using ui::Answer;

// Compared in full with the recorded dialogs, so a change to the program's wording must be made
// here too.
const QString kQuitQuestion =
    QStringLiteral("設定を保存できませんでした。\n設定を保存せずに終了しますか？");
const QString kCloseQuestion = QStringLiteral("終了してもよいですか？");

// A function, not a constant: primaryScreen() needs the application object, which does not exist
// yet while namespace-scope constants are initialised.
QRect PrimaryArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Returns the frame's distance from the centre of the primary screen's free area.
QPoint OffCentre(const QRect& frame) {
    // center() rounds to whole pixels, so even a well-centred frame can be off by one. Callers
    // have to allow for that.
    return frame.center() - PrimaryArea().center();
}

// Reads the file from disk again, so it shows what an exit wrote and not what the form still
// holds. A failed load is reported by EXPECT, because ASSERT cannot be used in a function that
// returns a value.
platform::ProfileFile StoredProfile() {
    platform::ProfileFile profile;
    EXPECT_TRUE(profile.load(SettingsTest::SettingsPath()));
    return profile;
}

// Serves both a first start and a start after an exit that saved nothing. Most values are spelled
// out, so that a changed default is noticed here.
void ExpectDefaults(const ui::TForm1& form) {
    const ui::Options defaults;
    EXPECT_EQ(form.Options.BlankLetter, QStringLiteral("＿"));
    EXPECT_TRUE(form.Options.ImeOn);
    EXPECT_EQ(form.Options.FileName, ui::Options::DefaultFileName());
    EXPECT_FALSE(form.Options.Addtop);
    EXPECT_TRUE(form.Options.AutoFill);
    // The random length is checked at the spinner, which holds the value while the program runs;
    // the tests set it there as well.
    EXPECT_EQ(form.UpDown1->value(), 0);
    EXPECT_FALSE(form.Options.CloseQuery);
    EXPECT_FALSE(form.Options.SaveStatus);
    EXPECT_EQ(form.Options.FileName, defaults.FileName);
}

// A file that holds sections of another tool and the erased LOG beside the program's own.
const QString kForeignSections = QStringLiteral(
    "; 手で書いたメモ\n"
    "[MyTool]\n"
    "; 色の設定\n"
    "Color=赤\n"
    "[LOG]\n"
    "Count=3\n");

// Adds nothing to SettingsTest. GoogleTest does not let TEST_F and TEST_P share a suite, so these
// tests have a name apart from the parameterised ones below.
class SettingsWindowTest : public SettingsTest {};

TEST_F(SettingsWindowTest, FirstStartWithoutFileUsesDefaultsCentred) {
    Start();
    ExpectDefaults(*form1);
    EXPECT_EQ(form1->windowState(), Qt::WindowNoState);
    // Centred on the primary screen (the frame, known only once shown, may shift it
    // by its own width).
    const QMargins frame(form1->geometry().left() - form1->frameGeometry().left(),
                         form1->geometry().top() - form1->frameGeometry().top(), 0, 0);
    const QPoint off = OffCentre(form1->frameGeometry());
    // Where the platform draws no frame both margins are 0, and the one pixel left over covers the
    // rounding in center().
    EXPECT_LE(std::abs(off.x()), frame.left() + 1);
    EXPECT_LE(std::abs(off.y()), frame.top() + 1);
    EXPECT_FALSE(QFileInfo::exists(SettingsPath())) << "reading must not create the file";
}

TEST_F(SettingsWindowTest, ExitWithSaveStatusOffKeepsOnlyProgramAndForeignSections) {
    writeSettings(kForeignSections +
                  QStringLiteral("[POSITION]\nLeft=10\nTop=20\nState=2\n"
                                 "[OPTION]\nBlankLetter=○\nAddtop=1\nSaveStatus=0\n"));
    Start();
    // Stored options apply to this session even with SaveStatus=0; that option matters only when
    // the exit writes.
    EXPECT_EQ(form1->Options.BlankLetter, QStringLiteral("○"));
    // Stops here when the exit is refused, since the checks below would then look at the file the
    // test itself wrote.
    ASSERT_TRUE(Exit());

    const QString text = SettingsText();
    EXPECT_FALSE(text.contains(QStringLiteral("[POSITION]"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("[OPTION]"))) << text.toStdString();
    // LOG is in the list because an exit that does not save leaves it alone. The saving exit
    // further down must remove it.
    for (const QString& kept : {QStringLiteral("; 手で書いたメモ"), QStringLiteral("[MyTool]"),
                                QStringLiteral("; 色の設定"), QStringLiteral("Color=赤"),
                                QStringLiteral("[LOG]"), QStringLiteral("Count=3")}) {
        EXPECT_TRUE(text.contains(kept)) << kept.toStdString() << "\n" << text.toStdString();
    }
    const platform::ProfileFile profile = StoredProfile();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // Name and Path together give back the full path of the running program, which is why Path
    // must end in a slash.
    EXPECT_EQ(profile.readString(QStringLiteral("PROGRAM"), QStringLiteral("Name"), {}),
              exe.fileName());
    EXPECT_EQ(profile.readString(QStringLiteral("PROGRAM"), QStringLiteral("Path"), {}),
              exe.absolutePath() + QLatin1Char('/'));
    EXPECT_EQ(profile.readString(QStringLiteral("PROGRAM"), QStringLiteral("Version"), {}),
              ui::VersionText());
    // Code page 932 on disk, CR LF breaks.
    const QByteArray bytes = ReadBytes(SettingsPath()).value_or(QByteArray());
    // The two bytes after the equals sign are the 赤 of kForeignSections as stored on disk. If the
    // file was missing, the empty array makes this check fail without an exception.
    EXPECT_TRUE(bytes.contains("Color=\x90\xd4\r\n")) << bytes.toStdString();

    Stop();
    // With the OPTION section gone, the ○ of the last session must not come back.
    Start();
    ExpectDefaults(*form1);
}

struct StateCase {
    const char* name;
    int state;  // 0 normal, 1 minimised, 2 maximised
};

// Names the case in test listings (instead of its bytes).
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes through WithParamInterface because SettingsTest already has ::testing::Test
// as a base; TestWithParam would bring in a second one.
class SettingsStateTest : public SettingsTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SettingsStateTest, ExitWithSaveStatusOnBringsPlacementStateAndOptionsBack) {
    const StateCase c = GetParam();
    writeSettings(kForeignSections);
    Start();
    form1->move(100, 80);
    form1->resize(600, 400);
    // Lets the move and the resize take effect before the frame is read.
    QApplication::processEvents();
    // Taken while the window is still normal. This is the frame the file must hold even when the
    // window is minimised or maximised at the exit.
    const QRect frame = form1->frameGeometry();
    if (c.state == 1) {
        form1->showMinimized();
    } else if (c.state == 2) {
        form1->showMaximized();
    }
    QApplication::processEvents();

    // A blank and Japanese characters in the name have to survive the way through the file's
    // encoding.
    const QString palindromes = home.file(QStringLiteral("回文 集.csv"));
    form1->Options.BlankLetter = QStringLiteral("○");
    form1->Options.ImeOn = false;
    form1->Options.FileName = palindromes;
    form1->Options.Addtop = true;
    form1->Options.AutoFill = false;
    form1->UpDown1->setValue(7);
    // From here on an exit asks first, so each Exit below needs a prepared answer.
    form1->Options.CloseQuery = true;
    form1->Options.SaveStatus = true;
    dialogs.setNextAnswer(Answer::Yes);  // the close question
    ASSERT_TRUE(Exit());

    const QString text = SettingsText();
    // The saving exit removes LOG, while the other tool's section stays.
    EXPECT_FALSE(text.contains(QStringLiteral("[LOG]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Color=赤"))) << text.toStdString();
    const platform::ProfileFile profile = StoredProfile();
    const QString pos = QStringLiteral("POSITION");
    // The fallback -9 is none of the values expected here, so a missing key shows up as a
    // mismatch.
    EXPECT_EQ(profile.readInteger(pos, QStringLiteral("Left"), -9), frame.left());
    EXPECT_EQ(profile.readInteger(pos, QStringLiteral("Top"), -9), frame.top());
    // Right is stored as left plus width, one more than QRect::right() gives: a frame at 100 that
    // is 600 wide has 700 in the file and 699 in Qt.
    EXPECT_EQ(profile.readInteger(pos, QStringLiteral("Right"), -9), frame.left() + frame.width());
    EXPECT_EQ(profile.readInteger(pos, QStringLiteral("Bottom"), -9), frame.top() + frame.height());
    EXPECT_EQ(profile.readInteger(pos, QStringLiteral("State"), -9), c.state);
    // ShowCmd runs one ahead of the state: 1 for normal, 2 for minimised and 3 for maximised.
    EXPECT_EQ(profile.readInteger(pos, QStringLiteral("ShowCmd"), -9), c.state + 1);
    EXPECT_EQ(profile.readInteger(pos, QStringLiteral("Flags"), -9), 0);
    EXPECT_EQ(profile.readInteger(pos, QStringLiteral("MaxX"), -9), -1);
    EXPECT_EQ(profile.readInteger(pos, QStringLiteral("MaxY"), -9), -1);

    // The second session knows only what the file tells it, so every value checked from here on
    // has made the full round trip.
    Stop();
    Start();
    const ui::Options& o = form1->Options;
    EXPECT_EQ(o.BlankLetter, QStringLiteral("○"));
    EXPECT_FALSE(o.ImeOn);
    EXPECT_EQ(o.FileName, palindromes);
    EXPECT_TRUE(o.Addtop);
    EXPECT_FALSE(o.AutoFill);
    EXPECT_EQ(form1->UpDown1->value(), 7);
    EXPECT_TRUE(o.CloseQuery);
    EXPECT_TRUE(o.SaveStatus);
    EXPECT_EQ(form1->ListBox1->parentWidget(), static_cast<QWidget*>(form1->GroupBox3));

    EXPECT_EQ(form1->isMinimized(), c.state == 1);
    EXPECT_EQ(form1->isMaximized(), c.state == 2);
    // Brings out the normal frame that lies behind a minimised or maximised window. It must be the
    // one measured before the first exit.
    form1->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(form1->frameGeometry(), frame);

    // A second round trip changes nothing.
    const std::optional<QByteArray> first = ReadBytes(SettingsPath());
    // CloseQuery came back switched on, so this exit asks again.
    dialogs.setNextAnswer(Answer::Yes);
    // The check above left the window normal. Without going back to the case's state, the second
    // exit would store another State and ShowCmd, and the files would differ.
    if (c.state == 1) {
        form1->showMinimized();
    } else if (c.state == 2) {
        form1->showMaximized();
    }
    QApplication::processEvents();
    ASSERT_TRUE(Exit());
    // Compares raw bytes, so section order, line breaks and comments must be stable from one exit
    // to the next.
    EXPECT_EQ(ReadBytes(SettingsPath()), first);
}

INSTANTIATE_TEST_SUITE_P(States, SettingsStateTest,
                         ::testing::Values(StateCase{"Normal", 0}, StateCase{"Minimised", 1},
                                           StateCase{"Maximised", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each case brings a check and not a fixed rectangle, because the designed size and the screen are
// known only at run time.
struct PlacementCase {
    const char* name;
    const char* position;  // the POSITION section's keys
    // What the frame must be, given the designed frame size.
    std::function<bool(const QRect& frame, const QSize& designed)> holds;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsPlacementTest : public SettingsTest,
                              public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SettingsPlacementTest, StoredPlaceIsTakenAsTheWindowsFrame) {
    // The first session measures the frame size the window has by design. Cases whose stored edges
    // give no usable size must come back to it.
    Start();
    const QSize designed = form1->frameGeometry().size();
    Stop();
    // Written between the two sessions, because the place is read when the window starts.
    writeSettings(QStringLiteral("[POSITION]\n") + QString::fromUtf8(GetParam().position));
    Start();
    // Holds for every case, the one with state=7 included: a state out of range must not minimise
    // or maximise the window.
    EXPECT_EQ(form1->windowState(), Qt::WindowNoState);
    const QRect frame = form1->frameGeometry();
    EXPECT_TRUE(GetParam().holds(frame, designed))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << "; designed " << designed.width() << "x" << designed.height();
}

// Takes the point as a distance from zero and allows three pixels each way, for rounding and for
// what the window's frame may shift.
bool Near(const QPoint& p) {
    return std::abs(p.x()) <= 3 && std::abs(p.y()) <= 3;
}

INSTANTIATE_TEST_SUITE_P(
    Places, SettingsPlacementTest,
    ::testing::Values(
        PlacementCase{"LeftTopOnlyKeepsDesignedSize", "Left=50\nTop=60\n",
                      [](const QRect& f, const QSize& d) {
                          // Neither Right nor Bottom is stored, so both the exact place and the
                          // designed size are demanded.
                          return f.topLeft() == QPoint(50, 60) && f.size() == d;
                      }},
        PlacementCase{"HexAndDollarNumbers", "Left=0x20\nTop=$10\nRight=0x220\nBottom=$1A0\n",
                      [](const QRect& f, const QSize&) { return f == QRect(32, 16, 512, 400); }},
        PlacementCase{"OffEveryScreenGoesToPrimary",
                      "Left=5000\nTop=5000\nRight=5600\nBottom=5400\n",
                      [](const QRect& f, const QSize&) {
                          // The stored size, 5600 - 5000 by 5400 - 5000, is kept; only the place
                          // changes, to the centre of the primary screen.
                          return f.size() == QSize(600, 400) && Near(OffCentre(f));
                      }},
        PlacementCase{"NegativeOffScreenGoesToPrimary",
                      "Left=-3000\nTop=-2000\nRight=-2400\nBottom=-1600\n",
                      [](const QRect& f, const QSize&) {
                          return f.size() == QSize(600, 400) && Near(OffCentre(f));
                      }},
        PlacementCase{"PartlyOffScreenIsMovedOn", "Left=-100\nTop=-50\nRight=500\nBottom=350\n",
                      [](const QRect& f, const QSize&) {
                          // Meets the screen in part, so it is pushed to the nearest corner and
                          // not centred. The size stays 500 + 100 by 350 + 50.
                          return f.size() == QSize(600, 400) && Near(f.topLeft());
                      }},
        // Hostile values: never larger than the screen, never off it.
        PlacementCase{
            "FarEdgesGiveTheScreen", "Left=0\nTop=0\nRight=2147483647\nBottom=2147483647\n",
            [](const QRect& f, const QSize&) {
                const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
                // Only containment is asked for, since the exact size depends on the screen the
                // test runs on.
                return screen.contains(f);
            }},
        PlacementCase{"FarNearEdgesGiveTheScreen",
                      "Left=-2147483648\nTop=-2147483648\nRight=-2147482000\nBottom=-2147483000\n",
                      [](const QRect& f, const QSize&) {
                          const QRect screen =
                              QGuiApplication::primaryScreen()->availableGeometry();
                          // All four values lie beyond the lowest edge that ReadPlacement allows
                          // and collapse onto it. The rectangle has no area left, and the window
                          // must still end up on the screen.
                          return screen.contains(f);
                      }},
        PlacementCase{"NoAreaKeepsDesignedSize", "Left=40\nTop=30\nRight=40\nBottom=10\n",
                      [](const QRect& f, const QSize& d) {
                          // Right equals Left, and Bottom lies above Top. The place is still
                          // taken, but the size comes from the design, as a window of no size
                          // could not be used.
                          return f.topLeft() == QPoint(40, 30) && f.size() == d;
                      }},
        PlacementCase{"StateOutOfRangeIsNormal", "Left=40\nTop=30\nstate=7\n",
                      [](const QRect& f, const QSize&) { return f.topLeft() == QPoint(40, 30); }},
        PlacementCase{"NotANumberCountsAsMissing", "Left=abc\nTop=30\nstate=x\n",
                      [](const QRect& f, const QSize&) {
                          // The two directions are independent: the unreadable Left leaves the
                          // window centred across, while Top=30 is taken.
                          return f.top() == 30 && std::abs(OffCentre(f).x()) <= 3;
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// The placement tests have a type of the same name. Both stand in unnamed namespaces, so they do
// not clash when linked into one program.
struct LengthCase {
    const char* stored;
    int spinner;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << "RandomLength=" << c.stored;
}

class SettingsRandomLengthTest : public SettingsTest,
                                 public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SettingsRandomLengthTest, StoredLengthIsClampedIntoTheSpinnersRange) {
    writeSettings(QStringLiteral("[OPTION]\nRandomLength=") + QString::fromUtf8(GetParam().stored) +
                  QLatin1Char('\n'));
    Start();
    EXPECT_EQ(form1->UpDown1->value(), GetParam().spinner);
    // The button follows the length: it is disabled at 0 and enabled from 1 on.
    EXPECT_EQ(form1->Button5->isEnabled(), GetParam().spinner >= 1);
}

// Text that is no number gives 0 here, because that is the program's own default. 42 goes to the
// upper bound 9 and -3 to the lower bound 0.
INSTANTIATE_TEST_SUITE_P(Lengths, SettingsRandomLengthTest,
                         ::testing::Values(LengthCase{"5", 5}, LengthCase{"-3", 0},
                                           LengthCase{"42", 9}, LengthCase{"0x9", 9},
                                           LengthCase{"many", 0}, LengthCase{"", 0}));

// One key that cannot be read costs that key alone: every other setting is read, the
// key gets its default, the user is told once which key it was, and the exit writes a
// clean file that keeps the other tool's section and the comments.
TEST_F(SettingsWindowTest, AnUnreadableKeyCostsOnlyThatKey) {
    const QString stored = home.file(QStringLiteral("回文/B.csv"));
    struct Case {
        const char* name;
        const char* key;
        // Kept as bytes, because some of these lines are not valid text in the file's encoding.
        // The UTF-16 line gives its length, 12 bytes for the key and its equals sign plus 4 for
        // the value, since the constructor would otherwise stop at the first zero byte.
        QByteArray line;  // the key's line as it stands in the file
    } const cases[] = {
        {"a byte that no encoding reads", "FileName", "FileName=/tmp/\x82\xa0\xff.csv"},
        {"an encoding the program does not know (UTF-16)", "BlankLetter",
         QByteArray("BlankLetter=\x4b\x30\x00\x00", 16)},
        {"a value that is no number", "Addtop", "Addtop=\x82\xcd\x82\xa2"},  // はい
        {"a number that is too large", "ImeOn", "ImeOn=99999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        // Starts from a healthy file and then swaps one line, so anything else that fails to load
        // is a fault of the reading and not of the file.
        QByteArray file =
            platform::EncodeCp932(QStringLiteral("; 手で書いたメモ\r\n[MyTool]\r\nColor=赤\r\n"
                                                 "[OPTION]\r\nBlankLetter=○\r\nImeOn=0\r\n"
                                                 "FileName=%1\r\nAddtop=1\r\nSaveStatus=1\r\n")
                                      .arg(stored),
                                  &ok);
        ASSERT_TRUE(ok);
        // Splitting at the line feed leaves the carriage return at the end of each piece, which is
        // why the swapped line gets one of its own below.
        QList<QByteArray> lines = file.split('\n');
        for (QByteArray& line : lines) {
            // The equals sign belongs to the comparison, so only the key's own line is replaced.
            if (line.startsWith(QByteArray(c.key) + '=')) {
                line = c.line + '\r';
            }
        }
        file = lines.join('\n');
        QDir().mkpath(QFileInfo(SettingsPath()).absolutePath());
        WriteFile(SettingsPath(), file);

        Start();
        // The dialogs are counted only after the session has started too, so a message from either
        // step is included.
        program->startSession();
        const QString key = QString::fromLatin1(c.key);
        const ui::Options defaults;
        const ui::Options& o = form1->Options;
        // Only the damaged key may show its default. For BlankLetter, ImeOn and Addtop the stored
        // values differ from the defaults, so the two outcomes cannot be confused.
        EXPECT_EQ(o.BlankLetter, key == "BlankLetter" ? defaults.BlankLetter : QStringLiteral("○"));
        EXPECT_EQ(o.ImeOn, key == "ImeOn" ? defaults.ImeOn : false);
        EXPECT_EQ(o.FileName, key == "FileName" ? ui::Options::DefaultFileName() : stored);
        EXPECT_EQ(o.Addtop, key == "Addtop" ? defaults.Addtop : true);
        EXPECT_TRUE(o.SaveStatus);
        // Told once, with the key's name and the file's.
        ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.texts().join(u'|').toStdString();
        EXPECT_TRUE(dialogs.wasShown(QStringLiteral("[OPTION] ") + key));
        EXPECT_TRUE(dialogs.wasShown(SettingsPath()));

        // Drops the message about the key, so that the check after the exit sees only what the
        // exit itself shows.
        dialogs.clear();
        ASSERT_TRUE(Exit());
        EXPECT_FALSE(dialogs.wasShown(kQuitQuestion));
        // Reading succeeds only if the whole file can be decoded, so the damaged bytes must be
        // gone from it.
        const platform::ReadResult written = platform::ReadTextFile(SettingsPath());
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        for (const QString& kept : {QStringLiteral("; 手で書いたメモ"), QStringLiteral("[MyTool]"),
                                    QStringLiteral("Color=赤")}) {
            EXPECT_TRUE(written.text.contains(kept)) << written.text.toStdString();
        }
        // The UTF-16 case brought zero bytes into the file; none may be carried over into the new
        // one.
        EXPECT_FALSE(written.text.contains(QChar(0))) << written.text.toStdString();

        // The next start reads everything and says nothing.
        Stop();
        dialogs.clear();
        Start();
        program->startSession();
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join(u'|').toStdString();
        // The exit wrote the value in use. Where Addtop itself was unreadable that was its
        // default, off; in the other cases the stored 1 comes back.
        EXPECT_EQ(form1->Options.Addtop, key != "Addtop");
        ASSERT_TRUE(Exit());
        Stop();
        dialogs.clear();
        // Ends the case without a file, so the next one starts from nothing but what it writes
        // itself.
        QFile::remove(SettingsPath());
    }
}

TEST_F(SettingsWindowTest, StoredTextsAreTakenAsTheyStand) {
    // A name made of blanks only counts as no name, so the default file name is expected below.
    writeSettings(QStringLiteral("[option]\nblankletter=○△□\nFILENAME=   \n"));
    Start();
    EXPECT_EQ(form1->Options.BlankLetter, QStringLiteral("○△□"));
    EXPECT_EQ(form1->Options.FileName, ui::Options::DefaultFileName());
    Stop();

    writeSettings(QStringLiteral("[OPTION]\nBlankLetter=\nFileName= 回文.csv\n"));
    Start();
    // An empty BlankLetter is a value of its own and must not be replaced by the default, unlike
    // the blank file name above.
    EXPECT_EQ(form1->Options.BlankLetter, QString());
    EXPECT_EQ(form1->Options.FileName, QStringLiteral("回文.csv"));
}

TEST_F(SettingsWindowTest, CloseQueryNoLeavesFileAndEditorAlone) {
    writeSettings(kForeignSections + QStringLiteral("[OPTION]\nCloseQuery=1\nSaveStatus=1\n"));
    const std::optional<QByteArray> before = ReadBytes(SettingsPath());
    // The bytes alone would not reveal a rewrite with the same content; the time of the last
    // change does.
    const QDateTime stamp = QFileInfo(SettingsPath()).lastModified();
    Start();
    TypeIntoEditor(QStringLiteral("書きかけ"));
    ASSERT_TRUE(form4->isModified());
    // Clears what the start and the typing may have shown, so the count below covers the exit
    // alone.
    dialogs.clear();

    dialogs.setNextAnswer(Answer::No);
    EXPECT_FALSE(Exit());

    // Exactly one dialog means that the close question comes first: after a No, the unsaved text
    // in the editor is not asked about.
    ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.texts().join(u'|').toStdString();
    const auto& asked = dialogs.shown().front();
    EXPECT_EQ(asked.text, kCloseQuestion);
    EXPECT_EQ(asked.caption, ui::ProductName());
    EXPECT_EQ(asked.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(asked.icon, ui::Icon::Question);
    EXPECT_TRUE(form1->isVisible());
    EXPECT_TRUE(form4->isVisible());
    EXPECT_TRUE(form4->isModified());
    EXPECT_EQ(form4->text(), QStringLiteral("書きかけ"));
    EXPECT_EQ(ReadBytes(SettingsPath()), before);
    EXPECT_EQ(QFileInfo(SettingsPath()).lastModified(), stamp);
}

TEST_F(SettingsWindowTest, FailedEditorSaveStopsTheExitBeforeAnythingIsWritten) {
    // The palindrome file lies under a plain file, so saving it must fail.
    WriteFile(home.file(QStringLiteral("plain")), "x");
    Start();
    // The path uses the plain file as if it were a folder, and no folder can be created under that
    // name.
    form1->Options.FileName = home.file(QStringLiteral("plain/回文.csv"));
    form1->Options.SaveStatus = true;
    TypeIntoEditor(QStringLiteral("消えては困る"));
    dialogs.clear();

    dialogs.setNextAnswer(Answer::Yes);  // save the editor's text
    EXPECT_FALSE(Exit());
    EXPECT_TRUE(form1->isVisible());
    EXPECT_TRUE(form4->isModified());
    // The editor's text is saved before the settings. When that fails, the exit must stop there,
    // although SaveStatus is on and the settings could have been written.
    EXPECT_FALSE(QFileInfo::exists(SettingsPath()));
    EXPECT_FALSE(dialogs.texts().contains(kQuitQuestion));
}

struct BlockCase {
    const char* name;
    // Puts something in the way of the settings file; returns what must survive.
    std::function<void(const QString& path)> block;
    // Set where the path itself is writable and the write has to break off partway because of a
    // limit on the file's size.
    bool limitFileSize;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

// The inner folder keeps the one at the settings path from being empty, so it cannot simply be
// removed or replaced by a file. A failed ASSERT leaves only this helper, not the test that called
// it.
void PutFolder(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
}

// The real folder has to go first, contents included, because a file cannot take a name that a
// folder still holds.
void PutFileAsFolder(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    QDir(folder).removeRecursively();
    WriteFile(folder, "not a folder");
}

// Needs no path, as writeSettings knows where the file belongs. It leaves a complete older file
// that a broken write must not damage.
void KeepOldFile(const QString&) {
    SettingsTest::writeSettings(kForeignSections +
                                QStringLiteral("[OPTION]\nSaveStatus=1\nAddtop=1\n"));
}

class SettingsBlockedTest : public SettingsTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(SettingsBlockedTest, UnwritableSettingsAskWhetherToQuitAndLoseNothing) {
    const BlockCase c = GetParam();
    const QString path = SettingsPath();
    c.block(path);
    const bool wasFolder = QFileInfo(path).isDir();
    const QString folder = QFileInfo(path).absolutePath();
    // Taken after the obstacle is in place. What ReadBytes gives for the path and its folder, an
    // empty result included, must be the same after every exit attempt.
    const std::optional<QByteArray> fileBefore = ReadBytes(path);
    const std::optional<QByteArray> folderBefore = ReadBytes(folder);
    Start();
    // Changes the options in memory, so the exit has something to save that is not in the file
    // yet.
    form1->Options.SaveStatus = true;
    form1->Options.BlankLetter = QStringLiteral("○");
    const ui::Options options = form1->Options;

    // Runs twice, because a refused exit must leave the program able to try again and to ask again
    // in the same way.
    for (int round = 0; round < 2; ++round) {
        dialogs.clear();
        dialogs.setNextAnswer(Answer::No);  // do not quit without the settings
        bool closed = false;
        {
            // Lives in its own block, so the limit covers only Exit and is lifted before the
            // checks that follow.
            std::optional<FileSizeLimit> limit;  // a few bytes at the most
            if (c.limitFileSize) {
                limit.emplace(16);
                // Without a working limit the write would succeed and the case would prove
                // nothing.
                ASSERT_TRUE(limit->active());
            }
            closed = Exit();
        }
        EXPECT_FALSE(closed);
        EXPECT_TRUE(form1->isVisible());
        // The order matters: first the error saying what failed, then the question whether to quit
        // all the same.
        ASSERT_EQ(dialogs.shown().size(), 2u) << dialogs.texts().join(u'|').toStdString();
        const auto& error = dialogs.shown().at(0);
        EXPECT_EQ(error.kind, ScriptedDialogs::Shown::Error);
        // Either name will do, since the obstacle is the file itself in one case and its folder in
        // another.
        EXPECT_TRUE(error.text.contains(path) || error.text.contains(folder))
            << error.text.toStdString();
        const auto& question = dialogs.shown().at(1);
        EXPECT_EQ(question.text, kQuitQuestion);
        EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(question.icon, ui::Icon::Question);
        EXPECT_EQ(question.caption, ui::ProductName());

        // Nothing lost: the options in memory, and whatever stood at the path.
        EXPECT_EQ(form1->Options.BlankLetter, options.BlankLetter);
        EXPECT_TRUE(form1->Options.SaveStatus);
        // A write that breaks off may not leave a shortened file: the old content must still be
        // there in full.
        EXPECT_EQ(ReadBytes(path), fileBefore);
        EXPECT_EQ(ReadBytes(folder), folderBefore);
        EXPECT_EQ(QFileInfo(path).isDir(), wasFolder);
    }

    dialogs.clear();
    // This time the user agrees to lose the settings, so the same failure must end in a closed
    // program.
    dialogs.setNextAnswer(Answer::Yes);
    bool closed = false;
    {
        std::optional<FileSizeLimit> limit;
        if (c.limitFileSize) {
            limit.emplace(16);
            ASSERT_TRUE(limit->active());
        }
        closed = Exit();
    }
    EXPECT_TRUE(closed);
    // The error and the question appear again, even though both were answered in the earlier
    // rounds.
    EXPECT_EQ(dialogs.texts().size(), 2);
    // Quitting without saving must not touch what stood at the path either.
    EXPECT_EQ(ReadBytes(path), fileBefore);
}

INSTANTIATE_TEST_SUITE_P(Blocks, SettingsBlockedTest,
                         ::testing::Values(BlockCase{"FolderInPlaceOfTheFile", &PutFolder, false},
                                           BlockCase{"FileInPlaceOfTheFolder", &PutFileAsFolder,
                                                     false},
                                           BlockCase{"WriteBreaksOff", &KeepOldFile, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace miramo::test
