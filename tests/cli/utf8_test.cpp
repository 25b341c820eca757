// UTF-8 in and out of the command line.

#include <gtest/gtest.h>

#include <string>

#include "utf8.h"

namespace miramo::cli {
namespace {

TEST(DecodeUtf8, AcceptsLettersOfTheBasicMultilingualPlane) {
    const struct {
        std::string bytes;
        engine::Text text;
    } cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"たけ＿", u"たけ＿"},
        {"\xC3\xA9", u"é"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        const Decoded decoded = DecodeUtf8(c.bytes);
        EXPECT_EQ(decoded.error, "") << c.bytes;
        EXPECT_EQ(decoded.text, c.text) << c.bytes;
    }
}

TEST(DecodeUtf8, RefusesWhatIsNotUtf8OrLiesBeyondThePlane) {
    const struct {
        std::string bytes;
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
        EXPECT_EQ(DecodeUtf8(c.bytes).error, c.error);
    }
}

TEST(EncodeUtf8, RoundTripsEveryLetterOfThePlane) {
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        const engine::Text text(1, static_cast<char16_t>(code));
        const Decoded back = DecodeUtf8(EncodeUtf8(text));
        ASSERT_EQ(back.error, "") << static_cast<unsigned>(code);
        ASSERT_EQ(back.text, text) << static_cast<unsigned>(code);
    }
    EXPECT_EQ(EncodeUtf8(u"\xD800"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace miramo::cli
