/*
 * Hands out a command's texts one by one, from the operands when there are any, else from the
 * stream. Next and Several both get lines from ReadLine, which cuts them out of a chunk that
 * Refill replaces once it is used up. A line that Several reads early waits in ahead_ for the
 * following Next, so the order holds.
 */
#include "textsource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>
#include <istream>
#include <streambuf>
#include <string>

#include "arguments.h"

namespace miramo::cli {

namespace {

// Returns the reason of the last failed read, in one line.
std::string ReadFailure() {
    // Copied first, since building the message may change errno. Refill clears it before reading,
    // so 0 means the failure left no reason.
    const int error = errno;
    return "standard input cannot be read: " +
           std::string(error != 0 ? std::strerror(error) : "read error");
}

}  // namespace

TextSource::TextSource(const std::vector<std::string>& operands, std::istream& in) : in_(in) {
    for (std::size_t i = 0; i < operands.size(); ++i) {
        operands_.push_back({operands[i], i + 1, false});
    }
}

std::optional<Input> TextSource::Next() {
    if (FromOperands()) {
        if (nextOperand_ == operands_.size()) {
            return std::nullopt;
        }
        ++taken_;
        return operands_[nextOperand_++];
    }
    ++taken_;
    if (ahead_) {
        std::optional<Input> input = std::move(ahead_);
        ahead_.reset();
        return input;
    }
    return ReadLine();
}

bool TextSource::Several() {
    if (FromOperands()) {
        return operands_.size() > 1;
    }
    if (taken_ > 1) {
        return true;
    }
    if (!ahead_ && !ended_) {
        ahead_ = ReadLine();
    }
    // One text taken and one waiting make 2. Before the first Next the sum reaches only 1, so
    // callers take a text first.
    return taken_ + (ahead_ ? 1 : 0) > 1;
}

bool TextSource::Refill() {
    constexpr std::streamsize kChunk = 1 << 16;
    std::streambuf* buffer = in_.rdbuf();
    if (buffer == nullptr) {
        return false;
    }
    try {
        errno = 0;
        // Takes what the stream holds already, waiting only when it holds nothing, so
        // that lines typed at a terminal are answered as they come.
        std::streamsize available = buffer->in_avail();
        if (available <= 0) {
            // sgetc waits for input but consumes nothing, so the letter it saw is still there for
            // sgetn; hence at least 1 below, even if in_avail reports none.
            if (buffer->sgetc() == std::char_traits<char>::eof()) {
                return false;
            }
            available = std::max<std::streamsize>(buffer->in_avail(), 1);
        }
        chunk_.resize(static_cast<std::size_t>(std::min(available, kChunk)));
        // Cut to what sgetn delivered, so that no filler bytes are read as text.
        chunk_.resize(static_cast<std::size_t>(
            buffer->sgetn(chunk_.data(), static_cast<std::streamsize>(chunk_.size()))));
        chunkAt_ = 0;
        return !chunk_.empty();
    } catch (const std::ios_base::failure&) {
        // The stream's own failure (a folder as standard input, an I/O error).
        throw InputUnreadable(ReadFailure());
    }
}

std::optional<Input> TextSource::ReadLine() {
    if (ended_) {
        return std::nullopt;
    }
    Input input;
    input.number = line_ + 1;
    input.fromLine = true;
    std::string& bytes = input.bytes;
    bool any = false;
    for (;;) {
        // A line may span several chunks. At the end of input, bytes already gathered still count
        // as a last line without LF.
        if (chunkAt_ == chunk_.size() && !Refill()) {
            ended_ = true;
            break;
        }
        any = true;
        const char* from = chunk_.data() + chunkAt_;
        const std::size_t left = chunk_.size() - chunkAt_;
        const auto* end = static_cast<const char*>(std::memchr(from, '\n', left));
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - from) : left;
        if (const void* nul = std::memchr(from, '\0', length)) {
            // The offset counts from 0 within the line: with 10 bytes kept from earlier chunks and
            // the NUL at 3 in this piece, it is 13.
            throw BadInput(
                input.Where() + ": a NUL byte at offset " +
                std::to_string(bytes.size() +
                               static_cast<std::size_t>(static_cast<const char*>(nul) - from)));
        }
        // Tested before appending, so bytes never outgrows the limit even when no LF ever comes.
        if (bytes.size() + length > kMaxLineBytes) {
            throw BadInput(input.Where() + ": longer than " + std::to_string(kMaxLineBytes) +
                           " bytes");
        }
        bytes.append(from, length);
        chunkAt_ += length;
        if (end != nullptr) {
            ++chunkAt_;
            break;
        }
    }
    // Tells the end of input from an empty line, which is a text too: "a\n" gives one text,
    // "a\n\n" gives two.
    if (!any) {
        return std::nullopt;
    }
    ++line_;
    if (line_ == 1 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
    }
    if (!bytes.empty() && bytes.back() == '\r') {
        bytes.pop_back();
    }
    return input;
}

}  // namespace miramo::cli
