/*
 * Turns a command line and raw input bytes into checked values, and refuses what is wrong by
 * throwing BadInput with a message ready to print. ParseOptions walks the arguments once and sorts
 * them into options and operands; the operands stay raw bytes at that point, and DecodeInput turns
 * an input's bytes into UTF-16 text. The --blank value and the inputs pass the same two steps in
 * the same order, Decode and then RefuseControls. The option names and values that ParseOptions
 * quotes in its messages go through Shown, which writes control characters out as digits.
 */
#include "arguments.h"

#include <charconv>
#include <cstdio>
#include <utility>

namespace miramo::cli {

namespace {

// Returns value in upper-case hexadecimal digits, at least digits of them.
std::string Hex(std::uint32_t value, int digits) {
    // Sixteen bytes are enough: 32 bits make at most eight digits, and the callers ask for a width
    // of 2 or 4. The width pads with zeros and never cuts, so 0x1F600 at width 4 gives 1F600.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, static_cast<unsigned>(value));
    return buffer;
}

// Returns bytes decoded from UTF-8, or throws BadInput naming where() they came from.
template <class Where>
engine::Text Decode(std::string_view bytes, Where&& where) {
    engine::Utf8Decoded decoded = engine::DecodeUtf8(bytes);
    if (decoded.fault.kind != engine::Utf8Fault::Kind::None) {
        // where is called only once a fault is known, so good input builds no description of its
        // origin.
        throw BadInput(where() + ": " + Utf8FaultText(decoded.fault));
    }
    // The text is a member of decoded, which a plain return would copy; the move hands its buffer
    // over.
    return std::move(decoded.text);
}

// Throws BadInput, naming where() the text came from, when it holds a control character.
template <class Where>
void RefuseControls(std::u16string_view text, Where&& where) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsControl(text[i])) {
            throw BadInput(where() + ": " + std::to_string(i + 1) + " 文字目に制御文字 U+" +
                           Hex(text[i], 4) + " があります（制御文字は使えません）");
        }
    }
}

}  // namespace

std::string Utf8FaultText(const engine::Utf8Fault& fault) {
    const std::string offset = std::to_string(fault.offset + 1);
    switch (fault.kind) {
        case engine::Utf8Fault::Kind::None:
            break;
        case engine::Utf8Fault::Kind::BadByte:
            return "UTF-8 ではありません（" + offset + " バイト目のバイト 0x" +
                   Hex(fault.value, 2) + "）";
        case engine::Utf8Fault::Kind::CutOff:
            return "UTF-8 ではありません（" + offset + " バイト目で文字が途切れています）";
        case engine::Utf8Fault::Kind::Astral:
            return offset + " バイト目の U+" + Hex(fault.value, 4) +
                   " は基本多言語面の外の文字です（一文字は UTF-16 の一単位でなければなりません）";
    }
    // Reached for None, which gives an empty sentence.
    return {};
}

// Returns value parsed as a whole decimal number no greater than max.
std::optional<std::uint64_t> ParseNumber(std::string_view value, std::uint64_t max) {
    std::uint64_t number = 0;
    // from_chars accepts no leading space or plus sign, and no minus for an unsigned type. "12x"
    // leaves end short of the last character, and a number beyond 64 bits sets ec; the caller's
    // own limit is applied after that.
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || number > max) {
        return std::nullopt;
    }
    return number;
}

// Returns bytes quoted for an error message: as they are when they are clean UTF-8,
// with control characters (C0, DEL and C1) and bytes that are not UTF-8 written out
// as \xNN or \u00NN, so that no message sends a terminal a control sequence.
std::string Shown(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown = "「";
    // One fault anywhere makes the whole string count as not UTF-8, so its well-formed letters
    // outside ASCII are written as \xNN too.
    const bool utf8 = engine::DecodeUtf8(bytes).fault.kind == engine::Utf8Fault::Kind::None;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if (utf8 && byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            shown += "\\u00";
            shown += kDigits[next >> 4];
            shown += kDigits[next & 0xF];
            // The second byte is already written out; without this step the loop would handle it
            // again.
            ++i;
        } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8)) {
            shown += "\\x";
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0xF];
        } else {
            shown += bytes[i];
        }
    }
    return shown + "」";
}

std::string Shown(std::u16string_view text) {
    constexpr std::size_t kMostShown = 40;
    if (text.size() <= kMostShown) {
        return Shown(engine::EncodeUtf8(text));
    }
    std::string shown = Shown(engine::EncodeUtf8(text.substr(0, kMostShown)));
    // The mark goes inside the closing quote, which takes three bytes in UTF-8, hence the size of
    // the literal and not 1. A text of 45 letters shows 40, the mark, the quote and then the full
    // count, 45.
    shown.insert(shown.size() - std::string_view("」").size(), "…");
    return shown + "（" + std::to_string(text.size()) + " 文字）";
}

bool IsControl(char16_t letter) {
    return letter < 0x20 || (letter >= 0x7F && letter <= 0x9F);
}

Options ParseOptions(std::string_view command, const AcceptedOptions& accepted,
                     const std::vector<std::string>& args) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" are operands. Until "--" comes, operands and options
        // may be mixed in any order.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Only the first equals sign splits: --blank=a=b has the value a=b. --blank= has an empty
        // value, which is not the same as none, so takeValue does not go on to the next argument.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const auto takeValue = [&]() -> std::string {
            if (value) {
                return *value;
            }
            if (i + 1 >= args.size()) {
                throw BadInput("オプション" + Shown(name) + "には値が要ります");
            }
            // Moving i on makes the loop skip the value. The next argument is taken whatever it
            // looks like, so right after --seed even "--" is a value and does not end the options.
            return args[++i];
        };
        const auto noValue = [&] {
            if (value) {
                throw BadInput("オプション" + Shown(name) + "は値を取りません");
            }
        };
        // A name counts only when the command accepts it; otherwise it falls through to the last
        // branch, so another command's option gets the same message as an unknown one. When an
        // option is repeated, the later value replaces the earlier.
        if (name == "--blank" && accepted.blank) {
            options.blank = Decode(takeValue(), [] { return std::string("--blank の文字"); });
            RefuseControls(options.blank, [] { return std::string("--blank の文字"); });
        } else if (name == "--count" && accepted.count) {
            noValue();
            options.count = true;
        } else if (name == "--cp932" && accepted.cp932) {
            noValue();
            options.cp932 = true;
        } else if (name == "--explain" && accepted.explain) {
            noValue();
            options.explain = true;
        } else if (name == "--vulgar" && accepted.vulgar) {
            noValue();
            options.vulgar = true;
        } else if (name == "--at-ends" && accepted.atEnds) {
            noValue();
            options.atEnds = true;
        } else if (name == "--alternatives" && accepted.alternatives) {
            noValue();
            options.alternatives = true;
        } else if (name == "--seed" && accepted.seed) {
            const std::string seed = takeValue();
            // The limit keeps the cast below exact: 4294967295 passes and 4294967296 gives no
            // number.
            const auto number = ParseNumber(seed, UINT32_MAX);
            if (!number) {
                throw BadInput("--seed には 0 から 4294967295 までの整数を指定してください（" +
                               Shown(seed) + "は使えません）");
            }
            options.seed = static_cast<std::uint32_t>(*number);
        } else if (name == "--top" && accepted.top) {
            const std::string top = takeValue();
            const auto number = ParseNumber(top, kMaxTop);
            // Zero is refused because Options::top uses 0 for no limit.
            if (!number || *number == 0) {
                throw BadInput("--top には 1 から " + std::to_string(kMaxTop) +
                               " までの整数を指定してください（" + Shown(top) + "は使えません）");
            }
            options.top = static_cast<std::size_t>(*number);
        } else {
            throw BadInput(std::string(command) + " にはオプション" + Shown(name) +
                           "はありません（" + std::string(kProgram) + " --help を見てください）");
        }
    }
    return options;
}

// Returns the input decoded; with nonEmpty, an empty one is bad input.
engine::Text DecodeInput(const Input& input, bool nonEmpty, const char* what) {
    if (!input.fault.empty()) {
        throw BadInput(input.Where() + ": " + input.fault);
    }
    engine::Text text = Decode(input.bytes, [&input] { return input.Where(); });
    // This check needs the decoded text: a C1 control is two bytes in UTF-8 but a single letter
    // here.
    RefuseControls(text, [&input] { return input.Where(); });
    if (nonEmpty && text.empty()) {
        throw BadInput(input.Where() + ": " + what + "が空です");
    }
    return text;
}

// Returns every input decoded, as DecodeInput does.
std::vector<engine::Text> DecodeAll(const std::vector<Input>& inputs, bool nonEmpty,
                                    const char* what) {
    std::vector<engine::Text> texts;
    texts.reserve(inputs.size());
    for (const Input& input : inputs) {
        // The first bad input throws and the texts decoded so far are dropped, so the caller gets
        // all of them or none.
        texts.push_back(DecodeInput(input, nonEmpty, what));
    }
    return texts;
}

}  // namespace miramo::cli
