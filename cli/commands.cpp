#include "commands.h"

#include <array>
#include <optional>
#include <random>

#include "cli.h"
#include "cp932.h"
#include "engine.h"

namespace miramo::cli {

namespace {

using engine::Text;

constexpr std::size_t kMaxRandomCount = 1000000;
constexpr std::array<std::u16string_view, 4> kCaptions = {u"奇数句", u"反転奇数句", u"偶数句",
                                                          u"反転偶数句"};

engine::RandomSource MakeRandom(const Options& options) {
    if (options.seed) {
        return engine::RandomSource(*options.seed);
    }
    std::random_device device;
    return engine::RandomSource(device());
}

// Runs variants or fill: each phrase's list, or its count.
int RunLists(const Options& options, const std::vector<Input>& inputs, Output& out, bool fill) {
    const std::vector<Text> phrases = DecodeAll(inputs, true, "phrase");
    if (fill) {
        if (options.blank.empty()) {
            throw BadInput("the blank text is empty");
        }
        for (std::size_t i = 0; i < phrases.size(); ++i) {
            if (phrases[i].find(options.blank) == Text::npos) {
                throw BadInput(inputs[i].where + ": the phrase does not contain the blank text " +
                               EncodeUtf8(options.blank));
            }
        }
    }
    for (const Text& phrase : phrases) {
        std::size_t count = 0;
        engine::Receiver receive = [&](const Text& text) {
            ++count;
            if (!options.count) {
                out.Line(text);
            }
        };
        if (fill) {
            engine::ExpandBlank(phrase, options.blank, receive, {});
        } else {
            engine::ExpandVoicing(phrase, receive, {});
        }
        if (options.count) {
            out.Count(count);
        } else if (phrases.size() > 1) {
            out.Bytes("\n");
        }
    }
    return kExitOk;
}

}  // namespace

int RunCandidates(const Options& options, const std::vector<Input>& inputs, Output& out) {
    for (const Text& raw : DecodeAll(inputs, false, "half")) {
        const Text half = engine::PrepareHalf(raw, options.blank);
        if (half.empty()) {
            for (std::u16string_view caption : kCaptions) {
                out.Line(Text(caption) + u"\t\tempty");
            }
            continue;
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
    }
    return kExitOk;
}

int RunVariants(const Options& options, const std::vector<Input>& inputs, Output& out) {
    return RunLists(options, inputs, out, false);
}

int RunFill(const Options& options, const std::vector<Input>& inputs, Output& out) {
    return RunLists(options, inputs, out, true);
}

int RunParts(const Options& options, const std::vector<Input>&, Output& out) {
    if (options.operands.size() != 1 ||
        (options.operands[0] != "tomato" && options.operands[0] != "kesasake")) {
        throw BadInput("parts needs one kind: tomato or kesasake");
    }
    const auto kind =
        options.operands[0] == "tomato" ? engine::PartsKind::Tomato : engine::PartsKind::Kesasake;
    std::vector<Text> parts;
    engine::MakeParts(kind, parts, {}, {});
    if (options.count) {
        out.Count(parts.size());
        return kExitOk;
    }
    for (const Text& part : parts) {
        if (options.cp932) {
            std::size_t failedAt = 0;
            const std::optional<std::string> bytes = EncodeCp932(part, &failedAt);
            if (!bytes) {
                throw std::runtime_error("cannot write " + EncodeUtf8(part) + " in code page 932");
            }
            out.Bytes(*bytes + "\r\n");
        } else {
            out.Line(part);
        }
    }
    return kExitOk;
}

int RunCheck(const Options&, const std::vector<Input>& inputs, Output& out) {
    int status = kExitOk;
    for (const Text& phrase : DecodeAll(inputs, true, "phrase")) {
        const engine::BrokenRule broken = engine::FirstBrokenRule(phrase);
        if (broken.rule == engine::PhraseRule::None) {
            out.Line(u"ok");
        } else {
            out.Line(u"invalid\t" + engine::BrokenRuleText(broken));
            status = kExitInvalidPhrase;
        }
    }
    return status;
}

int RunRandom(const Options& options, const std::vector<Input>& inputs, Output& out) {
    std::vector<int> counts;
    for (const Input& input : inputs) {
        const auto count = ParseNumber(input.bytes, kMaxRandomCount);
        if (!count) {
            throw BadInput(input.where + ": the count must be a whole number from 0 to " +
                           std::to_string(kMaxRandomCount) + ", not " + Shown(input.bytes));
        }
        counts.push_back(static_cast<int>(*count));
    }
    engine::RandomSource random = MakeRandom(options);
    for (int count : counts) {
        out.Line(engine::RandomKana(count, random));
    }
    return kExitOk;
}

int RunShuffle(const Options& options, const std::vector<Input>& inputs, Output& out) {
    const std::vector<Text> texts = DecodeAll(inputs, false, "text");
    engine::RandomSource random = MakeRandom(options);
    for (const Text& text : texts) {
        out.Line(engine::ShuffleText(text, random));
    }
    return kExitOk;
}

}  // namespace miramo::cli
