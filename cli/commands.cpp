/*
 * Runs the commands that generate, check or rearrange kana with the engine. Those that take texts
 * share one shape: a check turns an input into a value or throws BadInput, and an answer writes
 * the lines for that value. ForEachText decides when each of the two runs, so operands and
 * standard input need no separate code in the commands. Variants and fill are one routine with a
 * switch, and the parts list, which takes no texts, is built whole before it is written.
 */
#include "commands.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>

#include "cli.h"
#include "engine.h"
#include "textfile.h"

namespace miramo::cli {

namespace {

using engine::Text;

// Must stay within the range of int, because RunRandom casts the checked count to int.
constexpr std::size_t kMaxRandomCount = 1000000;
// The order is that of the candidates from BuildCandidates, since both are indexed by the same k
// in RunCandidates.
constexpr std::array<std::u16string_view, 4> kCaptions = {u"奇数句", u"反転奇数句", u"偶数句",
                                                          u"反転偶数句"};

engine::RandomSource MakeRandom(const Options& options) {
    // A given seed repeats the same sequence on each run; otherwise the seed is a fresh draw from
    // the system's random device.
    if (options.seed) {
        return engine::RandomSource(*options.seed);
    }
    std::random_device device;
    return engine::RandomSource(device());
}

// Runs check on every text and then answer: all operands are checked before the
// first is answered; a line of standard input is checked just before its answer.
template <class Check, class Answer>
void ForEachText(TextSource& texts, Check&& check, Answer&& answer) {
    // This pass drops the results and serves only to throw before anything is written. Operands
    // are checked again in the loop below, so a check must have no side effects and give the same
    // result twice.
    if (texts.FromOperands()) {
        for (const Input& input : texts.Operands()) {
            check(input);
        }
    }
    // For standard input, each line is answered before the next is asked for, so a bad line stops
    // the run only after the earlier ones were answered.
    while (const std::optional<Input> input = texts.Next()) {
        answer(check(*input));
    }
}

// Runs variants or fill: each phrase's list (cut after --top items), or its count.
int RunLists(const Options& options, TextSource& texts, Output& out, bool fill) {
    // Has to be tested by itself: searching for an empty text succeeds at position 0, so the test
    // in check below would let it through.
    if (fill && options.blank.empty()) {
        throw BadInput("the blank text is empty");
    }
    const auto check = [&](const Input& input) {
        Text phrase = DecodeInput(input, true, "phrase");
        if (fill && phrase.find(options.blank) == Text::npos) {
            throw BadInput(input.Where() + ": the phrase does not contain the blank text " +
                           engine::EncodeUtf8(options.blank));
        }
        return phrase;
    };
    ForEachText(texts, check, [&](const Text& phrase) {
        if (options.count && !fill) {
            // Counted over the letters: any length answers at once.
            out.Bytes(engine::CountVoicing(phrase) + "\n");
            return;
        }
        std::uint64_t count = 0;
        // No limit becomes the largest number, so the receiver and the stop request need no
        // special case for it.
        const std::uint64_t top = options.top == 0 ? UINT64_MAX : options.top;
        // Tests the limit itself and does not rely on stop being asked between two items. With
        // --top 2, the second item raises count to 2, stop then answers true, and a third item
        // that still arrived would be ignored.
        const engine::Receiver receive = [&](const Text& text) {
            if (count < top) {
                ++count;
                if (!options.count) {
                    out.Line(text);
                }
            }
        };
        const engine::StopRequest stop = [&] { return count >= top; };
        if (top > 0) {
            if (fill) {
                engine::ExpandBlank(phrase, options.blank, receive, {}, stop);
            } else {
                engine::ExpandVoicing(phrase, receive, {}, stop);
            }
        }
        // The number replaces the list, so no empty line follows it. Without --count, the empty
        // line marks where one phrase's list ends when there are several.
        if (options.count) {
            out.Count(count);
        } else if (texts.Several()) {
            out.Bytes("\n");
        }
    });
    return kExitOk;
}

// Writes every text in code page 932, each ending with CR LF; throws when one of
// them has a letter that code page 932 cannot hold.
void WriteCp932Lines(const std::vector<Text>& texts, Output& out) {
    QString lines;
    for (const Text& text : texts) {
        lines += QString::fromStdU16String(text);
        lines += QStringLiteral("\r\n");
    }
    bool ok = false;
    // The whole list is encoded in one go and nothing is written before that, so a letter that
    // does not fit leaves no partial list behind. The texts are tested one by one only after a
    // failure, to name the first that does not fit.
    const QByteArray bytes = platform::EncodeCp932(lines, &ok);
    if (!ok) {
        for (const Text& text : texts) {
            if (!platform::Cp932CanHold(QString::fromStdU16String(text))) {
                throw std::runtime_error("cannot write " + engine::EncodeUtf8(text) +
                                         " in code page 932");
            }
        }
    }
    // These bytes are already in their final encoding, so they go through Bytes; Line would encode
    // to UTF-8 and end with a bare LF.
    out.Bytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

int RunCandidates(const Options& options, TextSource& texts, Output& out) {
    // An empty half is allowed, unlike an empty phrase elsewhere, because it has an answer of its
    // own: four lines in the state empty.
    const auto check = [](const Input& input) { return DecodeInput(input, false, "half"); };
    ForEachText(texts, check, [&](const Text& raw) {
        const Text half = engine::PrepareHalf(raw, options.blank);
        // Tested after preparation, so a half that was not empty as typed can end here too. The
        // four captions are still written, which keeps four lines for each half.
        if (half.empty()) {
            for (std::u16string_view caption : kCaptions) {
                out.Line(Text(caption) + u"\t\tempty");
            }
            return;
        }
        const std::array<Text, 4> candidates = engine::BuildCandidates(half);
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            std::u16string_view state = u"ok";
            // Validity comes first, so two equal candidates that break the rules are both invalid
            // and neither is called a duplicate. Only odd places are compared, each with the one
            // before: 1 with 0, and 3 with 2.
            if (!engine::IsValidPhrase(candidates[k])) {
                state = u"invalid";
            } else if (k % 2 == 1 && candidates[k] == candidates[k - 1]) {
                state = u"duplicate";
            }
            out.Line(Text(kCaptions[k]) + u'\t' + candidates[k] + u'\t' + Text(state));
        }
    });
    return kExitOk;
}

int RunVariants(const Options& options, TextSource& texts, Output& out) {
    return RunLists(options, texts, out, false);
}

int RunFill(const Options& options, TextSource& texts, Output& out) {
    return RunLists(options, texts, out, true);
}

int RunParts(const Options& options, TextSource&, Output& out) {
    // The size is tested first, so operands[0] is read only when it exists.
    if (options.operands.size() != 1 ||
        (options.operands[0] != "tomato" && options.operands[0] != "kesasake")) {
        throw BadInput("parts needs one kind: tomato or kesasake");
    }
    const auto kind =
        options.operands[0] == "tomato" ? engine::PartsKind::Tomato : engine::PartsKind::Kesasake;
    std::vector<Text> parts;
    engine::MakeParts(kind, parts, {}, {});
    // Comes before the encoding, so --count together with --cp932 prints just the number.
    if (options.count) {
        out.Count(parts.size());
        return kExitOk;
    }
    if (options.cp932) {
        WriteCp932Lines(parts, out);
        return kExitOk;
    }
    for (const Text& part : parts) {
        out.Line(part);
    }
    return kExitOk;
}

int RunCheck(const Options&, TextSource& texts, Output& out) {
    // Once set to invalid it stays so: one bad phrase decides the exit status, but the phrases
    // after it are still answered.
    int status = kExitOk;
    const auto check = [](const Input& input) { return DecodeInput(input, true, "phrase"); };
    ForEachText(texts, check, [&](const Text& phrase) {
        const engine::BrokenRule broken = engine::FirstBrokenRule(phrase);
        if (broken.rule == engine::PhraseRule::None) {
            out.Line(u"ok");
        } else {
            // The gap inside the literal is a tab character, which separates the two columns; an
            // editor that turns tabs into spaces would change the output.
            out.Line(u"invalid	" + engine::BrokenRuleText(broken));
            status = kExitInvalidPhrase;
        }
    });
    return status;
}

int RunRandom(const Options& options, TextSource& texts, Output& out) {
    const auto check = [](const Input& input) {
        const auto count = ParseNumber(input.bytes, kMaxRandomCount);
        if (!count) {
            throw BadInput(input.Where() + ": the count must be a whole number from 0 to " +
                           std::to_string(kMaxRandomCount) + ", not " + Shown(input.bytes));
        }
        return static_cast<int>(*count);
    };
    // One generator serves all the counts. Made anew for each, it would start every line from the
    // same point when a seed is given, so random 5 5 --seed 1 would print the same line twice.
    engine::RandomSource random = MakeRandom(options);
    ForEachText(texts, check, [&](int count) { out.Line(engine::RandomKana(count, random)); });
    return kExitOk;
}

int RunShuffle(const Options& options, TextSource& texts, Output& out) {
    const auto check = [](const Input& input) { return DecodeInput(input, false, "text"); };
    // Shared by all the texts, so with a fixed seed the order given to a text also depends on the
    // texts shuffled before it.
    engine::RandomSource random = MakeRandom(options);
    ForEachText(texts, check,
                [&](const Text& text) { out.Line(engine::ShuffleText(text, random)); });
    return kExitOk;
}

}  // namespace miramo::cli
