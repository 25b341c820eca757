#pragma once

// The texts of a command: its operands, or the lines of standard input read one at
// a time, so that endless input runs in constant memory.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace miramo::cli {

// Standard input could not be read: reported in one line, exit status 5.
class InputUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One text as it came in, and where from (for error messages).
struct Input {
    std::string bytes;
    std::size_t number = 0;  // counted from 1
    bool fromLine = false;   // a line of standard input, else an argument
    std::string fault;       // why the line cannot be taken (a NUL byte, too long), or empty

    // Returns where the text came from, as error messages name it.
    std::string Where() const {
        return fromLine ? "標準入力の " + std::to_string(number) + " 行目"
                        : std::to_string(number) + " 番目の引数";
    }
    // Returns whether it is a blank line of standard input, which no command answers.
    bool Blank() const { return fromLine && bytes.empty() && fault.empty(); }
};

// The longest line of standard input taken as one text.
inline constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

class TextSource {
public:
    // Texts from operands, or from the lines of in when there are none.
    TextSource(const std::vector<std::string>& operands, std::istream& in);

    // Returns whether the texts are the operands (all known before the first is used).
    bool FromOperands() const { return !operands_.empty(); }
    // Returns the operands as inputs.
    const std::vector<Input>& Operands() const { return operands_; }

    // Returns the next text, or nothing at the end. A line ends at LF (a CR before it
    // is dropped, and so is a UTF-8 byte-order mark at the start of the input); a line
    // with a NUL byte or longer than kMaxLineBytes comes with its fault, and the rest
    // of it is skipped unkept. Throws InputUnreadable when reading fails.
    std::optional<Input> Next();

    // Returns whether the texts end each answer with an empty line when it is a list:
    // several operands, or lines of standard input (each answered as it is read).
    bool Several() const { return FromOperands() ? operands_.size() > 1 : true; }

    // Sets what runs before reading waits for more input (the answers so far go out).
    void BeforeWait(std::function<void()> beforeWait) { beforeWait_ = std::move(beforeWait); }

private:
    std::optional<Input> ReadLine();
    // Refills the chunk from the stream; returns false at its end.
    bool Refill();

    std::vector<Input> operands_;
    std::size_t nextOperand_ = 0;
    std::istream& in_;
    std::size_t line_ = 0;
    bool ended_ = false;
    std::string chunk_;
    std::size_t chunkAt_ = 0;
    std::function<void()> beforeWait_;
};

}  // namespace miramo::cli
