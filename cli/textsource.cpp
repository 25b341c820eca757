#include "textsource.h"

#include <cerrno>
#include <cstring>
#include <ios>
#include <istream>
#include <streambuf>

#include "arguments.h"

namespace miramo::cli {

namespace {

// Returns the reason of the last failed read, in one line.
std::string ReadFailure() {
    const int error = errno;
    return "standard input cannot be read: " +
           std::string(error != 0 ? std::strerror(error) : "read error");
}

}  // namespace

TextSource::TextSource(const std::vector<std::string>& operands, std::istream& in) : in_(in) {
    for (std::size_t i = 0; i < operands.size(); ++i) {
        operands_.push_back({"argument " + std::to_string(i + 1), operands[i]});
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
    return taken_ + (ahead_ ? 1 : 0) > 1;
}

std::optional<Input> TextSource::ReadLine() {
    if (ended_) {
        return std::nullopt;
    }
    std::streambuf* buffer = in_.rdbuf();
    Input input;
    input.where = "line " + std::to_string(line_ + 1) + " of standard input";
    std::string& bytes = input.bytes;
    bool any = false;
    try {
        errno = 0;
        for (;;) {
            const int c = buffer == nullptr ? std::char_traits<char>::eof() : buffer->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                ended_ = true;
                break;
            }
            any = true;
            if (c == '\n') {
                break;
            }
            if (c == '\0') {
                throw BadInput(input.where + ": a NUL byte at offset " +
                               std::to_string(bytes.size()));
            }
            if (bytes.size() == kMaxLineBytes) {
                throw BadInput(input.where + ": longer than " + std::to_string(kMaxLineBytes) +
                               " bytes");
            }
            bytes += static_cast<char>(c);
        }
    } catch (const BadInput&) {
        throw;
    } catch (const std::ios_base::failure&) {
        // The stream's own failure (a folder as standard input, an I/O error).
        throw InputUnreadable(ReadFailure());
    }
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
