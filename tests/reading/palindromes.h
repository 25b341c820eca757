#pragma once

// Well-known palindromes with the way people usually write them: the tuning part of
// the quality table of reading. Each row is checked three ways: the writing that Read
// shows for the kana, the place of the kana when its voicing-free form is ranked, and
// the kana that ReadText gives for the usual writing. A row that is allowed to miss a
// mark says why; an empty reason means the row must meet it.
//
// The hold-out part, which no rule or weight is chosen on, lives beside the benchmarks
// (bench/holdout_palindromes.tsv, bench/holdout_rank_cases.tsv): it is measured by
// bench/reading_quality, never held to a mark by a test.

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "reading.h"
#include "utf8.h"

namespace miramo::reading::quality {

struct Palindrome {
    std::u16string_view kana;     // the palindrome as read, in hiragana
    std::u16string_view writing;  // how it is usually written (punctuation left out)
    const char* writingMiss;      // why the shown writing may differ, or ""
    std::size_t rankWithin;       // the place that ranking must reach (1: first; 0: none)
    const char* rankMiss;         // why it may come later than first, or ""
    const char* readMiss;         // why ReadText of the writing may differ from kana, or ""
    // Other writings a careful reader accepts: the same words written otherwise (kana
    // for a kanji, another kanji or okurigana of the same word), separated by ｜.
    std::u16string_view accepted = {};
};

inline constexpr Palindrome kPalindromes[] = {
    // clang-format off
    {u"たけやぶやけた", u"竹藪焼けた", "", 1, "", "", u"竹やぶ焼けた｜竹ヤブ焼けた"},
    {u"わたしまけましたわ", u"私負けましたわ", "", 1, "", "", u"わたし負けましたわ"},
    {u"だんすがすんだ", u"ダンスが済んだ", "住ん and 済ん are both common and inflect alike; only the sense tells them apart", 1, "", "", u"ダンスがすんだ"},
    {u"しんぶんし", u"新聞紙", "", 1, "", ""},
    {u"たいやきやいた", u"鯛焼き焼いた", "", 1, "", "", u"たい焼き焼いた｜たいやき焼いた｜鯛焼焼いた"},
    {u"なつまでまつな", u"夏まで待つな", "", 1, "", ""},
    {u"まさかさかさま", u"まさか逆さま", "逆様 and 逆さま are both listed, neither marked common", 1, "", "", u"まさか逆様"},
    {u"るすになにする", u"留守に何する", "菜 and the particle に before する read better than 何 and する without a particle", 1, "", "", u"留守になにする"},
    {u"いるかはかるい", u"イルカは軽い", "", 1, "", "", u"海豚は軽い"},
    {u"たしかにかした", u"確かに貸した", "", 1, "", ""},
    {u"いなかのかない", u"田舎の家内", "", 1, "", ""},
    {u"すぶたににたぶす", u"酢豚に似たブス", "附子 is the listed kanji of ぶす", 1, "", "", u"酢豚に似たぶす"},
    {u"つまがまつ", u"妻が待つ", "", 1, "", ""},
    {u"きつつき", u"キツツキ", "", 1, "", "", u"啄木鳥｜きつつき"},
    {u"とまと", u"トマト", "", 1, "", ""},
    {u"ねこのこね", u"猫の子ね", "the noun コネ reads more cheaply than 子 and the particle ね", 1, "", "", u"ネコの子ね"},
    {u"かきのきか", u"柿の木か", "", 1, "", ""},
    {u"ながきよのとおのねぶりのみなめざめなみのりぶねのおとのよきかな",
     u"長き夜の遠の眠りの皆目醒め波乗り船の音の良きかな",
     "a classical poem: ねぶり, 遠の and the particle かな are beyond the dictionary's words", 0, "a classical poem beyond the dictionary's words",
     "", u"長き夜の遠の眠りの皆目覚め波乗り船の音の良きかな"},
    {u"このこねこのこ", u"この子猫の子", "", 3, "この子猫の五 (このこねこのご) differs in one short noun", "", u"この仔猫の子"},
    {u"だんながなんだ", u"旦那が何だ", "", 1, "", "", u"旦那がなんだ"},
    {u"ようかんかうよ", u"羊羹買うよ", "", 3, "溶岩買うよ (ようがんかうよ) is as good a sentence", "", u"ようかん買うよ"},
    {u"わるいこいるわ", u"悪い子いるわ", "コイル reads as one word", 1, "", "", u"悪い子居るわ"},
    {u"きすがすき", u"キスが好き", "", 1, "", ""},
    {u"ままがまま", u"ママがママ", "", 1, "", ""},
    {u"かるいきびんなこねこなんびきいるか", u"軽い機敏な子猫何匹いるか", "", 0, "a long sentence: 何匹 read なんびき is no word of the dictionary", "", u"軽い機敏な仔猫何匹いるか"},
    {u"よのなかねかおかおかねかなのよ", u"世の中ね顔かお金かなのよ", "ナノ, a listed prefix, reads more cheaply than な and の", 0, "世の中寝顔がお金がナノよ (ねがおが...) reads before it", ""},
    {u"いかたべたかい", u"イカ食べたかい", "医科 and イカ are both common; only the sense tells them apart", 0, "鋳型へ高い (いがたへたかい) reads before イカ食べたかい", "", u"いか食べたかい｜烏賊食べたかい"},
    {u"いかのだんすはすんだのかい", u"イカのダンスは済んだのかい", "医科 and 住ん for イカ and 済ん; only the sense tells them apart", 1, "", "", u"イカのダンスはすんだのかい"},
    {u"にわとりとことりとわに", u"鶏と小鳥とワニ", "", 1, "", "", u"ニワトリと小鳥とワニ｜鶏と小鳥と鰐"},
    {u"くさのなはしらずめずらしはなのさく", u"草の名は知らず珍し花の咲く", "菜 and 柵 for 名 and 咲く: classical grammar", 1, "", ""},
    {u"たうえうた", u"田植え歌", "", 1, "", "", u"田植歌｜田植え唄"},
    {u"ねつきいいきつね", u"寝付き良い狐", "", 1, "", "", u"寝つき良い狐｜寝付きいい狐｜寝つきいい狐"},
    {u"わたしがしたわ", u"私がしたわ", "", 1, "", "", u"わたしがしたわ"},
    {u"しかのかし", u"鹿の菓子", "", 1, "", ""},
    {u"みなみ", u"南", "", 1, "", ""},
    {u"やおや", u"八百屋", "", 1, "", ""},
    {u"やどや", u"宿屋", "", 1, "", ""},
    {u"しかし", u"しかし", "", 1, "", "", u"然し"},
    {u"たいふうふいた", u"台風吹いた", "", 1, "", ""},
    {u"たけやがやけた", u"竹屋が焼けた", "", 3, "他下野が焼けた (たげやが...): 竹屋 is not a listed word", ""},
    {u"みがかぬかがみ", u"磨かぬ鏡", "", 1, "", ""},
    {u"たいにいた", u"タイにいた", "鯛, a kanji newspapers use often, reads before the country タイ, a name", 3, "第二位だ (だいにいだ) and 対二位だ read as well", "", u"タイに居た"},
    {u"わたしおしたわ", u"私押したわ", "", 3, "私を慕わ (わたしをしたわ) with the particle を reads as well", "", u"わたし押したわ"},
    {u"よくきくよ", u"よく聞くよ", "", 1, "", "", u"良く聞くよ"},
    {u"なくな", u"泣くな", "", 1, "", ""},
    {u"ねてね", u"寝てね", "", 1, "", ""},
    {u"かめのめか", u"亀の目か", "the noun メカ reads more cheaply than 目 and the particle か", 1, "", ""},
    {u"わにのにわ", u"ワニの庭", "", 1, "", "", u"鰐の庭"},
    {u"よいここいよ", u"良い子来いよ", "濃い, an adjective, reads before the verb 来い", 1, "", "", u"よい子来いよ"},
    {u"にくのくに", u"肉の国", "", 1, "", ""},
    {u"よるいるよ", u"夜いるよ", "", 1, "", "", u"夜居るよ"},
    {u"しんし", u"紳士", "", 3, "人事 (じんじ) is as common as 紳士", ""},
    {u"よくかくよ", u"よく書くよ", "the noun 核 and the particle よ read before the verb 書く", 3, "良く嗅ぐよ (よくかぐよ) is as good a sentence", "", u"良く書くよ"},
    {u"よわいわよ", u"弱いわよ", "", 1, "", ""},
    {u"すなおなおなす", u"素直なおなす", "", 1, "", "", u"素直なお茄子｜素直なオナス"},
    {u"きのみのき", u"木の実の木", "気 reads before 木: one noun き to the dictionary", 1, "", ""},
    {u"たかいかた", u"高い方", "肩 reads before 方", 1, "", ""},
    {u"なかまかな", u"仲間かな", "", 1, "", ""},
    {u"ままのまま", u"ママのママ", "まま (儘), usually written in kana, reads as well as a second ママ", 1, "", ""},
    {u"うたうたう", u"歌歌う", "", 1, "", ""},
    // clang-format on
};

// Well-known palindromes typed with the voicing wrong, so that only reading them can
// put them first. Where another variant reads about as well, the case allows the
// first three and says which variant that is.
struct RankCase {
    std::u16string_view typed;
    std::u16string_view meant;
    std::size_t within;
    const char* why;
};

inline constexpr RankCase kRankCases[] = {
    {u"たけやふやけた", u"たけやぶやけた", 1, "竹藪焼けた"},
    {u"たんすかすんた", u"だんすがすんだ", 3,
     "ダンスが済んだ; 箪笥が済んだ (たんすがすんだ) is as good a sentence"},
    {u"しんふんし", u"しんぶんし", 1, "新聞紙: one word"},
    {u"だいやぎやいだ", u"たいやきやいた", 1, "鯛焼き焼いた"},
    {u"なつまてまつな", u"なつまでまつな", 1, "夏まで待つな"},
    {u"まざがさがざま", u"まさかさかさま", 1, "まさか逆さま"},
    {u"たんなかなんた", u"だんながなんだ", 1, "旦那が何だ"},
    {u"ようがんがうよ", u"ようかんかうよ", 3,
     "羊羹買うよ; 羊羹が紆余 (ようかんがうよ) is two common words and the commonest particle"},
    {u"るずになにずる", u"るすになにする", 1, "留守に何する"},
    {u"いるがばがるい", u"いるかはかるい", 1, "イルカは軽い"},
    {u"だじかにかじだ", u"たしかにかした", 1, "確かに貸した"},
    {u"わだじまげまじだわ", u"わたしまけましたわ", 1, "私負けましたわ"},
    {u"ごのごねごのご", u"このこねこのこ", 3,
     "この子猫の子; この子猫の五 (このこねこのご) differs in one short noun"},
    {u"いながのがない", u"いなかのかない", 1, "田舎の家内"},
    {u"すふたににたふす", u"すぶたににたぶす", 1, "酢豚に似たブス"},
    {u"つまかまつ", u"つまがまつ", 1, "妻が待つ"},
    {u"ぎづづぎ", u"きつつき", 1, "キツツキ: one word"},
    {u"どまど", u"とまと", 1, "トマト: one word"},
    {u"ねごのごね", u"ねこのこね", 1, "猫の子ね"},
    {u"わるいごいるわ", u"わるいこいるわ", 1, "悪い子いるわ"},
    {u"ははかはは", u"ぱぱがぱぱ", 1, "パパがパパ: semi-voiced letters"},
    {u"ままかまま", u"ままがまま", 1, "ママがママ"},
    {u"うだうだう", u"うたうたう", 1, "歌歌う"},
    {u"ぎずかずぎ", u"きすがすき", 3, "キスが好き; 傷が好き (きずがすき) is as good a sentence"},
    // Not a palindrome: で, not て, follows ない.
    {u"いかないて", u"いかないで", 1, "行かないで"},
};

// Returns text without punctuation and spaces (a palindrome's writing is compared so).
inline Text WithoutPunctuation(std::u16string_view text) {
    constexpr std::u16string_view kPunctuation = u"、。？！?!・… 　,.「」『』（）()";
    Text out;
    for (char16_t letter : text) {
        if (kPunctuation.find(letter) == std::u16string_view::npos) {
            out += letter;
        }
    }
    return out;
}

// Returns whether shown is written as usual or as one of the accepted writings
// (separated by ｜), punctuation aside.
inline bool AcceptableWriting(std::u16string_view shown, std::u16string_view usual,
                              std::u16string_view accepted) {
    const Text compared = WithoutPunctuation(shown);
    if (compared == WithoutPunctuation(usual)) {
        return true;
    }
    while (!accepted.empty()) {
        const std::size_t bar = std::min(accepted.find(u'｜'), accepted.size());
        if (bar > 0 && compared == WithoutPunctuation(accepted.substr(0, bar))) {
            return true;
        }
        accepted.remove_prefix(std::min(bar + 1, accepted.size()));
    }
    return false;
}

// Returns the writing that Read shows for kana, its words joined without separator.
inline Text ShownWriting(const Reader& reader, std::u16string_view kana) {
    Text shown;
    for (const Word& word : reader.Read(Text(kana)).words) {
        shown += word.writing;
    }
    return shown;
}

// Returns the place (1 is the best) of meant among the ranked variants of typed, or
// beyond + 1 when it is not among the first beyond.
inline std::size_t PlaceOf(const Reader& reader, std::u16string_view typed,
                           std::u16string_view meant, std::size_t beyond) {
    std::size_t place = 0;
    std::size_t found = beyond + 1;
    reader.Rank(Text(typed), beyond, [&](const Reading& r) {
        ++place;
        if (found > beyond && r.phrase == meant) {
            found = place;
        }
    });
    return found;
}

// Returns the place of kana when it is typed with every voicing mark and small kana
// taken away, or beyond + 1 when it is not among the first beyond.
inline std::size_t RankPlace(const Reader& reader, std::u16string_view kana, std::size_t beyond) {
    return PlaceOf(reader, engine::NormalizeVoicing(Text(kana)), kana, beyond);
}

// A row of the hold-out part of the table, read from bench/holdout_palindromes.tsv.
struct HeldOutPalindrome {
    Text kana;
    Text writing;
    Text accepted;  // as in Palindrome::accepted
    Text source;    // where the row comes from (well-known, everyday, word, ...)
};

// A rank case of the hold-out part, read from bench/holdout_rank_cases.tsv: an
// everyday phrase that, typed as NormalizeVoicing reduces it, should read first as
// meant.
struct HeldOutRankCase {
    Text meant;
    Text writing;
};

// Reads the rows of a tab-separated table: every line that is neither empty nor a
// comment (#) has exactly columns fields, each given to row. Returns "" when the file
// reads, or why not with its line number.
template <typename Row>
std::string ReadTable(const std::string& path, std::size_t columns, std::vector<Row>& rows,
                      Row (*row)(std::vector<Text>&& fields)) {
    std::ifstream in(path);
    if (!in) {
        return path + ": cannot be read";
    }
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const engine::Utf8Decoded decoded = engine::DecodeUtf8(line);
        if (decoded.fault.kind != engine::Utf8Fault::Kind::None) {
            return path + ":" + std::to_string(number) + ": not UTF-8";
        }
        std::vector<Text> fields(1);
        for (char16_t letter : decoded.text) {
            if (letter == u'\t') {
                fields.emplace_back();
            } else {
                fields.back() += letter;
            }
        }
        if (fields.size() != columns) {
            return path + ":" + std::to_string(number) + ": " + std::to_string(fields.size()) +
                   " fields instead of " + std::to_string(columns);
        }
        if (fields.front().empty()) {
            return path + ":" + std::to_string(number) + ": the first field is empty";
        }
        rows.push_back(row(std::move(fields)));
    }
    return "";
}

// Reads the hold-out palindromes: kana TAB writing TAB accepted writings TAB source.
inline std::string ReadHeldOutPalindromes(const std::string& path,
                                          std::vector<HeldOutPalindrome>& rows) {
    return ReadTable<HeldOutPalindrome>(path, 4, rows, [](std::vector<Text>&& f) {
        return HeldOutPalindrome{std::move(f[0]), std::move(f[1]), std::move(f[2]),
                                 std::move(f[3])};
    });
}

// Reads the hold-out rank cases: meant kana TAB writing.
inline std::string ReadHeldOutRankCases(const std::string& path,
                                        std::vector<HeldOutRankCase>& rows) {
    return ReadTable<HeldOutRankCase>(path, 2, rows, [](std::vector<Text>&& f) {
        return HeldOutRankCase{std::move(f[0]), std::move(f[1])};
    });
}

}  // namespace miramo::reading::quality
