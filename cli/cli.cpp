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
    bool takesTexts;
    int (*run)(const Options&, TextSource&, Output&);
};

constexpr Command kCommands[] = {
    {"candidates", {.blank = true}, true, RunCandidates},
    {"variants", {.count = true, .top = true}, true, RunVariants},
    {"fill", {.blank = true, .count = true, .top = true}, true, RunFill},
    {"parts", {.count = true, .cp932 = true}, false, RunParts},
    {"check", {}, true, RunCheck},
    {"random", {.seed = true}, true, RunRandom},
    {"shuffle", {.seed = true}, true, RunShuffle},
    {"rank", {.top = true}, true, RunRank},
    {"read", {}, true, RunRead},
    {"find", {.top = true}, true, RunFind},
    {"reverse", {.top = true}, true, RunReverse},
};

int Dispatch(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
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
    if (args.empty()) {
        throw BadInput("コマンドがありません（" + std::string(kProgram) +
                       " --help を見てください）");
    }
    for (const Command& command : kCommands) {
        if (args[0] == command.name) {
            const Options options = ParseOptions(command.name, command.accepts, args);
            std::istringstream none;
            TextSource texts(command.takesTexts ? options.operands : std::vector<std::string>(),
                             command.takesTexts ? in : none);
            Output output(out, err);
            // Before reading waits for more lines, the answers so far go out.
            texts.BeforeWait([&output] { output.Flush(); });
            const int status = command.run(options, texts, output);
            output.Flush();
            return std::max(status, output.ProblemStatus());
        }
    }
    throw BadInput("コマンド" + Shown(args[0]) + "はありません（" + std::string(kProgram) +
                   " --help を見てください）");
}

}  // namespace

std::string VersionText() {
    return std::string(kProgram) + " (ミラモ) " MIRAMO_VERSION_TEXT "\n";
}

std::string HelpText() {
    return "使い方: miramo-cli コマンド [オプション...] [テキスト...]\n"
           "ミラモのかなエンジンをコマンドラインで使います。テキストは UTF-8 で、一文字は UTF-16 "
           "の\n"
           "一単位です。テキストを指定しないときは、標準入力の各行が一つのテキストです。\n"
           "\n"
           "  candidates [--blank B] 半分...    入力した半分ごとに四つの候補を一行ずつ:\n"
           "                                   見出し TAB 候補 TAB 状態（ok、invalid、duplicate、\n"
           "                                   半分が空になったときは empty）\n"
           "  variants [--count] [--top N] 句...\n"
           "                                   "
           "かなの決まりに合う濁音・半濁音のバリエーションすべて\n"
           "  fill [--blank B] [--count] [--top N] 句...\n"
           "                                   暫定の空白文字を一文字で埋めるすべての方法\n"
           "  parts tomato|kesasake [--count] [--cp932]\n"
           "                                   トマト型・今朝酒型の部品一覧。--cp932 "
           "はコードページ\n"
           "                                   932 で、各行を CR LF で終えて書く\n"
           "  check 句...                      句ごとに ok、または invalid TAB "
           "最初に破った決まりと場所\n"
           "  random N... [--seed S]           基本のひらがなを N 文字ずつ（N は 0 から 1000000）\n"
           "  shuffle テキスト... [--seed S]   テキストごとに文字を並べ替える\n"
           "  rank [--top N] 句...             バリエーションを読みやすい順に一行ずつ:\n"
           "                                   バリエーション TAB コスト TAB 言葉 TAB 書き方\n"
           "  read テキスト...                 漢字かな混じりの文の読み TAB palindrome か\n"
           "                                   not palindrome\n"
           "  find [--top N] 言葉...           その言葉（かな）を含む辞書の言葉の回文を良い順に\n"
           "                                   （--top がなければ 20 件）: 回文 TAB コスト TAB "
           "言葉\n"
           "                                   TAB 書き方\n"
           "  reverse [--top N] 断片...        "
           "断片で始まるか終わり、逆から読んでも言葉になる言葉を\n"
           "                                   よく使う順に: 読み TAB 書き方 TAB 逆の読み TAB "
           "逆の書き方\n"
           "\n"
           "  --blank B   暫定の空白文字（既定は ＿）\n"
           "  --count     数だけを書く（句ごとに一つ）。variants は文字ごとに数えるので、どんなに\n"
           "              長い句でもすぐに答える\n"
           "  --seed S    乱数の種（0 から 4294967295）。同じ結果をもう一度得るときに\n"
           "  --top N     句ごとに最初の N 件だけ（variants と fill はその順で N "
           "件目で止め、rank、\n"
           "              find、reverse は良い順に N 件）。N は 1 から 1000000\n"
           "  --          オプションの終わり\n"
           "  --help      この説明を書いて終わる\n"
           "  --version   版を書いて終わる\n"
           "\n"
           "大きさの決まり: どのコマンドも、約 500 MB と 20 "
           "秒を超える仕事はすぐに理由を示して断り\n"
           "（終了コード 2）、それ以下の仕事はその中で済ませます。\n"
           "  - rank の句は 1000 文字まで、read の文は 4000 文字まで。\n"
           "  - rank の --top なしで全部を並べられるのは、バリエーションが 1594323 "
           "件まで、その文字が\n"
           "    合わせて 31886460 文字まで。それを超える句は --top N が要り、N は 300000 ÷ 文字数\n"
           "    （1000 以上）まで。rank の探索は途中の経路 3000000 個（約 250 "
           "MB）で打ち切り、それまでに\n"
           "    見つけた行を書いて、打ち切ったことを知らせる（終了コード 2）。\n"
           "  - variants と fill の一覧は、句ごとに合わせて 268435456 文字まで（--top "
           "で減らせる）。\n"
           "  - 標準入力の一行は 16 MiB まで。random の N は 1000000 まで。\n"
           "  - find は 60 秒か途中の回文 150 万個（約 150 MB）で、見つけたものまでで止まる。\n"
           "  - 辞書のファイルは通常のファイルだけを読む（sys.dic は 512 MiB、ほかは 64 MiB "
           "まで）。\n"
           "    単語リスト（MIRAMO_WORDLIST）は 128 MiB、漢字リスト（MIRAMO_KANJILIST）は 32 MiB\n"
           "    まで。名前付きパイプやデバイスは待たずに断る（終了コード 4）。\n"
           "\n"
           "テキストに制御文字（ESC、TAB "
           "など）があれば、不正な入力として断ります。メッセージに入力を\n"
           "引用するときは、制御文字を \\x1B や \\u009B のように書きます。\n"
           "標準入力は一行ずつ読み、読んだ行にすぐ答えます。空の行は飛ばします（答えも数えもしませ"
           "ん）。\n"
           "不正な行（UTF-8 でない、NUL "
           "バイト、長すぎる行、制限を超える句）はその行だけのエラーを\n"
           "行番号つきで標準エラーに書き、ほかの行には答え続け、最後に終了コード 2 で終わります。\n"
           "引数で指定したテキストは、何かを書く前にすべて確かめます。\n"
           "句がいくつもあるとき（標準入力からは常に）、variants、fill、rank、find、reverse "
           "は一覧ごとに\n"
           "空の行で区切ります。\n"
           "\n"
           "終了コード: 0 成功、1 check で決まりに合わない句があった（rank では決まりに合う\n"
           "バリエーションがない句があった）、2 不正な入力、3 出力を書き込めなかった、4 "
           "辞書を開けない\n"
           "（rank、read、find、reverse には MeCab の NAIST 辞書、パッケージ mecab-naist-jdic "
           "が要る）、\n"
           "5 標準入力を読めなかった、6 メモリーが足りなかった。\n";
}

int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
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
        err << kProgram << ": メモリーが足りません\n";
        return kExitNoMemory;
    } catch (const std::exception& e) {
        out.flush();
        err << kProgram << ": " << e.what() << '\n';
        return kExitOutputFailed;
    }
    out.flush();
    if (!out) {
        err << kProgram << ": 出力を書き込めません\n";
        return kExitOutputFailed;
    }
    return status;
}

}  // namespace miramo::cli
