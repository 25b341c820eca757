#pragma once

// The twelve fixed kana tables the engine rests on. Each is a constant wide text;
// the letter at a position of one table of a pair maps to the letter at the same
// position of the other (SmallKana to LargeKana, KatakanaLetters to
// HiraganaLetters, VoicedLetters to VoicedBases, CycleFrom to CycleTo).

#include <string_view>

namespace miramo::engine::tables {

// clang-format off

// The 46 basic hiragana: the letters of random input and of the parts lists.
inline constexpr std::u16string_view RandomAlphabet =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";

// Letters that reduce to the base of their voicing cycle.
inline constexpr std::u16string_view VoicedLetters =
    u"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽをつやゆよ";

// The base of each letter of VoicedLetters, same position (only ever indexed).
inline constexpr std::u16string_view VoicedBases =
    u"かきくけこさしすせそたちってとはひふへほはひふへほおっゃゅょ";

// Every letter with a successor in a voicing cycle; also the 75 fillings of a blank.
inline constexpr std::u16string_view CycleFrom =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよゃゅょらりるれろわをん"
    u"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽっ";

// The successor of each letter of CycleFrom, same position.
inline constexpr std::u16string_view CycleTo =
    u"あいうえをがぎぐげござじずぜぞだぢづでどなにぬねのばびぶべぼまみむめもゃゅょやゆよらりるれろわおん"
    u"かきくけこさしすせそたちってとぱぴぷぺぽはひふへほつ";

// Small kana, hiragana then katakana.
inline constexpr std::u16string_view SmallKana = u"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ";

// The large form of each letter of SmallKana, same position.
inline constexpr std::u16string_view LargeKana = u"あいうえおつやゆよわアイウエオツヤユヨワ";

// The large katakana.
inline constexpr std::u16string_view KatakanaLetters =
    u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
    u"ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポ";

// The hiragana of each letter of KatakanaLetters, same position.
inline constexpr std::u16string_view HiraganaLetters =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
    u"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ";

// Letters that may not begin a phrase (the last is the long-vowel mark U+30FC).
inline constexpr std::u16string_view BadInitials = u"をんっゃゅょー";

// Small ya, yu and yo (hiragana only).
inline constexpr std::u16string_view SmallYaYuYo = u"ゃゅょ";

// The letters after which a small ya, yu or yo may stand.
inline constexpr std::u16string_view IRowLetters = u"きしちにひみりぎじぢびぴ";
// clang-format on

}  // namespace miramo::engine::tables
