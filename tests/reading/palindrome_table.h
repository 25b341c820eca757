#pragma once

// Palindromes searched from one content word of each: the table the search is tuned
// and tested on. Each palindrome must be found from its word; the benchmark reports
// how early.

#include <string_view>

namespace miramo::reading::test {

struct KnownPalindrome {
    std::u16string_view word;
    std::u16string_view palindrome;
};

// clang-format off
inline constexpr KnownPalindrome kKnownPalindromes[] = {
    {u"たけやぶ", u"たけやぶやけた"},
    {u"しんぶん", u"しんぶんし"},
    {u"まけ", u"わたしまけましたわ"},
    {u"いか", u"いかたべたかい"},
    {u"たしか", u"たしかにかした"},
    {u"るす", u"るすになにする"},
    {u"こねこ", u"かるいきびんなこねこなんびきいるか"},
    {u"おかね", u"よのなかねかおかおかねかなのよ"},
    {u"にわとり", u"にわとりとわに"},
    {u"なつ", u"なつまでまつな"},
    {u"だんす", u"だんすがすんだ"},
    {u"たいやき", u"たいやきやいた"},
    {u"いるか", u"いるかはかるい"},
    {u"わるい", u"わるいこいるわ"},
    {u"さかさま", u"まさかさかさま"},
    {u"きのこ", u"きのこのこのき"},
    {u"しなもん", u"しなもんもなし"},
    {u"すき", u"すきなきす"},
    {u"にく", u"にくのくに"},
    {u"わに", u"わにがにわ"},
    {u"ねこ", u"ねこのこね"},
    {u"かば", u"かばのばか"},
    {u"よのなか", u"よのなかほかほかなのよ"},
    {u"つま", u"つまもまつ"},
    {u"けさ", u"けさのさけ"},
    {u"くるま", u"くるまでまるく"},
    {u"だめ", u"ままだめだまま"},
    {u"きく", u"よくきくよ"},
    {u"いたりあ", u"いたりあでもほもでありたい"},
    {u"いなか", u"いなかのかない"},
    {u"ゆき", u"ゆきがきゆ"},
    {u"はな", u"はなのなは"},
    {u"にくや", u"にくやのやくに"},
    {u"きす", u"きすがすき"},
    {u"かるい", u"かるいいるか"},
    {u"にわ", u"にわのわに"},
    {u"はこ", u"はこのこは"},
    {u"こと", u"ことのとこ"},
    {u"まつ", u"つまのまつ"},
    {u"わたし", u"わたしはしたわ"},
    {u"いし", u"いしやのやしい"},
    {u"さる", u"さるもるさ"},
    {u"くも", u"くもがもく"},
    {u"いく", u"いくよくよくい"},
    {u"やおや", u"やおやおや"},
    {u"すいか", u"かいすいか"},
    {u"だいく", u"だいくくいだ"},
    {u"とまと", u"とまとまと"},
    {u"きつつき", u"きつつき"},
    {u"よる", u"よるのるよ"},
    {u"かみ", u"かみにみか"},
    {u"むし", u"むしのしむ"},
    {u"しか", u"しかのかし"},
    {u"いけ", u"いけのけい"},
    {u"かさ", u"かさのさか"},
    {u"こい", u"いいこいこいい"},
    {u"いるい", u"いるいるい"},
    {u"かめ", u"かめのめか"},
    {u"うし", u"うしのしう"},
    {u"たぬき", u"たぬきぬた"},
};

// The hold-out part: palindromes that no constant of the search is chosen on, taken
// from the reading's hold-out list (bench/holdout_palindromes.tsv) where the table above
// has neither the palindrome nor the word. The word is a content word of the palindrome;
// the list's single words are left out, since a word found from itself asks nothing of
// the search. The benchmark reports this part apart, and no test holds the search to
// finding it.
inline constexpr KnownPalindrome kHoldOutPalindromes[] = {
    {u"おかま", u"まかおのおかま"},
    {u"たき", u"たきにきた"},
    {u"にくい", u"にくいくに"},
    {u"どこ", u"このこどこのこ"},
    {u"みるく", u"みるくくるみ"},
    {u"よく", u"よくいくよ"},
    {u"くい", u"くいにいく"},
    {u"まるく", u"くるまはまるく"},
    {u"りきし", u"りきしのしきり"},
    {u"ここ", u"このこここのこ"},
    {u"よいこ", u"よいこのこいよ"},
    {u"うそ", u"うそよそう"},
    {u"やすい", u"やすいいすや"},
    {u"いかやき", u"いかやきやかい"},
    {u"いかが", u"いかがかい"},
    {u"いかだ", u"いかだかい"},
    {u"たい", u"たいはいた"},
    {u"くき", u"きくのくき"},
    {u"しめじ", u"しめじめし"},
    {u"きつね", u"きつねのねつき"},
    {u"さかな", u"さかなのなかさ"},
    {u"おおくぼ", u"ぼくおおくぼ"},
    {u"かたい", u"かたいいたか"},
    {u"きみ", u"きみはみき"},
    {u"つみ", u"つみのみつ"},
    {u"とさ", u"とさのさと"},
    {u"きた", u"きたのたき"},
    {u"なかの", u"なかのかな"},
    {u"なく", u"よくなくよ"},
    {u"だいたい", u"だいたいだ"},
    {u"だれ", u"だれだ"},
};
// clang-format on

}  // namespace miramo::reading::test
