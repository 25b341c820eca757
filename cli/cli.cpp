/*
 * Runs one command line from its arguments to its exit status. RunCommand calls Dispatch, which
 * answers a request for help or the version, or else looks the first argument up in kCommands,
 * parses the rest by the options that row accepts, and calls the row's function with the options,
 * a TextSource and an Output. Errors that end the run travel as exceptions up to RunCommand, which
 * turns them into a line on err and a status. Answers are flushed in two stages, first the Output
 * inside Dispatch and then the out stream in RunCommand, and only after the second is the stream
 * tested.
 */
#include "cli.h"

#include <algorithm>
#include <istream>
#include <new>
#include <ostream>
#include <sstream>

#include "arguments.h"
#include "commands.h"

namespace miramo::cli {

namespace {

// A command: its name, the options it accepts, whether it takes texts (from the
// arguments or standard input), and what runs it.
struct Command {
    std::string_view name;
    AcceptedOptions accepts;
    // When false, run gets a TextSource with no operands over an empty stream, so standard input
    // is not handed to it; the operands still reach it through Options.
    bool takesTexts;
    int (*run)(const Options&, TextSource&, Output&);
};

// Fields left out of a row stay false, and ParseOptions then refuses those options for that
// command. The designators must follow the order in which AcceptedOptions declares its members, or
// the table does not compile. A new row or a newly accepted option also needs its lines in
// HelpText, which is not built from this table.
constexpr Command kCommands[] = {
    {"candidates", {.blank = true}, true, RunCandidates},
    {"variants", {.count = true, .top = true}, true, RunVariants},
    {"fill", {.blank = true, .count = true, .top = true}, true, RunFill},
    {"parts", {.count = true, .cp932 = true}, false, RunParts},
    {"check", {}, true, RunCheck},
    {"random", {.seed = true}, true, RunRandom},
    {"shuffle", {.seed = true}, true, RunShuffle},
    {"rank", {.top = true, .explain = true}, true, RunRank},
    {"read", {.explain = true}, true, RunRead},
    {"find", {.top = true, .vulgar = true, .atEnds = true, .alternatives = true}, true, RunFind},
    {"reverse", {.top = true}, true, RunReverse},
};

// Returns the status of a run that reached its end. Nothing is caught here: a missing or unknown
// command throws BadInput, and whatever the command itself throws passes through to RunCommand.
int Dispatch(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
    // The scan covers the arguments before any command is looked up, so help works even beside a
    // wrong command or a bad option. It also comes before option values: "fill --blank --help"
    // prints the help, though ParseOptions would take --help as the blank. After "--" these words
    // are ordinary operands.
    for (const std::string& arg : args) {
        if (arg == "--") {
            break;
        }
        if (arg == "--help" || arg == "-h") {
            out << HelpText();
            return kExitOk;
        }
        if (arg == "--version") {
            out << VersionText();
            return kExitOk;
        }
    }
    // This has to come before the lookup below, which reads args[0].
    if (args.empty()) {
        throw BadInput("コマンドがありません（" + std::string(kProgram) +
                       " --help を見てください）");
    }
    for (const Command& command : kCommands) {
        if (args[0] == command.name) {
            // Options are parsed before the text source is made, so a bad option ends the run
            // before the command can read any text.
            const Options options = ParseOptions(command.name, command.accepts, args);
            // Takes the place of standard input for a command without texts. It is declared before
            // texts and so outlives it.
            std::istringstream none;
            TextSource texts(command.takesTexts ? options.operands : std::vector<std::string>(),
                             command.takesTexts ? in : none);
            // Declared after texts and therefore destroyed before it. The callback below holds a
            // reference to output, so it must not be called once this block is being left.
            Output output(out, err);
            // Before reading waits for more lines, the answers so far go out.
            texts.BeforeWait([&output] { output.Flush(); });
            const int status = command.run(options, texts, output);
            // The last answers go out before the problem status is read and the final status is
            // chosen.
            output.Flush();
            // The larger status wins, so a problem noted in output is not hidden by a command that
            // ended well: 1 from the command and 2 from output give 2. The result thus depends on
            // how the exit values are ordered.
            return std::max(status, output.ProblemStatus());
        }
    }
    throw BadInput("コマンド" + Shown(args[0]) + "はありません（" + std::string(kProgram) +
                   " --help を見てください）");
}

}  // namespace

// MIRAMO_VERSION_TEXT must be a string literal, since it is joined to the literals on both sides
// at compile time.
std::string VersionText() {
    return std::string(kProgram) + " (ミラモ) " MIRAMO_VERSION_TEXT "\n";
}

// The pieces are joined into one literal, so each line needs its own \n, and the columns are lined
// up with spaces. Names, defaults and limits are typed in by hand: the 1000000 for --top repeats
// kMaxTop, and the default blank ＿ repeats the initial value of Options::blank. A change to either
// has to be made here too.
std::string HelpText() {
    return "使い方: miramo-cli コマンド [オプション...] [テキスト...]\n"
           "ミラモのかなエンジンをコマンドラインで使います。テキストは UTF-8 で、\n"
           "一文字は UTF-16 の一単位です。テキストを指定しないときは、標準入力の\n"
           "各行が一つのテキストです。\n"
           "\n"
           "  candidates [--blank B] 半分...    入力した半分ごとに四つの候補を一行ずつ:\n"
           "                                   見出し TAB 候補 TAB 状態（ok、invalid、\n"
           "                                   duplicate、半分が空になったときは empty）\n"
           "  variants [--count] [--top N] 句...\n"
           "                                   かなの決まりに合う濁音・半濁音の\n"
           "                                   バリエーションすべて\n"
           "  fill [--blank B] [--count] [--top N] 句...\n"
           "                                   暫定の空白文字を一文字で埋めるすべての方法\n"
           "  parts tomato|kesasake [--count] [--cp932]\n"
           "                                   トマト型・今朝酒型の部品一覧。--cp932 は\n"
           "                                   コードページ 932 で、各行を CR LF で終える\n"
           "  check 句...                      句ごとに ok、または invalid TAB 最初に\n"
           "                                   破った決まりと場所\n"
           "  random N... [--seed S]           基本のひらがなを N 文字ずつ（N は 0 から\n"
           "                                   1000000）\n"
           "  shuffle テキスト... [--seed S]   テキストごとに文字を並べ替える\n"
           "  rank [--top N] [--explain] 句...\n"
           "                                   バリエーションを読みやすい順に一行ずつ:\n"
           "                                   バリエーション TAB コスト TAB 言葉 TAB\n"
           "                                   書き方\n"
           "  read [--explain] テキスト...     漢字かな混じりの文の読み TAB palindrome\n"
           "                                   か not palindrome\n"
           "  find [--top N] [--vulgar] [--at-ends] [--alternatives] 言葉...\n"
           "                                   その言葉（かな）を含む辞書の言葉の回文を\n"
           "                                   良い順に（--top がなければ 20 件）:\n"
           "                                   回文 TAB コスト TAB 言葉 TAB 書き方\n"
           "  reverse [--top N] 断片...        断片で始まるか終わり、逆から読んでも\n"
           "                                   言葉になる言葉をよく使う順に: 読み TAB\n"
           "                                   書き方 TAB 逆の読み TAB 逆の書き方\n"
           "\n"
           "  --blank B   暫定の空白文字（既定は ＿）\n"
           "  --count     数だけを書く（句ごとに一つ）。variants は文字ごとに数える\n"
           "              ので、長い句でもすぐに答える（300000 文字まで）\n"
           "  --explain   rank、read: 各行のあとに、コストの内わけ（言葉ごとに、\n"
           "              辞書・規則・単語リストのどの項目がいくら足したか）\n"
           "  --seed S    乱数の種（0 から 4294967295）。同じ結果をもう一度得る\n"
           "  --top N     句ごとに最初の N 件だけ（variants と fill はその順で\n"
           "              N 件目で止め、rank、find、reverse は良い順に N 件）。\n"
           "              N は 1 から 1000000\n"
           "  --vulgar    find: 単語リストが下品・卑猥とする言葉を含む回文も出す\n"
           "              （ふだんは出さない）\n"
           "  --at-ends   find: 言葉を一方の端に、逆から読んだ言葉をもう一方の端に、\n"
           "              どちらも一つの言葉として置く（けさのさけ、さけのけさ）。\n"
           "              「さけ／けさ」のように ／ か / の後に逆の端の言葉も決められる\n"
           "  --alternatives\n"
           "              find: 五つ目の欄に、その回文にまとめた同じ考えの回文（濁点・\n"
           "              小さいかなだけが違うものなど）を良い順に 、 で区切って書く\n"
           "  --          オプションの終わり\n"
           "  --help      この説明を書いて終わる\n"
           "  --version   版を書いて終わる\n"
           "\n"
           "大きさの決まり: どのコマンドも、約 500 MB と 20 秒を超える仕事は\n"
           "すぐに理由と制限を示して断り（終了コード 2）、それ以下の仕事は\n"
           "その中で済ませます。\n"
           "  - rank の句は 1000 文字まで、read の文は 4000 文字まで。\n"
           "  - rank が --top なしで全部を並べられるのは、バリエーションが\n"
           "    1594323 件まで、その文字が合わせて 31886460 文字までの句。\n"
           "    それを超える句には --top N が要り、N は 300000 ÷ 文字数\n"
           "    （1000 以上）まで。良い順の探索は途中の経路 6000000 個\n"
           "    （約 300 MB）で打ち切り、見つけた行までを書いて、打ち切った\n"
           "    ことを知らせる（終了コード 2）。\n"
           "  - variants と fill の一覧は、句ごとに合わせて 268435456 文字まで\n"
           "    （--top で減らせる）。variants --count の句は 300000 文字まで。\n"
           "  - 標準入力の一行は 16 MiB まで。random の N は 1000000 まで。\n"
           "  - find は 20 秒か途中の回文 150 万個（約 60 MB）で、見つけた\n"
           "    ものまでで止まる。find と reverse の言葉は 40 文字まで（見つける\n"
           "    回文はそれより長くならない）。\n"
           "  - 辞書のファイルは通常のファイルだけを読む（sys.dic は 512 MiB、\n"
           "    ほかは 64 MiB まで）。単語リスト（MIRAMO_WORDLIST）は 128 MiB、\n"
           "    漢字リスト（MIRAMO_KANJILIST）は 32 MiB まで。名前付きパイプや\n"
           "    デバイスは待たずに断る（終了コード 4）。同じ種類の同音の言葉の\n"
           "    書き方を選ぶ単語の並びのモデル（MIRAMO_SEQUENCE_MODEL）は、\n"
           "    読めなければ使わない。\n"
           "\n"
           "テキストに制御文字（ESC、TAB など）があれば、不正な入力として断ります。\n"
           "メッセージに入力を引用するときは、制御文字を \\x1B や \\u009B のように\n"
           "書きます。\n"
           "標準入力は一行ずつ読み、読んだ行にすぐ答えます。空の行は飛ばします\n"
           "（答えません。行番号には数えます）。不正な行（UTF-8 でない、NUL\n"
           "バイト、長すぎる行、制限を超える句）はその行だけのエラーを行番号つきで\n"
           "標準エラーに書き、ほかの行には答え続け、終了コード 2 で終わります。\n"
           "引数で指定したテキストは、何かを書く前にすべて確かめます。\n"
           "find と reverse の結果は、入れた言葉を入れたとおりに（濁点・半濁点・\n"
           "小さいかなもそのまま）含みます。のばす音 ー も入れられ、入れたところに\n"
           "残り、文字を比べるときは数えません（こーひーひこ）。\n"
           "句がいくつもあるとき、variants、fill、rank、find、reverse は一覧ごとに\n"
           "空の行で区切ります。variants、fill、rank は標準入力からは常に区切り、\n"
           "その行を読んだときに空の行まで書き終わります。\n"
           "\n"
           "終了コード: 0 成功、1 check で決まりに合わない句があった（rank では\n"
           "決まりに合うバリエーションがない句があった）、2 不正な入力、3 出力を\n"
           "書き込めなかった、4 辞書を開けない（rank、read、find、reverse には\n"
           "MeCab の NAIST 辞書、パッケージ mecab-naist-jdic が要る）、5 標準入力を\n"
           "読めなかった、6 メモリーが足りなかった。\n";
}

// Turns what Dispatch throws into a line on err and an exit status. Each handler flushes out
// before writing to err, so that answers already given appear ahead of the message when both
// streams go to the same terminal.
int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
    // Kept outside the try block because a run without exceptions still has to pass the output
    // test at the end.
    int status = kExitOk;
    try {
        status = Dispatch(args, in, out, err);
    } catch (const BadInput& e) {
        out.flush();
        err << kProgram << ": " << e.what() << '\n';
        return kExitBadInput;
    } catch (const NoDictionary& e) {
        out.flush();
        err << kProgram << ": " << e.what() << '\n';
        return kExitNoDictionary;
    } catch (const InputUnreadable& e) {
        out.flush();
        err << kProgram << ": " << e.what() << '\n';
        return kExitInputUnreadable;
    } catch (const OutputFailed& e) {
        out.flush();
        err << kProgram << ": " << e.what() << '\n';
        return kExitOutputFailed;
    } catch (const std::bad_alloc&) {
        out.flush();
        // A fixed text, so that no message has to be built when memory has just run out.
        err << kProgram << ": メモリーが足りません\n";
        return kExitNoMemory;
    } catch (const std::exception& e) {
        // This handler must stay last. Handlers are tried in order, and BadInput and
        // std::bad_alloc also derive from std::exception; placed earlier, it would take them and
        // their own statuses would be lost.
        out.flush();
        err << kProgram << ": " << e.what() << '\n';
        return kExitOutputFailed;
    }
    // A buffered stream may show a write error only when its buffer is flushed, so the test comes
    // after this. The help and version texts pass through here as well.
    out.flush();
    if (!out) {
        err << kProgram << ": 出力を書き込めません\n";
        // A failed output replaces the command's own status: a run that would have returned 1 or 0
        // returns this instead, since its answers may not have arrived.
        return kExitOutputFailed;
    }
    return status;
}

}  // namespace miramo::cli
