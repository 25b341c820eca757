// The code page 932 table against Qt's own encoder.

#include <gtest/gtest.h>

#include <QString>
#include <QStringEncoder>

#include "cp932.h"

namespace miramo::cli {
namespace {

// Sweeps the 16-bit codes outside the surrogates, comparing EncodeCp932 with Qt's windows-31j
// encoder both in the bytes written and in which letters are refused, then pins down longer texts
// and the reported index of a failing letter.
TEST(EncodeCp932, WritesTheBytesOfQtsEncoderForEveryLetter) {
    int encodable = 0;
    // The counter is wider than a letter because a char16_t would wrap from 0xFFFF to 0 and never
    // end the loop.
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        const char16_t letter = static_cast<char16_t>(code);
        QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
        const QByteArray expected = encoder.encode(QString(QChar(letter)));
        const std::optional<std::string> bytes = EncodeCp932(std::u16string_view(&letter, 1));
        if (encoder.hasError()) {
            ASSERT_FALSE(bytes.has_value()) << std::hex << static_cast<unsigned>(code);
        } else {
            ASSERT_TRUE(bytes.has_value()) << std::hex << static_cast<unsigned>(code);
            ASSERT_EQ(*bytes, expected.toStdString()) << std::hex << static_cast<unsigned>(code);
            ++encodable;
        }
    }
    // Without this floor, two encoders that refused everything would agree and pass.
    EXPECT_GT(encodable, 7000);
}

TEST(EncodeCp932, KnownLettersAndTheFirstLetterThatFails) {
    EXPECT_EQ(EncodeCp932(u"\u3000"), "\x81\x40");
    EXPECT_EQ(EncodeCp932(u"ああ　ああ"), "\x82\xA0\x82\xA0\x81\x40\x82\xA0\x82\xA0");
    // The literal is split because \x51A would be read as one hex escape.
    EXPECT_EQ(EncodeCp932(u"＿A"),
              "\x81\x51"
              "A");
    std::size_t failedAt = 99;
    EXPECT_FALSE(EncodeCp932(u"あéい", &failedAt).has_value());
    EXPECT_EQ(failedAt, 1u);
}

}  // namespace
}  // namespace miramo::cli
