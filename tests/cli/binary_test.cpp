// The real miramo-cli program, started as a process.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <QStringEncoder>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "engine.h"
#include "small_dictionary.h"
#include "test_dictionary.h"
#include "textsource.h"

namespace {

// Runs the built program through the shell and checks what shows only in a real process: its exit
// status, the bytes of both output streams, its conduct in a pipe, under a memory limit and before
// special files. RunProgram carries most tests: it saves the input to a file, sends all three
// streams through a scratch folder and returns a ProcessResult. Where standard input must be a
// pipe or a folder, a test writes its own command line and calls Shell, then reads the output with
// ReadFile. Arguments and redirected paths go through ShellQuoted on the way.
struct ProcessResult {
    // Stays -1 when the shell did not end by exiting; a real exit status lies between 0 and 255,
    // so the two cannot be confused.
    int status = -1;
    std::string out;
    std::string err;
};

// Reads in binary so that CR LF and code page 932 bytes arrive unchanged. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream all;
    all << file.rdbuf();
    return all.str();
}

std::string ShellQuoted(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quoted part is closed, an
            // escaped quote is added and a new part is opened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Runs miramo-cli with args, feeding input on its standard input; environment (such as
// "timeout 20 env NAME=value") goes before the program.
ProcessResult RunProgram(const std::vector<std::string>& args, const std::string& input = "",
                         const std::string& environment = "") {
    // The process id keeps test programs that run side by side apart. Runs within one process
    // share the folder one after another, so RunProgram must not be called from two threads at
    // once.
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("miramo-cli-run-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it.
    std::ofstream(dir / "in", std::ios::binary) << input;
    // The environment is left unquoted on purpose: the shell must split it into words, or run it
    // as a command of its own, as with "ulimit -v 150000;". Values in it must therefore hold no
    // spaces or shell characters.
    std::string command = environment + " " + ShellQuoted(MIRAMO_CLI_PATH);
    for (const std::string& arg : args) {
        command += " " + ShellQuoted(arg);
    }
    command += " <" + ShellQuoted((dir / "in").string()) + " >" +
               ShellQuoted((dir / "out").string()) + " 2>" + ShellQuoted((dir / "err").string());
    const int raw = std::system(command.c_str());
    ProcessResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(dir / "out");
    result.err = ReadFile(dir / "err");
    std::filesystem::remove_all(dir);
    return result;
}

TEST(MiramoCliProgram, ListsBothKindsOfParts) {
    const struct {
        const char* kind;
        long lines;
    } cases[] = {{"tomato", 11116}, {"kesasake", 18396}};
    for (const auto& c : cases) {
        const ProcessResult r = RunProgram({"parts", c.kind});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), c.lines) << c.kind;
        EXPECT_EQ(r.err, "");
    }
}

TEST(MiramoCliProgram, SavesPartsAsQtEncodesThemInCodePage932) {
    const ProcessResult r = RunProgram({"parts", "kesasake", "--cp932"});
    ASSERT_EQ(r.status, 0);
    std::vector<miramo::engine::Text> parts;
    miramo::engine::MakeParts(miramo::engine::PartsKind::Kesasake, parts, {}, {});
    QString all;
    for (const miramo::engine::Text& part : parts) {
        all += QString::fromStdU16String(part) + QStringLiteral("\r\n");
    }
    // Builds the expected bytes with Qt's own encoder from the parts made in this process. The
    // declared type QByteArray makes the lazy result of encode convert here, so hasError
    // afterwards speaks of the whole text.
    QStringEncoder encoder("windows-31j");
    const QByteArray expected = encoder.encode(all);
    ASSERT_FALSE(encoder.hasError());
    // Compared inside EXPECT_TRUE, so a mismatch does not print both whole lists.
    EXPECT_TRUE(r.out == expected.toStdString());
    EXPECT_EQ(r.out.substr(0, 12), "\x82\xA0\x82\xA0\x81\x40\x82\xA0\x82\xA0\r\n");
}

TEST(MiramoCliProgram, ReadsLinesFromStandardInput) {
    // The last line has no line end and is still answered. き or ぎ with ゃ or や gives four variants,
    // while よるよ has only itself; an empty line closes each list.
    const ProcessResult r = RunProgram({"variants"}, "きゃ\nよるよ");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "きゃ\nきや\nぎゃ\nぎや\n\nよるよ\n\n");
}

TEST(MiramoCliProgram, RefusesBadInputWithOneLineAndStatusTwo) {
    const struct {
        std::vector<std::string> args;
        std::string input;
    } cases[] = {
        {{"variants"}, "\xFF\n"},
        {{"check", "\xF0\x9F\x98\x80"}, ""},
        {{"fill", "たけ"}, ""},
        {{"frobnicate"}, ""},
    };
    for (const auto& c : cases) {
        const ProcessResult r = RunProgram(c.args, c.input);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix.
        EXPECT_EQ(r.err.rfind("miramo-cli: ", 0), 0u) << r.err;
    }
}

// Runs a shell command line and returns its exit status.
int Shell(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(MiramoCliProgram, AFolderAsStandardInputIsItsOwnError) {
    const std::string err = testing::TempDir() + "/miramo-cli-folder-err";
    // Opening a folder for reading succeeds in the shell; it is the program's first read that
    // fails, so the message has to come from the program.
    EXPECT_EQ(Shell(ShellQuoted(MIRAMO_CLI_PATH) + " check </ 2>" + ShellQuoted(err)), 5);
    EXPECT_EQ(ReadFile(err), "miramo-cli: 標準入力を読めません: ファイルではなくフォルダーです\n");
    std::filesystem::remove(err);
}

TEST(MiramoCliProgram, EndlessInputIsAnsweredAsItComes) {
    // Without reading everything first, the answers of an endless stream arrive, and the
    // program ends when its reader stops listening.
    const std::string out = testing::TempDir() + "/miramo-cli-endless-out";
    // The 0 is the status of head, since a pipeline takes the status of its last command.
    EXPECT_EQ(Shell("yes たけた | " + ShellQuoted(MIRAMO_CLI_PATH) + " check | head -n 3 >" +
                    ShellQuoted(out)),
              0);
    EXPECT_EQ(ReadFile(out), "ok\nok\nok\n");
    std::filesystem::remove(out);
}

TEST(MiramoCliProgram, EachLineIsAnsweredBeforeTheNextIsWaitedFor) {
    // The writer sends one line and then holds the pipe open: the answer, its list
    // ended, must be out before the program waits for more, for it is ended while it
    // waits.
    const std::string out = testing::TempDir() + "/miramo-cli-waiting-out";
    // The bound is generous: on a loaded machine the program may take a while to start.
    EXPECT_EQ(Shell("(printf 'かば\\n'; sleep 5) | timeout 3 " + ShellQuoted(MIRAMO_CLI_PATH) +
                    " variants >" + ShellQuoted(out)),
              124);
    // Status 124 means that timeout stopped the program after 3 seconds, while the writer still
    // slept. The six variants (か or が, then は, ば or ぱ) must have been written before that, not at
    // exit.
    EXPECT_EQ(ReadFile(out), "かは\nかば\nかぱ\nがは\nがば\nがぱ\n\n");
    std::filesystem::remove(out);
}

TEST(MiramoCliProgram, MemoryThatRunsOutIsSaidSoWithItsOwnStatus) {
    // A line of 16 MiB in 150 MB of address space: the memory runs out, which is not an
    // output that could not be written.
    std::string line;
    // Each round adds nine bytes, three letters of three bytes, and the loop stops while the line
    // is still under the limit. Otherwise the line would be refused as too long before memory ran
    // out.
    while (line.size() + 9 < miramo::cli::kMaxLineBytes) {
        line += "たけ＿";
    }
    const ProcessResult r =
        RunProgram({"variants", "--top", "1"}, line + "\n", "ulimit -v 150000;");
    EXPECT_EQ(r.status, miramo::cli::kExitNoMemory);
    EXPECT_EQ(r.err, "miramo-cli: メモリーが足りません\n");
}

TEST(MiramoCliProgram, CheckSaysWhetherAnyPhraseIsInvalid) {
    EXPECT_EQ(RunProgram({"check", "たけやぶやけた"}).status, 0);
    // One invalid phrase is enough for status 1, and the valid one beside it still gets its
    // answer.
    const ProcessResult r = RunProgram({"check", "たけ", "んか"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ok\ninvalid\t「ん」は先頭に置けません（1文字目）\n");
}

TEST(MiramoCliProgram, HelpExitsWithStatusZero) {
    const ProcessResult r = RunProgram({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, miramo::cli::HelpText());
}

}  // namespace

namespace {

TEST(MiramoCliProgram, AHostileDictionaryFileOrListIsRefusedAtOnceNotWaitedOn) {
    // Each run is given 20 seconds: a hang shows as the status of timeout (124).
    const miramo::test::TestDictionary small(miramo::reading::test::SmallWords());
    const miramo::test::TestFolder fifoWords;
    miramo::test::WriteBytes(fifoWords.path() / "matrix.bin", miramo::test::MatrixBytes({}));
    // Opening a FIFO that has no writer blocks a plain reader, which is the hang looked for.
    // Creating it is asserted because without it the case would only try an absent file.
    ASSERT_EQ(::mkfifo((fifoWords.path() / "sys.dic").c_str(), 0600), 0);
    const std::string fifo = (fifoWords.path() / "edict").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const miramo::test::TestDictionary zeroRc(miramo::reading::test::SmallWords());
    // A symbolic link to an endless device: the kind of file must be judged by what the link leads
    // to, not by the link.
    std::filesystem::create_symlink("/dev/zero", zeroRc.path() / "dicrc");
    for (const char* name : {"char.bin", "unk.dic"}) {
        miramo::test::WriteBytes(zeroRc.path() / name, "x");
    }
    // Overrides any lists set in the environment of whoever runs the tests, so that only the
    // dictionary folder can be at fault in these cases.
    const std::string none = " MIRAMO_WORDLIST=/nonexistent MIRAMO_KANJILIST=/nonexistent";
    const struct {
        std::string environment;
        std::vector<std::string> args;
        std::string named;  // the file and reason the message gives
    } cases[] = {
        {"MIRAMO_DICTIONARY=" + fifoWords.string() + none,
         {"rank", "たけ"},
         "sys.dic」を読み込めません: 通常のファイルではありません"},
        {"MIRAMO_DICTIONARY=" + small.string() + " MIRAMO_WORDLIST=/dev/zero",
         {"rank", "たけ"},
         "「/dev/zero」を読み込めません: 通常のファイルではありません"},
        {"MIRAMO_DICTIONARY=" + small.string() + " MIRAMO_WORDLIST=" + fifo,
         {"rank", "たけ"},
         "edict」を読み込めません: 通常のファイルではありません"},
        {"MIRAMO_DICTIONARY=" + small.string() +
             " MIRAMO_WORDLIST=/nonexistent MIRAMO_KANJILIST=/dev/zero",
         {"read", "竹"},
         "「/dev/zero」を読み込めません: 通常のファイルではありません"},
        {"MIRAMO_DICTIONARY=" + zeroRc.string() + none,
         {"read", "竹"},
         "dicrc」を読み込めません: 通常のファイルではありません"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = RunProgram(c.args, "", "timeout 20 env " + c.environment);
        EXPECT_EQ(r.status, miramo::cli::kExitNoDictionary) << c.environment << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.environment;
        // Only part of the message is looked for, because the folder's path in it changes from run
        // to run.
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
