// One wording for each reason and each encoding. The boxes and status messages
// that give a reason (a file that cannot be read or written, a folder in the way,
// a character an encoding cannot hold) are walked through the program's windows as
// a user meets them, with the dialogs scripted and real files in a temporary folder.
// Every box that gives a cause gives it in the reason table's words, whichever
// window and whichever file it comes from, and an encoding is named only as the
// table names it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest/QTest>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "errorreason.h"
#include "file_fixture.h"
#include "launcher.h"
#include "partsforms.h"
#include "paths.h"
#include "program.h"
#include "scripted_dialogs.h"
#include "shellcommands.h"
#include "temp_home.h"
#include "test_strings.h"
#include "tform1.h"
#include "tform4.h"

namespace miramo::test {
namespace {

using platform::EncodingName;
using platform::SystemErrorReason;
using platform::TextEncoding;

// The program's windows over a case's folder: the settings and the launcher folders
// live in it too, and every folder on the way lets the user "nobody" in.
struct World {
    FileFolder folder;
    ScopedEnv config{"XDG_CONFIG_HOME", folder.path(QStringLiteral("config"))};
    ScopedEnv data{"XDG_DATA_HOME", folder.path(QStringLiteral("share"))};
    ScriptedDialogs dialogs;
    std::unique_ptr<ui::Program> program;
    QStringList statusMessages;

    World() {
        Chmod(folder.root(), 0755);
        program = std::make_unique<ui::Program>();
        QStatusBar* bar = program->form1().statusBar();
        QObject::connect(bar, &QStatusBar::messageChanged, bar, [this](const QString& text) {
            if (!text.isEmpty()) {
                statusMessages << text;
            }
        });
    }
    ~World() {
        program->form4().Memo1->document()->setModified(false);
        program->form2().Memo1->document()->setModified(false);
        program.reset();
        QApplication::processEvents();
    }

    ui::TForm1& form1() const { return program->form1(); }
    ui::TForm4& editor() const { return program->form4(); }
    // Returns the path of name in the case's folder.
    QString path(const QString& name) const { return folder.path(name); }
    // Makes the folder (and those above it inside the case's folder) with mode 755.
    QString makeFolder(const QString& name) const {
        const QString made = path(name);
        QDir().mkpath(made);
        for (QString at = made; at != folder.root(); at = QFileInfo(at).absolutePath()) {
            Chmod(at, 0755);
        }
        return made;
    }
    // Points the program at the palindrome file name.
    QString usePalindromeFile(const QString& name) const {
        makeFolder(QFileInfo(name).path());
        form1().Options.FileName = path(name);
        return form1().Options.FileName;
    }
    // Opens the editor from the main menu, as the user does.
    void openEditor() const {
        form1().Logfile1->trigger();
        QApplication::processEvents();
    }
    // Opens the editor and adds a line to its text.
    void editSomething(const QString& line) const {
        openEditor();
        editor().Memo1->moveCursor(QTextCursor::End);
        editor().Memo1->insertPlainText(line);
    }
    // Saves a tomato parts list holding list through 名前を付けて保存 into name.
    void savePartsAs(const QString& list, const QString& name) {
        ui::TForm2& parts = program->form2();
        parts.setList(list);
        dialogs.setNextFileName(path(name));
        dialogs.setNextAnswer(ui::Answer::No);  // should it ask about the encoding: no
        parts.SaveAs1Click();
    }
    // Returns every text shown: boxes, file dialogs' titles, status messages.
    QStringList shown() const { return dialogs.texts() + statusMessages; }
};

// One place where the program gives a reason: the files laid out (arrange), what
// the user does there (act), and the wordings (of the reason table) that what it
// shows must hold.
struct Walk {
    const char* name;
    bool withoutRootRights;  // act as a user to whom permission bits apply
    std::function<void(World&)> arrange;
    std::function<void(World&)> act;
    std::function<QStringList()> wordings;
};

void Nothing(World&) {}

QStringList Reason(int errnum) {
    return {SystemErrorReason(errnum)};
}

// clang-format off
const Walk kWalks[] = {
    // A file or folder that is not there.
    {"HelpFileMissing", false, Nothing,
     [](World& w) { ui::OpenHelpFile(&w.form1(), w.path(QStringLiteral("ない/miramo.html"))); },
     [] { return Reason(ENOENT); }},
    {"EditorSaveIntoMissingFolder", false,
     [](World& w) {
         w.usePalindromeFile(QStringLiteral("記録/回文.csv"));
         w.editSomething(QStringLiteral("たけた"));
         QDir(w.path(QStringLiteral("記録"))).removeRecursively();
     },
     [](World& w) { w.editor().Save1->trigger(); },
     [] { return Reason(ENOENT); }},
    {"PartsSaveIntoMissingFolder", false, Nothing,
     [](World& w) { w.savePartsAs(QStringLiteral("とまと\n"), QStringLiteral("ない/部品.txt")); },
     [] { return Reason(ENOENT); }},
    // Permission.
    {"EditorReadsAFileItMayNotRead", true,
     [](World& w) {
         const QString file = w.usePalindromeFile(QStringLiteral("記録/回文.csv"));
         WriteFile(file, "2024/3/1,09:05,abc,\r\n");
         Chmod(file, 0);
     },
     [](World& w) { w.openEditor(); },
     [] { return Reason(EACCES); }},
    {"EditorSaveIntoReadOnlyFolder", true,
     [](World& w) {
         w.usePalindromeFile(QStringLiteral("記録/回文.csv"));
         w.editSomething(QStringLiteral("たけた"));
         Chmod(w.path(QStringLiteral("記録")), 0555);
     },
     [](World& w) { w.editor().Save1->trigger(); },
     [] { return Reason(EACCES); }},
    {"PartsSaveIntoReadOnlyFolder", true,
     [](World& w) { Chmod(w.makeFolder(QStringLiteral("部品")), 0555); },
     [](World& w) { w.savePartsAs(QStringLiteral("とまと\n"), QStringLiteral("部品/一覧.txt")); },
     [] { return Reason(EACCES); }},
    {"LauncherIntoReadOnlyFolder", true,
     [](World& w) { Chmod(w.makeFolder(QStringLiteral("share/applications")), 0555); },
     [](World& w) {
         w.dialogs.setNextAnswer(ui::Answer::Yes);  // 確認: write the launcher
         w.form1().Menu1->trigger();
     },
     [] { return Reason(EACCES); }},
    {"SettingsAtExitIntoReadOnlyFolder", true,
     [](World& w) {
         const QString folder = QFileInfo(platform::SettingsFilePath()).path();
         Chmod(w.makeFolder(QDir(w.folder.root()).relativeFilePath(folder)), 0555);
         w.form1().Options.SaveStatus = true;
         w.program->show();
     },
     [](World& w) {
         w.dialogs.setNextAnswer(ui::Answer::No);  // do not quit without the settings
         w.form1().close();
     },
     [] { return Reason(EACCES); }},
    // A folder where a file should be.
    {"EditorReadsAFolder", false,
     [](World& w) { w.makeFolder(QStringLiteral("記録/回文.csv")); },
     [](World& w) {
         w.usePalindromeFile(QStringLiteral("記録/回文.csv"));
         w.openEditor();
     },
     [] { return Reason(EISDIR); }},
    {"PartsSaveOverAFolder", false,
     [](World& w) { w.makeFolder(QStringLiteral("部品/一覧.txt")); },
     [](World& w) { w.savePartsAs(QStringLiteral("とまと\n"), QStringLiteral("部品/一覧.txt")); },
     [] { return Reason(EISDIR); }},
    // Encodings.
    {"EditorSavesACharacterShiftJisCannotHold", false,
     [](World& w) {
         w.usePalindromeFile(QStringLiteral("記録/回文.csv"));
         w.editSomething(QStringLiteral("café"));
     },
     [](World& w) {
         w.dialogs.setNextAnswer(ui::Answer::No);  // not in UTF-8
         w.editor().Save1->trigger();
     },
     [] { return QStringList{EncodingName(TextEncoding::Cp932), EncodingName(TextEncoding::Utf8Bom)}; }},
    {"PartsSaveACharacterShiftJisCannotHold", false, Nothing,
     [](World& w) { w.savePartsAs(QStringLiteral("café\n"), QStringLiteral("一覧.txt")); },
     [] { return QStringList{EncodingName(TextEncoding::Cp932), EncodingName(TextEncoding::Utf8Bom)}; }},
    {"EditorReadsBytesOfNoEncoding", false,
     [](World& w) { WriteFile(w.usePalindromeFile(QStringLiteral("記録/回文.csv")), "abc\x82"); },
     [](World& w) { w.openEditor(); },
     [] { return QStringList{EncodingName(TextEncoding::Cp932), EncodingName(TextEncoding::Utf8)}; }},
    {"EditorReadsBrokenUtf8WithAByteOrderMark", false,
     [](World& w) {
         WriteFile(w.usePalindromeFile(QStringLiteral("記録/回文.csv")), "\xEF\xBB\xBF" "a\xFF");
     },
     [](World& w) { w.openEditor(); },
     [] { return QStringList{EncodingName(TextEncoding::Utf8Bom)}; }},
};
// clang-format on

// Returns text without the table's names of the encodings (the longest first).
QString WithoutEncodingNames(QString text) {
    for (const TextEncoding encoding :
         {TextEncoding::Utf8Bom, TextEncoding::Cp932, TextEncoding::Utf8}) {
        text.remove(EncodingName(encoding));
    }
    return text;
}

// Names the walk in test output.
void PrintTo(const Walk& walk, std::ostream* out) {
    *out << walk.name;
}

class WordingTest : public ::testing::TestWithParam<Walk> {
protected:
    void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }
};

TEST_P(WordingTest, EveryReasonAndEncodingReadsAsTheTableHasIt) {
    const Walk& walk = GetParam();
    World world;
    walk.arrange(world);
    world.dialogs.clear();
    world.statusMessages.clear();
    {
        std::optional<EffectiveNobody> nobody;
        if (walk.withoutRootRights) {
            nobody.emplace();
            if (!nobody->ok()) {
                GTEST_SKIP() << nobody->problem().toStdString();
            }
        }
        walk.act(world);
    }
    Chmod(world.folder.root(), 0755);
    const QStringList shown = world.shown();
    const QString all = shown.join(QStringLiteral(" | "));
    ASSERT_FALSE(shown.isEmpty()) << "nothing was shown";

    // The cause, in the table's words.
    for (const QString& wording : walk.wordings()) {
        EXPECT_TRUE(all.contains(wording)) << "shown: " << all.toStdString()
                                           << "\nexpected the wording: " << wording.toStdString();
    }
    // No other name of an encoding, and no reason in the C library's words.
    static const QRegularExpression otherEncoding(
        QStringLiteral("shift|シフト|コードページ|932|31j|utf|bom|sjis"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression path(QStringLiteral("/[^\\s「」]+"));
    static const QRegularExpression byte(QStringLiteral("0x[0-9A-Fa-f]+"));
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    for (const QString& text : shown) {
        QString rest = WithoutEncodingNames(text);
        rest.remove(path).remove(byte);
        EXPECT_FALSE(otherEncoding.match(rest).hasMatch()) << text.toStdString();
        EXPECT_FALSE(latinWord.match(rest).hasMatch()) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(wording, WordingTest, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<Walk>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace miramo::test
