// How the command line names bytes that are not the UTF-8 of a text.

#include <gtest/gtest.h>

#include <string>

#include "arguments.h"

namespace miramo::cli {
namespace {

TEST(Utf8FaultText, NamesWhatIsNotUtf8OrLiesBeyondThePlane) {
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {"\x80", "UTF-8 ではありません（1 バイト目のバイト 0x80）"},
        {"a\xFF", "UTF-8 ではありません（2 バイト目のバイト 0xFF）"},
        {"\xC0\xAF", "UTF-8 ではありません（1 バイト目のバイト 0xC0）"},      // overlong
        {"\xE0\x80\xAF", "UTF-8 ではありません（1 バイト目のバイト 0xE0）"},  // overlong
        {"\xED\xA0\x80", "UTF-8 ではありません（1 バイト目のバイト 0xED）"},  // a surrogate
        {"\xF4\x90\x80\x80", "UTF-8 ではありません（1 バイト目のバイト 0xF4）"},
        {"た\xE3\x81", "UTF-8 ではありません（4 バイト目で文字が途切れています）"},
        {"\xE3\x41\x81", "UTF-8 ではありません（2 バイト目のバイト 0x41）"},
        {"x\xF0\x9F\x98\x80",
         "2 バイト目の U+1F600 は基本多言語面の外の文字です（一文字は UTF-16 の一単位でなければなり"
         "ません）"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8FaultText(engine::DecodeUtf8(c.bytes).fault), c.error);
    }
}

}  // namespace
}  // namespace miramo::cli
