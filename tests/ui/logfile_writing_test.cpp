// The writing with kanji in the last field of a recorded palindrome, when the user
// turned it on; the field stays empty otherwise.

#include <QAction>
#include <QtTest/QTest>
#include <string>

#include "logfile_fixture.h"
#include "reading.h"
#include "readingservice.h"

namespace miramo::test {
namespace {

TEST_F(RecordingTest, TheWritingGoesIntoTheLastFieldWhenAskedFor) {
    if (!ui::ReadingService::Installed()) {
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
    }
    reading::DictionaryError error;
    const auto reader = reading::Reader::Open(reading::DictionaryFolder(), error);
    ASSERT_NE(reader, nullptr) << error.file;
    QString writing;
    for (const reading::Word& word : reader->Read(u"たけた").words) {
        writing += QString::fromStdU16String(word.writing);
    }
    ASSERT_FALSE(writing.isEmpty());

    EXPECT_FALSE(form->RecordWriting1->isChecked());
    form->RecordWriting1->trigger();
    EXPECT_TRUE(form->Options.RecordWriting);
    const QString line = Record(ui::Answer::Ok);
    EXPECT_EQ(editor->text(), line + writing + QStringLiteral("\n"));

    form->RecordWriting1->trigger();
    EXPECT_FALSE(form->Options.RecordWriting);
    const QString plain = Record(ui::Answer::Ok);
    EXPECT_EQ(editor->text(), line + writing + QStringLiteral("\n") + plain + QStringLiteral("\n"));
}

}  // namespace
}  // namespace miramo::test
