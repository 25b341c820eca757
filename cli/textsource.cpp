/*
 * Hands out a command's texts one by one, either the operands given at construction or, when there
 * are none, lines cut from the input stream. Lines pass through a chunk that is refilled only once
 * it is used up, so what follows one line's LF waits there for the next call. Bad lines come back
 * as inputs with a fault, while a failed read is thrown.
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
#include "errorreason.h"

namespace miramo::cli {

namespace {

// Returns the reason of the last failed read, in one line.
std::string ReadFailure() {
    // Copied before any string is built, since that work may change errno; zero selects the
    // general wording.
    const int error = errno;
    return "標準入力を読めません: " + (error != 0 ? platform::SystemErrorReason(error).toStdString()
                                                  : std::string("読み込みのエラーです"));
}

}  // namespace

TextSource::TextSource(const std::vector<std::string>& operands, std::istream& in) : in_(in) {
    for (std::size_t i = 0; i < operands.size(); ++i) {
        operands_.push_back({operands[i], i + 1, false, {}});
    }
}

std::optional<Input> TextSource::Next() {
    if (FromOperands()) {
        if (nextOperand_ == operands_.size()) {
            return std::nullopt;
        }
        return operands_[nextOperand_++];
    }
    return ReadLine();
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
        // Zero means unknown and a negative count means nothing is expected; in both cases only a
        // read can tell.
        if (available <= 0) {
            if (beforeWait_) {
                beforeWait_();
            }
            // Peeks without consuming, so the byte that ends the wait is still there for sgetn
            // below.
            if (buffer->sgetc() == std::char_traits<char>::eof()) {
                return false;
            }
            // The peek proved that one byte exists, even if the buffer reports none.
            available = std::max<std::streamsize>(buffer->in_avail(), 1);
        }
        chunk_.resize(static_cast<std::size_t>(std::min(available, kChunk)));
        // sgetn may deliver less than asked; trimming keeps stale bytes out of the line.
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
    // Once the end was seen the stream is not touched again, so a terminal is not asked for more
    // input.
    if (ended_) {
        return std::nullopt;
    }
    Input input;
    input.number = line_ + 1;
    input.fromLine = true;
    std::string& bytes = input.bytes;
    // Tells a last line without LF from the end: "a\nb" gives two lines, "a\n" only one.
    bool any = false;
    for (;;) {
        if (chunkAt_ == chunk_.size() && !Refill()) {
            ended_ = true;
            break;
        }
        any = true;
        const char* from = chunk_.data() + chunkAt_;
        const std::size_t left = chunk_.size() - chunkAt_;
        const auto* end = static_cast<const char*>(std::memchr(from, '\n', left));
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - from) : left;
        if (input.fault.empty()) {
            if (const void* nul = std::memchr(from, '\0', length)) {
                // Counts from the start of the line across chunks: with 65536 bytes kept and the
                // NUL at offset 4, byte 65541 is reported.
                const std::size_t at =
                    bytes.size() + static_cast<std::size_t>(static_cast<const char*>(nul) - from);
                input.fault = std::to_string(at + 1) + " バイト目に NUL バイトがあります";
            } else if (bytes.size() + length > kMaxLineBytes) {
                input.fault =
                    "行が長すぎます（一行は " + std::to_string(kMaxLineBytes) + " バイトまで）";
            }
            if (!input.fault.empty()) {
                bytes.clear();
            }
        }
        // The rest of a faulty line is read past, not kept.
        if (input.fault.empty()) {
            bytes.append(from, length);
        }
        chunkAt_ += length;
        if (end != nullptr) {
            // Steps over the LF, which belongs to neither line.
            ++chunkAt_;
            break;
        }
    }
    if (!any) {
        return std::nullopt;
    }
    ++line_;
    if (line_ == 1 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
    }
    // Drops one CR only, also on a last line without LF.
    if (!bytes.empty() && bytes.back() == '\r') {
        bytes.pop_back();
    }
    return input;
}

}  // namespace miramo::cli
