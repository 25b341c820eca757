#pragma once

// The commands of miramo-cli, each writing its results through a buffered output.

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "cli.h"
#include "reading.h"
#include "utf8.h"

namespace miramo::cli {

// The output could not be written: exit status 3.
class OutputFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Buffered output of lines, and the problems of single texts on the error stream.
class Output {
public:
    Output(std::ostream& out, std::ostream& err) : out_(out), err_(err) {
        buffer_.reserve(kFlushAt + 256);
    }
    ~Output() { out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size())); }

    void Line(std::u16string_view text) {
        engine::AppendUtf8(text, buffer_);
        buffer_ += '\n';
        MaybeFlush();
    }
    void Bytes(std::string_view bytes) {
        buffer_ += bytes;
        MaybeFlush();
    }
    void Count(std::size_t count) { Bytes(std::to_string(count) + "\n"); }
    // Writes what went wrong with one text on the error stream, after the answers
    // before it, and keeps status for the end (bad input over an invalid phrase).
    void Problem(const std::string& message, int status);
    // Returns the worst status of the problems so far (0 when there were none).
    int ProblemStatus() const { return problemStatus_; }
    // Writes what is buffered, through the stream's own buffer too; throws OutputFailed
    // when the output refuses it, so that endless input stops at a closed or full output.
    void Flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
        out_.flush();
        if (!out_) {
            throw OutputFailed("出力を書き込めません");
        }
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 16;
    void MaybeFlush() {
        if (buffer_.size() >= kFlushAt) {
            Flush();
        }
    }

    std::ostream& out_;
    std::ostream& err_;
    std::string buffer_;
    int problemStatus_ = 0;
};

// Answers every text: operands are all checked before the first is answered, and bad
// input among them ends the command (BadInput); a line of standard input is checked
// just before its answer, and bad input there costs only that line, its problem on the
// error stream. A blank line is skipped.
template <class Check, class Answer>
void ForEachText(TextSource& texts, Output& out, Check&& check, Answer&& answer) {
    if (texts.FromOperands()) {
        for (const Input& input : texts.Operands()) {
            check(input);
        }
    }
    while (const std::optional<Input> input = texts.Next()) {
        if (input->Blank()) {
            continue;
        }
        if (!input->fromLine) {
            answer(check(*input));
            continue;
        }
        try {
            answer(check(*input));
        } catch (const BadInput& e) {
            out.Problem(e.what(), kExitBadInput);
        }
    }
}

// Each command takes the parsed options and its texts and returns the exit status,
// answering them as ForEachText does.

// Writes the four candidates of each half.
int RunCandidates(const Options& options, TextSource& texts, Output& out);
// Writes the voicing variants of each phrase.
int RunVariants(const Options& options, TextSource& texts, Output& out);
// Writes the fillings of the blank text in each phrase.
int RunFill(const Options& options, TextSource& texts, Output& out);
// Writes the parts list named by the one operand.
int RunParts(const Options& options, TextSource& texts, Output& out);
// Writes ok, or invalid, a tab and the first broken rule, for each phrase.
int RunCheck(const Options& options, TextSource& texts, Output& out);
// Writes random kana for each count.
int RunRandom(const Options& options, TextSource& texts, Output& out);
// Writes each text shuffled.
int RunShuffle(const Options& options, TextSource& texts, Output& out);
// Writes the voicing variants of each phrase best first, with their words and writing.
int RunRank(const Options& options, TextSource& texts, Output& out);
// Writes the reading of each text and whether it reads the same backwards.
int RunRead(const Options& options, TextSource& texts, Output& out);

// The dictionary cannot be opened: reported in one line, exit status 4.
class NoDictionary : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns the reader of the dictionary, or throws NoDictionary.
std::unique_ptr<reading::Reader> OpenReader();

// The reader, opened when the first text that needs it is answered.
class LazyReader {
public:
    const reading::Reader& operator*() {
        if (!reader_) {
            reader_ = OpenReader();
        }
        return *reader_;
    }

private:
    std::unique_ptr<reading::Reader> reader_;
};

// Writes the palindromes that hold each word, best first, with their words and writing.
int RunFind(const Options& options, TextSource& texts, Output& out);
// Writes the words that begin or end with each fragment and read as a word backwards.
int RunReverse(const Options& options, TextSource& texts, Output& out);

}  // namespace miramo::cli
