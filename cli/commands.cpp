#include "commands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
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

// The most letters that the lists of one phrase (variants, fill) may hold together:
// about 768 MB of UTF-8, written in a few seconds. A longer list is refused at once.
constexpr std::uint64_t kMostListedLetters = std::uint64_t{1} << 28;
// The longest phrase that variants --count counts: the count of a phrase of n letters
// has about n / 2 digits, and counting takes time in proportion to n times that (0.7
// seconds for 100000 letters, 6 for 300000).
constexpr std::size_t kMostCountedLetters = 300000;
// The longest phrase whose variants are counted to see whether its list fits.
constexpr std::size_t kMostQuicklyCounted = 10000;

// Returns the letters the list of phrase would hold, at most, with count items (or
// the largest number when that overflows).
std::uint64_t ListedLetters(std::uint64_t count, std::size_t letters) {
    return letters == 0 || count <= UINT64_MAX / letters ? count * letters : UINT64_MAX;
}

// Runs variants or fill: each phrase's list (cut after --top items), or its count.
int RunLists(const Options& options, TextSource& texts, Output& out, bool fill) {
    if (fill && options.blank.empty()) {
        throw BadInput("--blank の文字が空です");
    }
    const auto check = [&](const Input& input) {
        Text phrase = DecodeInput(input, true, "句");
        if (fill && phrase.find(options.blank) == Text::npos) {
            throw BadInput(input.Where() + ": 句に --blank の文字" + Shown(options.blank) +
                           "がありません");
        }
        if (options.count && !fill && phrase.size() > kMostCountedLetters) {
            throw BadInput(input.Where() + ": 句が長すぎて数えられません（" +
                           std::to_string(phrase.size()) + " 文字。--count で数えられるのは " +
                           std::to_string(kMostCountedLetters) + " 文字まで）");
        }
        if (!options.count) {
            // The states bound the variants and cost one pass; only a short phrase is
            // counted exactly when that bound is not enough.
            std::uint64_t items =
                fill ? engine::tables::CycleFrom.size() : engine::CountStates(phrase);
            const auto listed = [&] {
                return ListedLetters(
                    options.top == 0 ? items : std::min<std::uint64_t>(items, options.top),
                    phrase.size());
            };
            if (!fill && listed() > kMostListedLetters && phrase.size() <= kMostQuicklyCounted) {
                items = engine::CountVoicingAtMost(phrase);
            }
            if (listed() > kMostListedLetters) {
                throw BadInput(
                    input.Where() + ": " + Shown(phrase) +
                    "の一覧は長すぎて書き出せません（一覧は合わせて " +
                    std::to_string(kMostListedLetters) +
                    " 文字まで）。--top を小さくするか、--count で数だけを求めてください");
            }
        }
        return phrase;
    };
    ForEachText(texts, out, check, [&](const Text& phrase) {
        if (options.count && !fill) {
            // Counted over the letters: any length answers at once.
            out.Bytes(engine::CountVoicing(phrase) + "\n");
            return;
        }
        std::uint64_t count = 0;
        const std::uint64_t top = options.top == 0 ? UINT64_MAX : options.top;
        const engine::Receiver receive = [&](const Text& text) {
            if (count < top) {
                ++count;
                if (!options.count) {
                    out.Line(text);
                }
            }
        };
        // The expansion stops at its next yield once --top items are out: it passes
        // over the invalid states, so the work is that of the items listed.
        const engine::StopRequest stop = [&] { return count >= top; };
        if (fill) {
            engine::ExpandBlank(phrase, options.blank, receive, {}, stop);
        } else {
            engine::ExpandVoicing(phrase, receive, {}, stop);
        }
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
    const QByteArray bytes = platform::EncodeCp932(lines, &ok);
    if (!ok) {
        for (const Text& text : texts) {
            if (!platform::Cp932CanHold(QString::fromStdU16String(text))) {
                throw OutputFailed(Shown(text) + "はコードページ 932 で書けません");
            }
        }
    }
    out.Bytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

void Output::Problem(const std::string& message, int status) {
    Flush();
    err_ << kProgram << ": " << message << '\n';
    err_.flush();
    problemStatus_ = std::max(problemStatus_, status);
}

int RunCandidates(const Options& options, TextSource& texts, Output& out) {
    const auto check = [](const Input& input) { return DecodeInput(input, false, "半分"); };
    ForEachText(texts, out, check, [&](const Text& raw) {
        const Text half = engine::PrepareHalf(raw, options.blank);
        if (half.empty()) {
            for (std::u16string_view caption : kCaptions) {
                out.Line(Text(caption) + u"\t\tempty");
            }
            return;
        }
        const std::array<Text, 4> candidates = engine::BuildCandidates(half);
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            std::u16string_view state = u"ok";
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
    if (options.operands.size() != 1 ||
        (options.operands[0] != "tomato" && options.operands[0] != "kesasake")) {
        throw BadInput("parts には種類を一つ指定してください: tomato か kesasake");
    }
    const auto kind =
        options.operands[0] == "tomato" ? engine::PartsKind::Tomato : engine::PartsKind::Kesasake;
    std::vector<Text> parts;
    engine::MakeParts(kind, parts, {}, {});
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
    int status = kExitOk;
    const auto check = [](const Input& input) { return DecodeInput(input, true, "句"); };
    ForEachText(texts, out, check, [&](const Text& phrase) {
        const engine::BrokenRule broken = engine::FirstBrokenRule(phrase);
        if (broken.rule == engine::PhraseRule::None) {
            out.Line(u"ok");
        } else {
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
            throw BadInput(input.Where() + ": 文字数には 0 から " +
                           std::to_string(kMaxRandomCount) + " までの整数を指定してください（" +
                           Shown(input.bytes) + "は使えません）");
        }
        return static_cast<int>(*count);
    };
    engine::RandomSource random = MakeRandom(options);
    ForEachText(texts, out, check, [&](int count) { out.Line(engine::RandomKana(count, random)); });
    return kExitOk;
}

int RunShuffle(const Options& options, TextSource& texts, Output& out) {
    const auto check = [](const Input& input) { return DecodeInput(input, false, "文"); };
    engine::RandomSource random = MakeRandom(options);
    ForEachText(texts, out, check,
                [&](const Text& text) { out.Line(engine::ShuffleText(text, random)); });
    return kExitOk;
}

}  // namespace miramo::cli
