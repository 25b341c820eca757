#pragma once

// The classes of a dictionary word, told by the names in its feature text (part of
// speech, conjugation type and form, base form). Each word of the dictionary is
// classified once, when the dictionary is opened; everything that judges a word by
// its kind asks for these bits instead of reading the feature fields.

#include <cstdint>
#include <string_view>

namespace miramo::reading {

// The fields of a feature text that classes are told by: part of speech and its
// three subdivisions, conjugation type, conjugation form, base form.
struct WordFeatures {
    std::string_view kind;    // 名詞, 動詞, 助詞 ...
    std::string_view sub[3];  // 一般, 固有名詞, 数, 格助詞, 助数詞 ...
    std::string_view type;    // 五段・マ行, 一段 ... or *
    std::string_view form;    // 連用タ接続, 未然形 ... or *
    std::string_view base;    // the base form
};

// What a word is: a set of these bits.
using WordClass = std::uint32_t;

inline constexpr WordClass kClassNoun = 1U << 0;        // 名詞
inline constexpr WordClass kClassCommonNoun = 1U << 1;  // 名詞,一般
inline constexpr WordClass kClassProperNoun = 1U << 2;  // 固有名詞: a person, a place, a group
inline constexpr WordClass kClassNumeral = 1U << 3;     // 数: 五, 百
inline constexpr WordClass kClassCounter = 1U << 4;     // 助数詞: 匹, 本
inline constexpr WordClass kClassPrefix = 1U << 5;      // 接頭詞: お, ご
inline constexpr WordClass kClassAdjective = 1U << 6;   // 形容詞
inline constexpr WordClass kClassAuxiliary = 1U << 7;   // 助動詞
// The auxiliary う or よう (歌お・う), which only a form of the 未然 kind comes before.
inline constexpr WordClass kClassVolitional = 1U << 8;
inline constexpr WordClass kClassParticle = 1U << 9;        // 助詞
inline constexpr WordClass kClassFinalParticle = 1U << 10;  // 終助詞: な, よ, わ
inline constexpr WordClass kClassCaseParticle = 1U << 11;   // 格助詞: が, を
inline constexpr WordClass kClassInterjection = 1U << 12;   // 感動詞
inline constexpr WordClass kClassSymbol = 1U << 13;         // 記号
// た, だ, て, で, たり, だり: the endings that follow a stem such as 書い or 住ん.
inline constexpr WordClass kClassTaEnding = 1U << 14;
// A word that inflects (its conjugation type is not *).
inline constexpr WordClass kClassInflects = 1U << 15;
// A stem of the 連用タ接続 form whose conjugation type voices the ending after it
// (五段・ガ行, ナ行, バ行, マ行: 泳い・だ, 死ん・だ, 飛ん・だ, 住ん・だ).
inline constexpr WordClass kClassVoicedStem = 1U << 16;
// The forms of an inflecting word, by its conjugation form.
inline constexpr WordClass kClassBeforeNounForm = 1U << 17;   // 体言接続 ...: 静かな
inline constexpr WordClass kClassIrrealisForm = 1U << 18;     // 未然 ...: 歌お, 慕わ
inline constexpr WordClass kClassTaForm = 1U << 19;           // 連用タ接続: 書い, 住ん
inline constexpr WordClass kClassTeForm = 1U << 20;           // 連用テ接続: なく
inline constexpr WordClass kClassConditionalForm = 1U << 21;  // 仮定形: 書け
inline constexpr WordClass kClassGaruForm = 1U << 22;         // ガル接続: 寂し
// The plain 連用形 of a 五段 verb whose た and て forms change the stem (炊き, 行き, 読み;
// not 話し): た and て follow the changed stem (炊い, 行っ, 読ん), never this one.
inline constexpr WordClass kClassPlainStem = 1U << 23;
// A form of 来る (カ変), whose stem is read こ, き or く: 来 read き is 来る read くる.
inline constexpr WordClass kClassKuruForm = 1U << 24;
// The 基本形 of an inflecting word (書く, ない, 大きい), which ends a sentence or comes
// before a noun: た and て never follow it (書くた, ないて).
inline constexpr WordClass kClassPlainForm = 1U << 25;
inline constexpr WordClass kClassVerb = 1U << 26;  // 動詞
// A form of the old written language (文語基本形 ...: 憎し, 寒し), a word that inflects
// only as it did (文語・マジ: まじ, べし), or a contracted conditional (仮定縮約: 痛きゃ,
// たきゃ).
inline constexpr WordClass kClassOldForm = 1U << 27;
// The plain 連用形 (刷り, ふやけ, 高かっ is not: that is 連用タ接続), which a sentence
// does not end on.
inline constexpr WordClass kClassContinuativeForm = 1U << 28;
// 固有名詞,人名: a person's name (由紀, 松代), not a place's or a group's.
inline constexpr WordClass kClassPersonName = 1U << 29;

// Returns the classes of a word with these features.
WordClass ClassifyWord(const WordFeatures& features);

// Whether a word of classes is grammar, a particle or an auxiliary (が, た), rather
// than a content word.
constexpr bool IsGrammatical(WordClass classes) {
    return (classes & (kClassParticle | kClassAuxiliary)) != 0;
}

}  // namespace miramo::reading
