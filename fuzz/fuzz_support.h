#pragma once

// Shared pieces of the fuzz targets: a check that ends the run with a message
// (libFuzzer then keeps the input as a crash), and a reader that turns the fuzz
// bytes into wide text drawn mostly from a small alphabet, so that the letters
// the code cares about come up often.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace miramo::fuzz {

// Prints what failed and where, then aborts; does nothing when ok.
inline void Check(bool ok, const char* what, const char* file, int line) {
    if (!ok) {
        std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
        std::abort();
    }
}

#define MIRAMO_FUZZ_CHECK(condition) \
    ::miramo::fuzz::Check(static_cast<bool>(condition), #condition, __FILE__, __LINE__)

// Bytes at or above this value take a raw UTF-16 code unit from the next two bytes.
inline constexpr std::uint8_t kRawUnitByte = 0xF8;

// Reads the fuzz input front to back; an exhausted reader gives zeros.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Returns whether every byte has been taken.
    bool empty() const { return at_ >= size_; }

    // Returns the next byte, or 0 when none is left.
    std::uint8_t take() { return at_ < size_ ? data_[at_++] : 0; }

    // Returns up to maxLetters code units: a byte below kRawUnitByte picks a letter of
    // alphabet (modulo its size); a byte above takes the next two bytes as a raw unit
    // (little-endian), which reaches any code unit, lone surrogates included.
    std::u16string takeText(std::u16string_view alphabet, std::size_t maxLetters) {
        std::u16string text;
        while (!empty() && text.size() < maxLetters) {
            const std::uint8_t b = take();
            if (b < kRawUnitByte) {
                text += alphabet[b % alphabet.size()];
            } else {
                const std::uint8_t low = take();
                const std::uint8_t high = take();
                text += static_cast<char16_t>(low | (high << 8));
            }
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace miramo::fuzz
