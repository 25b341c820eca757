// The word list: the marks it gives a writing, read from a small EDICT file.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "dictionary.h"
#include "small_dictionary.h"
#include "utf8.h"
#include "wordlist.h"

namespace miramo::reading {
namespace {

using test::EucJp;

constexpr const char* kLines =
    "　？？？ /EDICT, EDICT_SUB(P), EDICT2 Japanese-English Electronic Dictionary Files/\n"
    "亀 [かめ] /(n) (1) tortoise/turtle/(n) (2) heavy drinker/(P)/\n"
    "龜 [かめ] /(oK) (n) tortoise/turtle/\n"
    "鰐 [わに] /(n) (1) (uk) crocodile/alligator/(n) (2) (arch) shark/\n"
    "猫 [ねこ] /(n) (1) cat/(n) (2) (uk) (col) bottom/(P)/\n"
    "子 [こ] /(n) (1) child/(P)/\n"
    "子 [こ] /(suf) (arch) suffix of old names/\n"
    "ダンス /(n,vs) dance/dancing/(P)/\n"
    "負ける [まける] /(v1,vi) (1) to lose/(P)/\n"
    "為る [する] /(oK) (vs-i) (1) (uk) to do/(P)/\n"
    "まんこ /(n) (1) (vulg) vulva/(n,vs) (2) (vulg) (sl) sex/\n"
    "糞 [ばば] /(n) (1) (vulg) (uk) crap/(n) (2) (chn) (uk) poop/\n"
    "糞 [ふん] /(n) (uk) feces/\n"
    "ちんちん /(n) (1) (chn) willy/(adj-na) (2) (vulg) hot/\n"
    "ばか /(n) (X) idiot/\n";

struct MarksCase {
    const char* writing;
    const char* reading;
    std::uint8_t marks;
    const char* why;
};

TEST(WordList, MarksAWritingAsItsLinesSay) {
    WordList list;
    list.Parse(EucJp(kLines));
    const MarksCase cases[] = {
        {"亀", "かめ", kListed | kCommon, "(P) after the senses counts"},
        {"亀", "", kListed | kCommon, "the writing under any reading"},
        {"亀", "き", 0, "a reading the list does not give"},
        {"龜", "かめ", kListed | kOldOrRare, "an old kanji form"},
        {"鰐", "わに", kListed | kUsuallyKana,
         "(uk) in the first sense; (arch) only in a later one"},
        {"猫", "ねこ", kListed | kCommon, "(uk) only in a later sense"},
        {"子", "こ", kListed | kCommon, "old only when every line says so"},
        {"ダンス", "だんす", kListed | kCommon, "a word in katakana is its own reading"},
        {"ダンス", "ダンス", kListed | kCommon, "readings compare in hiragana"},
        {"負ける", "", kListed | kCommon, "an inflecting word by its base form"},
        {"蛙", "", 0, "not listed"},
        {"為る", "する", kListed | kCommon | kUsuallyKana | kOldOrRare, "an old kanji form"},
        {"する", "する", kListed | kCommon | kUsuallyKana,
         "a word usually in kana is listed in kana too, the old kanji aside"},
        {"わに", "", kListed | kUsuallyKana, "鰐 in kana, whatever the later senses"},
        {"かめ", "", 0, "a word not usually in kana is not listed in kana"},
        {"まんこ", "", kListed | kVulgar, "(vulg) in the first sense"},
        {"ばか", "", kListed | kVulgar, "(X): rude"},
        {"糞", "ばば", kListed | kUsuallyKana | kVulgar, "vulgar as read ばば"},
        {"糞", "ふん", kListed | kUsuallyKana, "not as read ふん"},
        {"糞", "", kListed | kUsuallyKana, "vulgar only when every line says so"},
        {"ちんちん", "", kListed, "(vulg) only in a later sense"},
    };
    for (const MarksCase& c : cases) {
        EXPECT_EQ(list.Marks(c.writing, c.reading), c.marks)
            << c.writing << " " << c.reading << ": " << c.why;
    }
}

// A dictionary word is judged by its base form read as the word is read: 悪かっ read
// わるかっ by 悪い read わるい, not by the suffix 悪い read にくい, usually in kana.
TEST(WordList, JudgesAnInflectedWordByItsBaseFormAndItsReading) {
    WordList list;
    list.Parse(
        EucJp("悪い [わるい] /(adj-i) (1) bad/(P)/\n"
              "悪い [にくい] /(suf,adj-i) (uk) difficult to/\n"
              "鰐 [わに] /(n) (1) (uk) crocodile/\n"
              "良い [よい] /(adj-i) (1) good/(P)/\n"
              "いい /(adj-ix) (1) good/(P)/\n"
              "来る [くる] /(vk,vi) (1) to come/(P)/\n"));
    const std::string adjective = "形容詞,自立,*,*,形容詞・アウオ段,";
    const std::string kuru = "動詞,自立,*,*,カ変・来ル,";
    const test::TestDictionary folder({
        test::Word("悪い", "ワルイ", 1000, adjective + "基本形", "悪い"),
        test::Word("悪かっ", "ワルカッ", 1000, adjective + "連用タ接続", "悪い"),
        test::Word("にくい", "ニクイ", 1000, adjective + "基本形", "悪い"),
        test::Word("鰐", "ワニ", 1000),
        test::Word("良い", "イイ", 1000, adjective + "基本形", "良い"),
        // The stem of 来る sounds otherwise in each form.
        test::Word("来", "キ", 1000, kuru + "連用形", "来る", 2, 2),
        test::Word("来", "コ", 1000, kuru + "未然形", "来る", 2, 2),
    });
    DictionaryError error;
    const std::unique_ptr<Dictionary> dictionary = Dictionary::Open(folder.string(), error);
    ASSERT_NE(dictionary, nullptr);
    const struct {
        std::u16string_view reading;
        std::uint8_t marks;
    } cases[] = {
        {u"わるい", kListed | kCommon},
        {u"わるかっ", kListed | kCommon},
        {u"にくい", kListed | kUsuallyKana},
        {u"わに", kListed | kUsuallyKana},
        // listed under this reading in kana alone: judged by the kana headword
        {u"いい", kListed | kCommon},
        {u"き", kListed | kCommon},
        {u"こ", kListed | kCommon},
    };
    for (const auto& c : cases) {
        const std::vector<Entry> entries = dictionary->Lookup(c.reading);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(WordMarks(*dictionary, list, entries.front().token, c.reading), c.marks)
            << engine::EncodeUtf8(c.reading);
    }
}

// A noun written as words joined, kana between its kanji, is kept as a compound under
// its reading with the voicing marks taken off; writings of one reading lie together.
TEST(WordList, KeepsNounsWrittenAsWordsJoinedAsCompounds) {
    WordList list;
    list.Parse(
        EucJp("柿の木 [かきのき] /(n) persimmon tree/\n"
              "田植え唄 [たうえうた] /(n) rice-planting song/\n"
              "竹藪 [たけやぶ] /(n) bamboo grove/\n"
              "お茶の間 [おちゃのま] /(n) living room/\n"
              "見上げる [みあげる] /(v1,vt) to look up/\n"
              "気の毒 [きのどく] /(adj-na,n) pitiful/(P)/\n"
              "手の物 [てのもの] /(n) (arch) one's own/\n"
              "子の日 [ねのひ] /(n) (uk) day of the rat/\n"
              "火の [ひの] /(n) of fire/\n"
              "田植え歌 [たうえうた] /(n) rice-planting song/\n"
              "花の木色 [はなのきいろ] /(n) the colour of a flowering tree/\n"
              "花の木 [はなのき] /(n) flowering tree/\n"));
    const struct {
        std::u16string_view reading;
        std::vector<std::u16string> writings;
    } cases[] = {
        {u"かきのき", {u"柿の木"}},
        {u"たうえうた", {u"田植え唄", u"田植え歌"}},
        {u"きのどく", {u"気の毒"}},
        {u"はなのき", {u"花の木"}},  // a key that begins another key
        {u"はなのきいろ", {u"花の木色"}},
        {u"たけやぶ", {}},    // no kana between kanji
        {u"おちゃのま", {}},  // begins with kana
        {u"みあげる", {}},    // not a noun
        {u"てのもの", {}},    // an old word
        {u"ねのひ", {}},      // usually written in kana
        {u"ひの", {}},        // two letters
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> writings;
        const auto [first, last] = list.CompoundsOf(engine::NormalizeVoicing(Text(c.reading)));
        for (std::size_t i = first; i < last; ++i) {
            EXPECT_EQ(list.CompoundAt(i).reading, c.reading);
            writings.emplace_back(list.CompoundAt(i).writing);
        }
        EXPECT_EQ(writings, c.writings) << engine::EncodeUtf8(c.reading);
    }
    EXPECT_EQ(list.CompoundAt(list.CompoundsOf(u"かきのき").first).marks, kListed);
    EXPECT_EQ(list.CompoundAt(list.CompoundsOf(u"きのとく").first).marks, kListed | kCommon);
}

TEST(WordList, LoadsAFileAndKnowsNothingWithoutOne) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("miramo-edict-" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << EucJp(kLines);
    WordList list;
    EXPECT_TRUE(list.Load(path.string()));
    EXPECT_EQ(list.Marks("亀", "かめ"), kListed | kCommon);
    std::filesystem::remove(path);

    WordList missing;
    EXPECT_FALSE(missing.Load(path.string()));
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(missing.Marks("亀", "かめ"), 0);
}

TEST(WordList, RefusesAFileThatIsNotRegularAtOnceSayingWhy) {
    // A FIFO without a writer and the endless device are refused, not waited on or
    // read for ever; a file that is not there is simply no list.
    const miramo::test::TestFolder folder;
    const std::filesystem::path fifo = folder.path() / "edict";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        DictionaryFault fault;
    } cases[] = {
        {fifo.string(), DictionaryFault::NotRegular},
        {"/dev/zero", DictionaryFault::NotRegular},
        {folder.string(), DictionaryFault::Unreadable},
        {(folder.path() / "none").string(), DictionaryFault::None},
    };
    for (const auto& c : cases) {
        WordList words;
        EXPECT_FALSE(words.Load(c.path)) << c.path;
        EXPECT_EQ(words.problem().fault, c.fault) << c.path;
        KanjiList kanji;
        EXPECT_FALSE(kanji.Load(c.path)) << c.path;
        EXPECT_EQ(kanji.problem().fault, c.fault) << c.path;
    }
}

TEST(KanjiList, ReadsAKanjiByItsFirstJapaneseReadingElseItsFirstSinoJapanese) {
    KanjiList list;
    list.Parse(
        "仔 3B46 U4ed4 B9 G9 S5 Yzi3 Wja シ こ た.える {offspring (animal)}\n"
        "眠 4C32 U7720 B109 G8 S10 ミン ねむ.る ねむ.い T1 ね {sleep}\n"
        "亜 3021 U4e9c B7 G8 S7 ア つ.ぐ {Asia}\n"
        "丼 4E6D U4e3c B3 S5 トン タン ショウ セイ どんぶり {bowl}\n"
        "腺 412B U817a B130 S13 セン {gland}\n"
        "# a comment line\n");
    const std::pair<char32_t, std::u16string_view> cases[] = {
        {U'仔', u"こ"},       {U'眠', u"ねむ"}, {U'亜', u"つ"},
        {U'丼', u"どんぶり"}, {U'腺', u"せん"}, {U'猫', u""},
    };
    for (const auto& [kanji, reading] : cases) {
        EXPECT_EQ(list.ReadingOf(kanji), reading) << static_cast<std::uint32_t>(kanji);
    }
    // Only a Japanese reading is one: 腺 has none.
    EXPECT_EQ(list.JapaneseReadingOf(U'仔'), u"こ");
    EXPECT_EQ(list.JapaneseReadingOf(U'腺'), u"");
    EXPECT_EQ(list.JapaneseReadingOf(U'猫'), u"");
}

// The kanji list's file is in EUC-JP: a byte that is not is passed over, and the rest
// of its line and the lines after it are read.
TEST(KanjiList, LoadsAnEucJpFilePassingOverBytesThatAreNot) {
    const miramo::test::TestFolder folder;
    const std::filesystem::path path = folder.path() / "kanjidic";
    std::ofstream(path, std::ios::binary)
        << EucJp("仔 3B46 U4ed4 B9 G9 S5 ") << '\xFF' << EucJp("シ こ た.える {offspring}\n")
        << EucJp("亀 3535 U4e80 B213 G8 S11 N5445 F1353 キ かめ {turtle}\n");
    KanjiList list;
    EXPECT_TRUE(list.Load(path.string()));
    EXPECT_EQ(list.ReadingOf(U'仔'), u"こ");
    EXPECT_EQ(list.ReadingOf(U'亀'), u"かめ");
    EXPECT_EQ(list.FrequencyRank(U'亀'), 1353);
}

// The frequency rank (F) marks the kanji that newspapers use most; a kanji without
// one is not, whatever its other fields.
TEST(KanjiList, TellsTheKanjiNewspapersUseMostByTheirRank) {
    KanjiList list;
    list.Parse(
        "狐 385F U72d0 B94 S8 F2185 N2923 V3458 コ きつね {fox}\n"
        "鰐 7C7D U9c10 B195 S20 N5323 V6784 ガク わに {crocodile}\n"
        "悪 302D U60aa B61 G3 S11 F530 J2 N1783 V1884 アク オ わる.い {bad}\n"
        "茄 7358 U8304 B140 G9 S8 XN3795 カ ケ なす {eggplant}\n");
    const std::pair<char32_t, int> cases[] = {
        {U'狐', 2185}, {U'悪', 530}, {U'鰐', 0}, {U'茄', 0}, {U'猫', 0},
    };
    for (const auto& [kanji, rank] : cases) {
        EXPECT_EQ(list.FrequencyRank(kanji), rank) << static_cast<std::uint32_t>(kanji);
    }
}

// A kanji with no entry of its own in Nelson's dictionary, sent to another's (XN), is
// a variant of that one; a kanji with its own entry, or one of the 常用漢字 or the
// 人名用漢字 (a grade), is standard wherever it points.
TEST(KanjiList, KnowsTheStandardFormOfAVariant) {
    KanjiList list;
    list.Parse(
        "薮 4C79 U85ae B140 S16 XJ06458 XJ0692E XN4088 F2109 ソウ やぶ {thicket}\n"
        "藪 692E U85ea B140 S18 XJ04C79 N4088 ソウ やぶ {thicket}\n"
        "羹 663D U7fb9 B123 S19 XN3669 N3672 コウ あつもの {broth}\n"
        "羮 663E U7fae B123 S15 N3669 コウ あつもの {broth}\n"
        "龍 4E36 U9f8d B212 G10 S16 XN5440 F1734 リュウ たつ {dragon}\n"
        "竜 4E35 U7adc B117 G8 S10 N5440 F1195 リュウ たつ {dragon}\n"
        "龜 7C35 U9f9c B213 S16 XN5445 キ かめ {turtle}\n"
        "亀 3535 U4e80 B213 G8 S11 N5445 F1353 キ かめ {turtle}\n"
        "篭 4F36 U7be0 B118 S16 XN9999 ロウ かご {basket}\n");
    const std::pair<char32_t, char32_t> cases[] = {
        {U'薮', U'藪'}, {U'龜', U'亀'}, {U'藪', 0}, {U'亀', 0}, {U'羹', 0},  // its own entry
        {U'龍', 0},                                                          // 人名用漢字
        {U'篭', 0},  // sent to an entry the list does not have
        {U'猫', 0},
    };
    for (const auto& [kanji, standard] : cases) {
        EXPECT_EQ(list.StandardOf(kanji), standard) << static_cast<std::uint32_t>(kanji);
    }
}

}  // namespace
}  // namespace miramo::reading
