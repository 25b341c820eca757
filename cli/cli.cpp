#include "cli.h"

#include <istream>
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

int Dispatch(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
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
        throw BadInput("no command given (see " + std::string(kProgram) + " --help)");
    }
    for (const Command& command : kCommands) {
        if (args[0] == command.name) {
            const Options options = ParseOptions(command.name, command.accepts, args);
            std::istringstream none;
            TextSource texts(command.takesTexts ? options.operands : std::vector<std::string>(),
                             command.takesTexts ? in : none);
            Output output(out);
            const int status = command.run(options, texts, output);
            output.Flush();
            return status;
        }
    }
    throw BadInput("unknown command " + Shown(args[0]) + " (see " + std::string(kProgram) +
                   " --help)");
}

}  // namespace

std::string VersionText() {
    return std::string(kProgram) + " (ミラモ) " MIRAMO_VERSION_TEXT "\n";
}

std::string HelpText() {
    return "Usage: miramo-cli COMMAND [OPTION...] [TEXT...]\n"
           "The kana engine of ミラモ on the command line. Texts are UTF-8, one letter per\n"
           "UTF-16 code unit; with no TEXT, each line of standard input is one text.\n"
           "\n"
           "  candidates [--blank B] HALF...   the four candidates of each typed half, one a "
           "line:\n"
           "                                   caption TAB text TAB state (ok, invalid, "
           "duplicate,\n"
           "                                   or empty when the half prepares to nothing)\n"
           "  variants [--count] [--top N] PHRASE...\n"
           "                                   every voicing variant that obeys the kana rules\n"
           "  fill [--blank B] [--count] [--top N] PHRASE...\n"
           "                                   every filling of the blank text with one kana\n"
           "  parts tomato|kesasake [--count] [--cp932]\n"
           "                                   the トマト or 今朝酒 parts list; --cp932 writes "
           "code\n"
           "                                   page 932 with CR LF after every line\n"
           "  check PHRASE...                  ok, or invalid TAB the first kana rule broken\n"
           "                                   and where, for each phrase\n"
           "  random N... [--seed S]           N random basic hiragana (N from 0 to 1000000)\n"
           "  shuffle TEXT... [--seed S]       the letters of each text in a random order\n"
           "  rank [--top N] PHRASE...         the voicing variants best first, one a line:\n"
           "                                   variant TAB cost TAB words TAB writing; without\n"
           "                                   --top, a phrase with more than 1594323 variants\n"
           "                                   is refused as bad input; with it, N may be at\n"
           "                                   most 300000 / letters (at least 1000) there\n"
           "  read TEXT...                     the reading of each text (kanji and kana) TAB\n"
           "                                   palindrome or not palindrome\n"
           "  find [--top N] WORD...           palindromes of dictionary words that hold the\n"
           "                                   word (kana), best first (the 20 best without\n"
           "                                   --top), one a line: palindrome TAB cost TAB\n"
           "                                   words TAB writing\n"
           "  reverse [--top N] FRAGMENT...    words that begin or end with the fragment and\n"
           "                                   read as a word backwards, common words first:\n"
           "                                   reading TAB writing TAB reversed reading TAB\n"
           "                                   reversed writing\n"
           "\n"
           "  --blank B   the provisional blank letter (default ＿)\n"
           "  --count     print only the number of items (one number per phrase); variants\n"
           "              counts over the letters, so a phrase of any length answers at once\n"
           "  --seed S    seed the generator (0 to 4294967295) for a repeatable result\n"
           "  --top N     list only the first N items of each phrase (variants and fill in\n"
           "              their order, rank, find and reverse the N best)\n"
           "  --          end of options\n"
           "  --version   print the version and exit\n"
           "With several phrases, variants, fill, rank, find and reverse end each list with\n"
           "an empty line. A find stops after 60 seconds or 1.5 million partial palindromes\n"
           "(about 150 MB) with what it has found. find and reverse take a word of at most\n"
           "40 letters (no palindrome found is longer) and every result holds it as typed,\n"
           "voicing marks and small letters included; the long-vowel mark ー may be typed,\n"
           "is kept where it stands and skipped when letters are compared (こーひーひこ).\n"
           "Standard input is read and answered one line at a time; bad input (invalid\n"
           "UTF-8, a NUL byte, a line over 16 MiB) stops at its line.\n"
           "Exit status: 0 done, 1 check found an invalid phrase, 2 bad input, 3 the output\n"
           "could not be written, 4 the dictionary cannot be opened (rank, read, find and\n"
           "reverse need MeCab's NAIST dictionary, from the package mecab-naist-jdic),\n"
           "5 standard input could not be read.\n";
}

int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
    int status = kExitOk;
    try {
        status = Dispatch(args, in, out);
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
    } catch (const std::exception& e) {
        out.flush();
        err << kProgram << ": " << e.what() << '\n';
        return kExitOutputFailed;
    }
    out.flush();
    if (!out) {
        err << kProgram << ": cannot write the output\n";
        return kExitOutputFailed;
    }
    return status;
}

}  // namespace miramo::cli
