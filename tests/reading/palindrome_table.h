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

// The hold-out part: well-known palindromes that no constant of the search is chosen
// on (from the reading's hold-out list, those whose word the table above lacks).
inline constexpr KnownPalindrome kHoldOutPalindromes[] = {
    {u"やまもと", u"やまもとやま"},
    {u"おかま", u"まかおのおかま"},
    {u"たき", u"たきにきた"},
    {u"にくい", u"にくいくに"},
    {u"どこ", u"このこどこのこ"},
    {u"みるく", u"みるくくるみ"},
    {u"よく", u"よくいくよ"},
    {u"くい", u"くいにいく"},
    {u"まるく", u"くるまはまるく"},
};
// clang-format on

}  // namespace miramo::reading::test
