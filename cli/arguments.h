#pragma once

// The command line and the texts of miramo-cli: options, operands, and the texts
// read from the arguments or from standard input, checked before any work starts.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "textsource.h"
#include "utf8.h"

namespace miramo::cli {

inline constexpr std::string_view kProgram = "miramo-cli";
// The largest number of ranked variants a command line may ask for.
inline constexpr std::uint64_t kMaxTop = 1000000;

// Bad input: reported in one line, exit status 2.
class BadInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which options a command accepts.
struct AcceptedOptions {
    bool blank = false;
    bool count = false;
    bool cp932 = false;
    bool seed = false;
    bool top = false;
    bool vulgar = false;
    bool atEnds = false;
    bool alternatives = false;
    bool explain = false;
};

// The options and operands of one command line.
struct Options {
    engine::Text blank = u"＿";
    bool count = false;
    bool cp932 = false;
    std::optional<std::uint32_t> seed;
    std::size_t top = 0;        // 0: no limit
    bool vulgar = false;        // find: also palindromes with a rude or vulgar word
    bool atEnds = false;        // find: the word at one end, its mirror at the other
    bool alternatives = false;  // find: each palindrome's alternatives in a fifth column
    bool explain = false;       // rank, read: what each source added to each cost
    std::vector<std::string> operands;
};

// Returns value parsed as a whole decimal number no greater than max.
std::optional<std::uint64_t> ParseNumber(std::string_view value, std::uint64_t max);

// Returns bytes quoted for an error message, with anything unprintable as \xNN (a
// control character of C1 as \u00NN).
std::string Shown(std::string_view bytes);
// Returns a text quoted so, its first 40 letters only when it is longer.
std::string Shown(std::u16string_view text);

// Returns whether letter is a control character (C0, DEL or C1), which no text may hold.
bool IsControl(char16_t letter);

// Returns the sentence that says what is wrong with bytes that did not decode, and where.
std::string Utf8FaultText(const engine::Utf8Fault& fault);

// Returns the options and operands of args (args[0] is the command); throws BadInput.
Options ParseOptions(std::string_view command, const AcceptedOptions& accepted,
                     const std::vector<std::string>& args);

// Returns the input decoded from UTF-8; throws BadInput for a faulty line, bad bytes,
// letters beyond the Basic Multilingual Plane, control characters and, with nonEmpty,
// an empty text (what names it in the message: 句, 文, ...).
engine::Text DecodeInput(const Input& input, bool nonEmpty, const char* what);

// Returns every input decoded, as DecodeInput does.
std::vector<engine::Text> DecodeAll(const std::vector<Input>& inputs, bool nonEmpty,
                                    const char* what);

}  // namespace miramo::cli
