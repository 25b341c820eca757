// The cost model: the table of its items, the rules with their conditions, and the
// costs of words and of their connections.

#include "costmodel.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace miramo::reading {

namespace {

using W = RankWeights;

// Every item a cost is made of, in the order of CostItem. Each rule's row has an
// example of what it makes dearer in its description.
constexpr CostRow kCostRows[] = {
    {CostItem::WordCost, CostSource::Dictionary, "word-cost", "辞書の言葉そのもののコスト",
     nullptr},
    {CostItem::Connection, CostSource::Dictionary, "connection", "辞書の、前とのつながりのコスト",
     nullptr},
    {CostItem::EndingGoesOn, CostSource::Rules, "ending-goes-on",
     "続く形（慕わ・住ん）が句の終わりか「な・よ・わ」の前にある", &W::endingGoesOn},
    {CostItem::VolitionalAfterWrongForm, CostSource::Rules, "volitional-after-wrong-form",
     "「う・よう」の前が未然形でない（うだうだ・う）", &W::volitionalAfterWrongForm},
    {CostItem::InterjectionAfterCaseParticle, CostSource::Rules, "interjection-after-case-particle",
     "「が・を」のすぐあとに感動詞がある（が・何だ）", &W::interjectionAfterCaseParticle},
    {CostItem::BeforeNounNotNoun, CostSource::Rules, "before-noun-not-noun",
     "名詞の前に来る形（静かな）のあとが名詞でも「の」でもない", &W::beforeNounNotNoun},
    {CostItem::VoicedEndingMismatch, CostSource::Rules, "voiced-ending-mismatch",
     "語幹と濁りの合わない「た・だ」（住んた・書いだ）", &W::voicedEndingMismatch},
    {CostItem::LateInterjection, CostSource::Rules, "late-interjection",
     "感動詞が句の始めでも文の終わりのあとでもない", &W::lateInterjection},
    {CostItem::CaseParticleEnding, CostSource::Rules, "case-particle-ending",
     "句が「が・を」で終わり、述語がない", &W::caseParticleEnding},
    {CostItem::PlainStemBeforeEnding, CostSource::Rules, "plain-stem-before-ending",
     "「た・て」の前が音の変わらない連用形（炊きた：正しくは炊いた）", &W::plainStemBeforeEnding},
    {CostItem::EndingAfterPlainForm, CostSource::Rules, "ending-after-plain-form",
     "「た・て」の前が基本形（しないて・書くた：正しくはしなくて・書いた）",
     &W::endingAfterPlainForm},
    {CostItem::SpokenEnding, CostSource::Rules, "spoken-ending",
     "句が話し言葉の終助詞で終わる（猫の子・ね）：書き言葉の辞書より自然に読む", &W::spokenEnding},
    {CostItem::OneLetterOpening, CostSource::Rules, "one-letter-opening",
     "一文字の名詞・接頭語（お・ご "
     "は除く）が、ほかの言葉の前で句を始める（多・下野・が・焼け・た）："
     "文字を合わせる埋め草になりやすい",
     &W::oneLetterOpening},
    {CostItem::Word, CostSource::Rules, "word", "一語ごと（少なく長い言葉ほど読みやすい）",
     &W::word},
    {CostItem::VoicedLetter, CostSource::Rules, "voiced-letter", "濁点・半濁点の付いた文字ごと",
     &W::voicedLetter},
    {CostItem::Numeral, CostSource::Rules, "numeral", "数（かなの句ではまれ：庭に対する二羽）",
     &W::numeral},
    {CostItem::ProperNoun, CostSource::Rules, "proper-noun", "固有名詞（人・所・団体の名前）",
     &W::properNoun},
    {CostItem::KatakanaWord, CostSource::Rules, "katakana-word",
     "辞書がカタカナでだけ載せている言葉（ワ）", &W::katakanaWord},
    {CostItem::CompoundWord, CostSource::Rules, "compound-word",
     "辞書になく単語リストにある複合語（柿の木）", &W::compoundWord},
    {CostItem::UnknownLetter, CostSource::Rules, "unknown-letter", "どの言葉にも入らない文字",
     &W::unknownLetter},
    {CostItem::Unlisted, CostSource::WordList, "unlisted", "単語リストにこの読みで載っていない",
     &W::unlistedWord},
    {CostItem::Uncommon, CostSource::WordList, "uncommon", "単語リストでよく使う言葉の印がない",
     &W::uncommonWord},
    {CostItem::OldOrRare, CostSource::WordList, "old-or-rare",
     "単語リストで古い・まれな書き方の印がある", &W::oldWord},
    {CostItem::Sequence, CostSource::Sequence, "sequence", "単語の並びのモデル", &W::sequence},
};

// This checks only the number of rows, not their order. RowOf finds a row by the value of its
// item, so a new item needs its row at the same position as in CostItem, and Sequence has to stay
// the last item for the count to hold.
static_assert(std::size(kCostRows) == static_cast<std::size_t>(CostItem::Sequence) + 1);

}  // namespace

// The span looks at a table that lasts as long as the program, so callers may keep it.
std::span<const CostRow> CostRows() {
    return kCostRows;
}

// The item's value is the index, with no search and no range check. Two rows swapped in the table
// would still compile, but each item would then be charged with the other's weight.
const CostRow& RowOf(CostItem item) {
    return kCostRows[static_cast<std::size_t>(item)];
}

// The names stand in the order of the CostSource values, because the value is the index. The views
// returned point at string literals, so they outlive the local array.
std::string_view SourceName(CostSource source) {
    constexpr std::array<std::string_view, 4> kNames = {"dictionary", "rules", "word-list",
                                                        "sequence"};
    return kNames[static_cast<std::size_t>(source)];
}

// Indexed like SourceName, so a new source needs an entry at the same position in both arrays.
std::string_view SourceDescription(CostSource source) {
    constexpr std::array<std::string_view, 4> kNames = {"辞書", "規則", "単語リスト",
                                                        "並びのモデル"};
    return kNames[static_cast<std::size_t>(source)];
}

// The total is the plain sum of the parts, and 0 when there are none. Add leaves out amounts of
// zero, which does not change this sum.
int ExplainedWord::cost() const {
    int sum = 0;
    for (const CostPart& part : parts) {
        sum += part.cost;
    }
    return sum;
}

namespace detail {

namespace {

// Adds amount to cost, and to the parts under item when they are asked for.
inline void Add(int& cost, CostParts* parts, CostItem item, int amount) {
    cost += amount;
    // With no list given, only the sum is kept. A zero amount, such as a rule whose weight is 0,
    // gets no part, so the list names just what moved the cost.
    if (parts != nullptr && amount != 0) {
        parts->push_back({item, amount});
    }
}

// A rule on two words side by side: when it fires (prev, next, next's first letter).
struct LinkRule {
    // Connect takes the rule's weight from this item's row, so it must be an item whose row names
    // a weight, not one of the two dictionary rows that hold nullptr.
    CostItem item;
    bool (*fires)(const Node& prev, const Node& next, char16_t first);
};

// A node that spans no letters stands for the end of the phrase. The rules ask this only of the
// next node.
bool IsEnd(const Node& node) {
    return node.start == node.end;
}

// The rules are independent: each one that fires adds its weight. A one-letter noun that opens the
// phrase before a volitional ending pays for both OneLetterOpening and VolitionalAfterWrongForm.
// The order of the table changes only the order of the parts.
constexpr LinkRule kLinkRules[] = {
    // 慕わ at the end of the phrase, 慕わ・よ.
    {CostItem::EndingGoesOn,
     [](const Node& prev, const Node& next, char16_t) {
         return (prev.form & kFormGoesOn) != 0 &&
                (IsEnd(next) || (next.form & kFormFinalParticle) != 0);
     }},
    // うだうだ・う (but 歌お・う).
    {CostItem::VolitionalAfterWrongForm,
     [](const Node& prev, const Node& next, char16_t) {
         // A previous word with no form at all also counts as wrong here, since only the irrealis
         // mark excuses it.
         return (next.form & kFormVolitional) != 0 && (prev.form & kFormIrrealis) == 0;
     }},
    // 旦那・が・何だ.
    {CostItem::InterjectionAfterCaseParticle,
     [](const Node& prev, const Node& next, char16_t) {
         return (prev.form & kFormCaseParticle) != 0 && (next.form & kFormInterjection) != 0;
     }},
    // 静か・な・を (but 静か・な・猫, 静か・な・のに).
    {CostItem::BeforeNounNotNoun,
     [](const Node& prev, const Node& next, char16_t first) {
         // The end is left out because FormOf gives such a form kFormGoesOn too, so EndingGoesOn
         // already charges it there. The test on の lets のに pass, though it is no noun.
         return (prev.form & kFormBeforeNoun) != 0 && !IsEnd(next) &&
                (next.form & kFormNoun) == 0 && first != u'の';
     }},
    // 住ん・た, 書い・だ.
    {CostItem::VoicedEndingMismatch,
     [](const Node& prev, const Node& next, char16_t first) {
         // A stem that takes だ before た compares false with true and fires; a stem that takes た
         // before だ compares true with false and fires too. A previous word with neither mark is
         // not judged.
         return (next.flags & kWordTaEnding) != 0 &&
                (prev.flags & (kWordTakesTa | kWordTakesDa)) != 0 &&
                engine::IsVoiced(first) != ((prev.flags & kWordTakesDa) != 0);
     }},
    // うだうだ・ああ・よ (but ああ・よ, よ・ああ).
    {CostItem::LateInterjection,
     [](const Node& prev, const Node& next, char16_t) {
         // prev.end is 0 only before the first letter, so an interjection that opens the phrase is
         // free. Case particles are excused here because InterjectionAfterCaseParticle charges
         // that pair, which would otherwise pay twice.
         return (next.form & kFormInterjection) != 0 && prev.end != 0 &&
                (prev.form & (kFormFinalParticle | kFormInterjection | kFormCaseParticle)) == 0;
     }},
    // 炊き・た, 行き・て (but 炊い・た, 話し・た, 見・た).
    {CostItem::PlainStemBeforeEnding,
     [](const Node& prev, const Node& next, char16_t) {
         return (prev.form & kFormPlainStem) != 0 && (next.flags & kWordTaEnding) != 0;
     }},
    // 心配・し・ない・て, 書く・た (but 書い・た, ない・で).
    {CostItem::EndingAfterPlainForm,
     [](const Node& prev, const Node& next, char16_t first) {
         // The voicing test is what spares ない・で: で is voiced, while the て of ない・て is not.
         return (prev.form & kFormPlainForm) != 0 && (next.flags & kWordTaEnding) != 0 &&
                !engine::IsVoiced(first);
     }},
    // 猫・の・子・ね at the end of the phrase.
    {CostItem::SpokenEnding,
     [](const Node& prev, const Node& next, char16_t) {
         return (prev.form & kFormFinalParticle) != 0 && IsEnd(next);
     }},
    // 多・下野 opening たげやがやけた, 差・ぶ (but 木 alone, 木・の・実 after a word, お・元気).
    {CostItem::OneLetterOpening,
     [](const Node& prev, const Node& next, char16_t) {
         // Start 0 and end 1 mean one letter at the very beginning. FormOf gives prefixes the noun
         // form as well, so お, ご and 御 need the honorific mark to escape.
         return prev.start == 0 && prev.end == 1 && (prev.form & kFormNoun) != 0 &&
                (prev.form & kFormHonorific) == 0 && !IsEnd(next);
     }},
    // 旦那・が at the end of the phrase.
    {CostItem::CaseParticleEnding,
     [](const Node& prev, const Node& next, char16_t) {
         return (prev.form & kFormCaseParticle) != 0 && IsEnd(next);
     }},
};

// Stands in for a missing word list. It lives until the program ends, so a model can keep a
// pointer to it, and being empty it makes WordCost skip the costs of the list.
const WordList& NoWords() {
    static const WordList none;
    return none;
}

const KanjiList& NoKanji() {
    static const KanjiList none;
    return none;
}

// Returns the model's cost counted at weight hundredths.
int ScaledSequence(int cost, int weight) {
    // The product is made in 64 bits because it can pass the range of int before the division:
    // 30000 * 100000 is 3000000000, yet the result is 30000000. The division drops the fraction: a
    // cost of 5 at weight 50 gives 2.
    return static_cast<int>(static_cast<std::int64_t>(cost) * weight / 100);
}

}  // namespace

// Missing lists are replaced by empty ones, so the other methods need no null checks. Lists that
// are given are held by pointer and must outlive the model.
CostModel::CostModel(const Dictionary& dictionary, const WordKnowledge& knowledge)
    : dictionary_(dictionary),
      words_(knowledge.words != nullptr ? knowledge.words : &NoWords()),
      kanji_(knowledge.kanji != nullptr ? knowledge.kanji : &NoKanji()) {}

// The whole word gets one part, not one for each letter: two voiced letters at a weight of 30 make
// a single part of 60, and none make no part.
int CostModel::LetterCost(std::u16string_view letters, CostParts* parts) const {
    int voiced = 0;
    for (char16_t letter : letters) {
        voiced += engine::IsVoiced(letter) ? 1 : 0;
    }
    int cost = 0;
    Add(cost, parts, CostItem::VoicedLetter, voiced * weights_.voicedLetter);
    return cost;
}

// Sums what the word costs by itself, whatever stands beside it; Connect adds the cost of each
// join. The letters are those the word covers, used both for voicing and to look the word up in
// the list.
int CostModel::WordCost(const Entry& entry, std::u16string_view letters, CostParts* parts) const {
    int cost = 0;
    Add(cost, parts, CostItem::WordCost, dictionary_.TokenAt(entry.token).cost);
    Add(cost, parts, CostItem::Word, weights_.word);
    cost += LetterCost(letters, parts);
    if ((entry.flags & kWordProperNoun) != 0) {
        // A proper noun pays this in place of the word list's costs, never both. The other branch
        // also skips the lookup when all three of its weights are 0, as it could add nothing.
        Add(cost, parts, CostItem::ProperNoun, weights_.properNoun);
    } else if (!words_->empty() && !IsGrammatical(dictionary_.ClassOf(entry.token)) &&
               (weights_.unlistedWord != 0 || weights_.uncommonWord != 0 ||
                weights_.oldWord != 0)) {
        // What the word list says of the word (a name it need not know; a particle or an
        // auxiliary, which it lists only by chance, as た, is not judged by it).
        const std::uint8_t marks = WordMarks(dictionary_, *words_, entry.token, letters);
        // An unlisted word pays only for that. A listed one can pay twice, when it lacks the
        // common mark and is also marked old or rare.
        if ((marks & kListed) == 0) {
            Add(cost, parts, CostItem::Unlisted, weights_.unlistedWord);
        } else {
            Add(cost, parts, CostItem::Uncommon,
                (marks & kCommon) == 0 ? weights_.uncommonWord : 0);
            Add(cost, parts, CostItem::OldOrRare, (marks & kOldOrRare) != 0 ? weights_.oldWord : 0);
        }
    }
    // Numerals and katakana words pay on top of the costs above, proper nouns included.
    Add(cost, parts, CostItem::Numeral, (entry.flags & kWordNumeral) != 0 ? weights_.numeral : 0);
    Add(cost, parts, CostItem::KatakanaWord,
        (entry.flags & kWordKatakana) != 0 ? weights_.katakanaWord : 0);
    return cost;
}

// A compound has no dictionary token, so the fixed compoundWord weight takes the place of a
// dictionary cost. It counts as one word however many parts its writing has.
int CostModel::CompoundCost(const Compound& compound, CostParts* parts) const {
    int cost = 0;
    Add(cost, parts, CostItem::CompoundWord, weights_.compoundWord);
    Add(cost, parts, CostItem::Word, weights_.word);
    cost += LetterCost(compound.reading, parts);
    Add(cost, parts, CostItem::Uncommon,
        (compound.marks & kCommon) == 0 ? weights_.uncommonWord : 0);
    return cost;
}

// The letter pays no per-word cost, only the unknown-letter weight and, when voiced, the voicing
// weight.
int CostModel::LoneLetterCost(char16_t letter, CostParts* parts) const {
    int cost = 0;
    Add(cost, parts, CostItem::UnknownLetter, weights_.unknownLetter);
    return cost + LetterCost(std::u16string_view(&letter, 1), parts);
}

int CostModel::Connect(const Node& prev, const Node& next, char16_t first, CostParts* parts,
                       const SequenceWord* prevWord, const SequenceWord* nextWord) const {
    // Without an attribute on both sides there is no connection to look up, and the rules and the
    // sequence model are skipped as well.
    if (prev.right == kNoAttribute || next.left == kNoAttribute) {
        return 0;
    }
    int cost = 0;
    Add(cost, parts, CostItem::Connection, dictionary_.Connection(prev.right, next.left));
    // Every rule asks for a form on one side or an ending after a stem: most pairs of
    // words have neither.
    if ((prev.form | next.form) != 0 || (next.flags & kWordTaEnding) != 0) {
        for (const LinkRule& rule : kLinkRules) {
            if (rule.fires(prev, next, first)) {
                // The row holds a pointer to a member of RankWeights, so the amount is read from
                // this model's own weights at the time of the call.
                Add(cost, parts, rule.item, weights_.*RowOf(rule.item).weight);
            }
        }
    }
    // Only the join is charged here: the last piece of the previous word with the first piece of
    // the next. Joins inside a word come from InnerSequenceCost, so no pair is counted twice.
    if (prevWord != nullptr && nextWord != nullptr && Sequencing()) {
        Add(cost, parts, CostItem::Sequence,
            ScaledSequence(sequence_->Cost(prevWord->last, nextWord->first), weights_.sequence));
    }
    return cost;
}

// Scaled apart from the join cost, so each loses its own fraction: 3 and 3 at weight 50 give 1 +
// 1, not 3.
int CostModel::InnerSequenceCost(const SequenceWord& word, CostParts* parts) const {
    int cost = 0;
    if (Sequencing()) {
        Add(cost, parts, CostItem::Sequence, ScaledSequence(word.inner, weights_.sequence));
    }
    return cost;
}

ModelSequence::ModelSequence(const SequenceModel& model) : model_(model), words_(model) {}

// The begin mark serves as both first and last piece, so Connect can charge the first real word
// for opening the phrase with no special case.
SequenceWord ModelSequence::Start() const {
    return {model_.BeginId(), model_.BeginId(), 0};
}

SequenceWord ModelSequence::End() const {
    return {model_.EndId(), model_.EndId(), 0};
}

int ModelSequence::Cost(std::uint32_t previous, std::uint32_t next) const {
    return model_.Cost(previous, next);
}

// True only when the model knows the pair whole or in pieces. WordOf's later fallbacks, by writing
// alone or reading alone, do not count.
bool ModelSequence::Holds(std::u16string_view reading, std::u16string_view writing) const {
    return model_.Find(reading, writing) != SequenceModel::kUnknownWord ||
           !words_.Pieces(reading, writing).empty();
}

// Tries the most exact match first: the pair as one word, then its pieces, then the writing alone,
// then the reading alone. Moving a looser step up would hide the better match.
SequenceWord ModelSequence::WordOf(std::u16string_view reading, std::u16string_view writing) const {
    constexpr std::uint32_t kUnknown = SequenceModel::kUnknownWord;
    if (const std::uint32_t id = model_.Find(reading, writing); id != kUnknown) {
        return {id, id, 0};
    }
    if (const std::vector<std::uint32_t> pieces = words_.Pieces(reading, writing);
        !pieces.empty()) {
        // For pieces a, b, c the word begins with a, ends with c, and its inner cost is Cost(a, b)
        // + Cost(b, c). A single piece has an inner cost of 0.
        SequenceWord word{pieces.front(), pieces.back(), 0};
        for (std::size_t k = 1; k < pieces.size(); ++k) {
            word.inner += model_.Cost(pieces[k - 1], pieces[k]);
        }
        return word;
    }
    if (const std::uint32_t written = words_.Written(writing); written != kUnknown) {
        return {written, written, 0};
    }
    const std::uint32_t read = words_.Read(reading);
    return {read, read, 0};
}

// The first class that matches decides the form, so the order of the tests matters for a token
// with several classes. The link rules read the result from the nodes.
std::uint16_t CostModel::FormOf(std::uint32_t token) const {
    const WordClass classes = dictionary_.ClassOf(token);
    // A prefix counts as a noun, so 静か・な before it is not charged.
    if ((classes & kClassPrefix) != 0) {
        const Text writing = dictionary_.Writing(token);
        const bool honorific = writing == u"お" || writing == u"ご" || writing == u"御";
        return kFormNoun | (honorific ? kFormHonorific : 0);
    }
    if ((classes & kClassNoun) != 0) {
        return kFormNoun;
    }
    if ((classes & kClassBeforeNounForm) != 0) {
        return kFormGoesOn | kFormBeforeNoun;
    }
    // Both marks are needed: EndingGoesOn charges the form at the end of the phrase, while the
    // irrealis mark lets う follow it freely.
    if ((classes & kClassIrrealisForm) != 0) {
        return kFormGoesOn | kFormIrrealis;
    }
    if ((classes & kClassVolitional) != 0) {
        return kFormVolitional;
    }
    // Tested before the group below, so a token with both classes does not get kFormGoesOn and may
    // end a phrase without that cost.
    if ((classes & kClassPlainStem) != 0) {
        return kFormPlainStem;
    }
    if ((classes & (kClassTaForm | kClassTeForm | kClassConditionalForm | kClassGaruForm)) != 0) {
        return kFormGoesOn;
    }
    if ((classes & kClassFinalParticle) != 0) {
        return kFormFinalParticle;
    }
    if ((classes & kClassCaseParticle) != 0) {
        return kFormCaseParticle;
    }
    if ((classes & kClassInterjection) != 0) {
        return kFormInterjection;
    }
    // A form of 0 on both sides lets Connect skip the rules, unless the next word is a た ending.
    return (classes & kClassPlainForm) != 0 ? kFormPlainForm : 0;
}

}  // namespace detail

}  // namespace miramo::reading
