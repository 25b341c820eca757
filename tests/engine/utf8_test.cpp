// UTF-8 to and from the engine's text.

#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace miramo::engine {
namespace {

TEST(DecodeUtf8, AcceptsLettersOfTheBasicMultilingualPlane) {
    const struct {
        std::string bytes;
        Text text;
    } cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"たけ＿", u"たけ＿"},
        {"\xC3\xA9", u"é"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        const Utf8Decoded decoded = DecodeUtf8(c.bytes);
        EXPECT_EQ(decoded.fault.kind, Utf8Fault::Kind::None) << c.bytes;
        EXPECT_EQ(decoded.text, c.text) << c.bytes;
    }
}

TEST(EncodeUtf8, RoundTripsEveryLetterOfThePlane) {
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        const Text text(1, static_cast<char16_t>(code));
        const Utf8Decoded back = DecodeUtf8(EncodeUtf8(text));
        ASSERT_EQ(back.fault.kind, Utf8Fault::Kind::None) << static_cast<unsigned>(code);
        ASSERT_EQ(back.text, text) << static_cast<unsigned>(code);
    }
    EXPECT_EQ(EncodeUtf8(u"\xD800"), "\xEF\xBF\xBD");
}

// Texts of the dictionary: what a text cannot hold, and anything broken, reads as
// U+FFFD, and the letters after it are still read.
TEST(DecodeUtf8Lossy, PutsTheReplacementLetterForWhatATextCannotHold) {
    const struct {
        std::string bytes;
        Text text;
    } cases[] = {
        {"竹薮", u"竹薮"},
        {"\xF0\xA0\xAE\x9F\xE3\x82\x8B", u"\uFFFDる"},  // a letter beyond the plane
        {"a\x80"
         "b",
         u"a\uFFFDb"},  // a lone continuation byte
        {"\xE3\x41"
         "b",
         u"\uFFFDAb"},                              // a sequence broken by 'A'
        {"\xED\xA0\x80z", u"\uFFFD\uFFFD\uFFFDz"},  // a surrogate: three bad bytes
        {"た\xE3\x81", u"た\uFFFD"},                // cut off by the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf8Lossy(c.bytes), c.text) << c.bytes;
    }
}

TEST(ReadUtf8Letter, ReadsOneWholeSequenceOrNothing) {
    const std::string bytes = "か\xF0\x9F\x98\x80\xE3\x81";
    std::size_t at = 0;
    char32_t letter = 0;
    ASSERT_TRUE(ReadUtf8Letter(bytes, at, letter));
    EXPECT_EQ(letter, U'か');
    EXPECT_EQ(at, 3u);
    ASSERT_TRUE(ReadUtf8Letter(bytes, at, letter));
    EXPECT_EQ(letter, U'\U0001F600');
    EXPECT_EQ(at, 7u);
    EXPECT_FALSE(ReadUtf8Letter(bytes, at, letter));  // cut off
    EXPECT_EQ(at, 7u);
    at = bytes.size();
    EXPECT_FALSE(ReadUtf8Letter(bytes, at, letter));
}

}  // namespace
}  // namespace miramo::engine
