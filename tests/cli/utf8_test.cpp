// How the command line names bytes that are not the UTF-8 of a text.

#include <gtest/gtest.h>

#include <string>

#include "arguments.h"

namespace miramo::cli {
namespace {

// Feeds byte strings to engine::DecodeUtf8 and checks the message that Utf8FaultText makes of the
// returned fault. Offsets count bytes, not letters: た takes three, so the sequence cut off behind
// it is named at offset 3.
TEST(Utf8FaultText, NamesWhatIsNotUtf8OrLiesBeyondThePlane) {
    const struct {
        std::string bytes;
        // A byte that cannot continue a sequence is named itself, as 0x41 at offset 1; overlong
        // forms and surrogates are named by their first byte.
        std::string error;
    } cases[] = {
        {"\x80", "invalid UTF-8 (byte 0x80 at offset 0)"},
        {"a\xFF", "invalid UTF-8 (byte 0xFF at offset 1)"},
        {"\xC0\xAF", "invalid UTF-8 (byte 0xC0 at offset 0)"},      // overlong
        {"\xE0\x80\xAF", "invalid UTF-8 (byte 0xE0 at offset 0)"},  // overlong
        {"\xED\xA0\x80", "invalid UTF-8 (byte 0xED at offset 0)"},  // a surrogate
        {"\xF4\x90\x80\x80", "invalid UTF-8 (byte 0xF4 at offset 0)"},
        {"た\xE3\x81", "invalid UTF-8 (sequence cut off at offset 3)"},
        {"\xE3\x41\x81", "invalid UTF-8 (byte 0x41 at offset 1)"},
        {"x\xF0\x9F\x98\x80",
         "U+1F600 at offset 1 lies outside the Basic Multilingual Plane (one letter must be one "
         "UTF-16 code unit)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8FaultText(engine::DecodeUtf8(c.bytes).fault), c.error);
    }
}

}  // namespace
}  // namespace miramo::cli
