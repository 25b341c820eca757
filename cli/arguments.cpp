/*
 * Turns command-line strings and raw input bytes into checked values, and throws BadInput with a
 * message for the user when they do not fit. ParseOptions sorts the arguments into options and
 * operands; operands stay undecoded bytes there. DecodeInput and DecodeAll later turn inputs into
 * engine text by way of Decode, which words faults with Utf8FaultText. User text quoted by Shown
 * has its control characters escaped. The functions keep no state between calls.
 */
#include "arguments.h"

#include <charconv>
#include <cstdio>
#include <utility>

namespace miramo::cli {

namespace {

// Returns value in upper-case hexadecimal digits, at least digits of them.
std::string Hex(std::uint32_t value, int digits) {
    // A 32-bit value needs at most eight hexadecimal digits and the closing zero, so 16 bytes are
    // enough for the widths 2 and 4 used here. The width is a minimum: 0x1F600 with 4 digits still
    // gives 1F600.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, static_cast<unsigned>(value));
    return buffer;
}

// Returns bytes decoded from UTF-8, or throws BadInput naming where() they came from.
template <class Where>
engine::Text Decode(std::string_view bytes, Where&& where) {
    engine::Utf8Decoded decoded = engine::DecodeUtf8(bytes);
    if (decoded.fault.kind != engine::Utf8Fault::Kind::None) {
        // The place is asked for only on this path, so good input never pays for building its
        // description.
        throw BadInput(where() + ": " + Utf8FaultText(decoded.fault));
    }
    // A member of a local object is not moved by a plain return, so without std::move the text
    // would be copied.
    return std::move(decoded.text);
}

}  // namespace

// Bytes are shown with two digits and code points with at least four, after U+. The switch has no
// default: None, and a kind added without its own case, come out as an empty text.
std::string Utf8FaultText(const engine::Utf8Fault& fault) {
    const std::string offset = std::to_string(fault.offset);
    switch (fault.kind) {
        case engine::Utf8Fault::Kind::None:
            break;
        case engine::Utf8Fault::Kind::BadByte:
            return "invalid UTF-8 (byte 0x" + Hex(fault.value, 2) + " at offset " + offset + ")";
        case engine::Utf8Fault::Kind::CutOff:
            return "invalid UTF-8 (sequence cut off at offset " + offset + ")";
        case engine::Utf8Fault::Kind::Astral:
            return "U+" + Hex(fault.value, 4) + " at offset " + offset +
                   " lies outside the Basic Multilingual Plane (one letter must be one "
                   "UTF-16 code unit)";
    }
    return {};
}

// Returns value parsed as a whole decimal number no greater than max.
std::optional<std::uint64_t> ParseNumber(std::string_view value, std::uint64_t max) {
    std::uint64_t number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars accepts no leading space or sign and reports overflow in ec. It stops at the
    // first character that is not a digit, so comparing end with the end of the text refuses 12x,
    // where 12 was parsed but x is left.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || number > max) {
        return std::nullopt;
    }
    return number;
}

// Returns bytes quoted for an error message: as they are when they are clean UTF-8,
// with control characters and bytes that are not UTF-8 written as \xNN.
std::string Shown(std::string_view bytes) {
    std::string shown = "'";
    // One fault anywhere makes this false for the whole text, and then every byte from 0x80 up is
    // escaped, including those that belong to well-formed letters.
    const bool utf8 = engine::DecodeUtf8(bytes).fault.kind == engine::Utf8Fault::Kind::None;
    for (const char c : bytes) {
        // Plain char may be signed; bytes from 0x80 up would then be negative, pass the test for
        // control characters and spoil the table index.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8)) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            shown += "\\x";
            // The high four bits give the first digit and the low four the second: 0x1B becomes 1
            // and B.
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown + "'";
}

// Options and operands may be mixed in any order, and a repeated option with a value keeps the
// last one. A name counts only when the command accepts it, so check --top 3 ends in the same
// error as a misspelt option.
Options ParseOptions(std::string_view command, const AcceptedOptions& accepted,
                     const std::vector<std::string>& args) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone hyphen and an empty argument are operands. After -- everything is, so a text that
        // begins with a hyphen can be given.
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
        // Only the first equals sign splits: --blank== sets the blank text to a single equals
        // sign.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        // Prefers the value after the equals sign; otherwise it takes the next argument, whatever
        // it looks like, and advances i so that the loop does not see it again. Call it at most
        // once for an option.
        const auto takeValue = [&]() -> std::string {
            if (value) {
                return *value;
            }
            if (i + 1 >= args.size()) {
                throw BadInput("option " + Shown(name) + " needs a value");
            }
            return args[++i];
        };
        // Also refuses --count= with nothing after the sign, since value then holds an empty
        // string rather than none.
        const auto noValue = [&] {
            if (value) {
                throw BadInput("option " + Shown(name) + " takes no value");
            }
        };
        if (name == "--blank" && accepted.blank) {
            options.blank = Decode(takeValue(), [] { return std::string("the blank text"); });
        } else if (name == "--count" && accepted.count) {
            noValue();
            options.count = true;
        } else if (name == "--cp932" && accepted.cp932) {
            noValue();
            options.cp932 = true;
        } else if (name == "--seed" && accepted.seed) {
            const std::string seed = takeValue();
            // The limit makes the narrowing cast below lossless.
            const auto number = ParseNumber(seed, UINT32_MAX);
            if (!number) {
                throw BadInput("the seed must be a whole number from 0 to 4294967295, not " +
                               Shown(seed));
            }
            options.seed = static_cast<std::uint32_t>(*number);
        } else if (name == "--top" && accepted.top) {
            const std::string top = takeValue();
            const auto number = ParseNumber(top, kMaxTop);
            // Zero is refused because Options uses 0 in top to mean no limit.
            if (!number || *number == 0) {
                throw BadInput("the number after --top must be a whole number from 1 to " +
                               std::to_string(kMaxTop) + ", not " + Shown(top));
            }
            options.top = static_cast<std::size_t>(*number);
        } else {
            throw BadInput("unknown option " + Shown(name) + " for " + std::string(command) +
                           " (see " + std::string(kProgram) + " --help)");
        }
    }
    return options;
}

// Returns the input decoded; with nonEmpty, an empty one is bad input.
engine::Text DecodeInput(const Input& input, bool nonEmpty, const char* what) {
    engine::Text text = Decode(input.bytes, [&input] { return input.Where(); });
    if (nonEmpty && text.empty()) {
        throw BadInput(input.Where() + ": empty " + what);
    }
    return text;
}

// Returns every input decoded, as DecodeInput does.
std::vector<engine::Text> DecodeAll(const std::vector<Input>& inputs, bool nonEmpty,
                                    const char* what) {
    std::vector<engine::Text> texts;
    texts.reserve(inputs.size());
    for (const Input& input : inputs) {
        // The first bad input throws, so the caller gets either all the texts or none.
        texts.push_back(DecodeInput(input, nonEmpty, what));
    }
    return texts;
}

}  // namespace miramo::cli
