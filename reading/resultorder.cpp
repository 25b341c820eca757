// The steps of the order of a search's palindromes, in one table, and the judgement of
// a phrase's words by their classes.

#include "resultorder.h"

#include <algorithm>

#include "dictionary.h"
#include "lattice.h"
#include "writing.h"

namespace miramo::reading {

namespace {

// clang-format off
constexpr OrderStepRow kRows[] = {
    {OrderStep::ObjectWithoutVerb, "object-without-verb",
     "「を」「へ」の後に動詞がなければ、その言葉を受けるものがない", "さけをけさ（酒／を／今朝）", 3000},
    {OrderStep::CutOffForm, "cut-off-form",
     "「た」「て」に続く形の後にほかの言葉が、形容詞の連用形の後に名詞が来ると、言いかけで切れている", "まるくっくるま（円くっ／車）", 3000},
    {OrderStep::OldForm, "old-form",
     "文語の形（痛き、憎し）や縮まった仮定形（痛きゃ）は、今の文ではまず使わない", "いたきたい（痛き／対）", 2000},
    {OrderStep::OneLetterAtEdge, "one-letter-at-edge",
     "句の終わりの一文字の名詞や、句の中の一文字の接頭語（多、差）は、文字を合わせるための埋め草になりやすい", "きかき（帰化／機）", 1500},
    {OrderStep::GrammarFirst, "grammar-first",
     "助詞や助動詞で始まる句は、前の言葉がなく途中から切り取ったよう", "のしんぶんしの（の／新聞紙／の）", 4000},
    {OrderStep::PersonName, "person-name",
     "人の名前は、知らない人には意味がなく、文字を合わせるために付いたよう", "つねこねっ（津祢子／ねッ）", 2000},
    {OrderStep::UnfinishedEnd, "unfinished-end",
     "動詞や形容詞が続けるための形（連用形、未然形）で終わると、言いかけで切れている", "りすくすり（リスク／刷り）", 2000},
    {OrderStep::TypedWordTwice, "typed-word-twice",
     "さがした言葉を二度使った回文は、言葉をくり返しただけ", "しんぶんしんぶんし（新聞／新聞紙、しんぶんをさがして）", 2500},
    {OrderStep::SameWordsAgain, "same-words-again",
     "同じ言葉を同じ順に助詞だけ変えた回文は、よりよく読めるものと同じ考え", "つまへまつ（妻／へ／待つ、妻を待つ・妻が待つの後）", 1000},
};
// clang-format on

}  // namespace

std::span<const OrderStepRow> OrderStepRows() {
    return kRows;
}

const OrderStepRow& RowOf(OrderStep step) {
    return kRows[static_cast<std::size_t>(step)];
}

Reading ReadShaped(const Reader& reader, const Text& kana, std::vector<ShapedWord>& words) {
    const detail::Lattice lattice(reader.model(), kana, true);
    detail::Lattice::Path best = lattice.Best(kana);
    words.clear();
    for (const std::uint32_t n : best.nodes) {
        const detail::Node& node = lattice.NodeAt(n);
        words.push_back({ToHiragana(Text(lattice.LettersOf(node))),
                         node.token == detail::kNoToken ? WordClass{0}
                                                        : reader.dictionary().ClassOf(node.token),
                         node.writing});
    }
    const detail::WritingLists lists = detail::ListsOf(reader.model());
    return detail::ToReading(reader.dictionary(), lists, lattice, std::move(best));
}

std::vector<ShapedWord> ShapedWords(const Reader& reader, const Text& kana) {
    std::vector<ShapedWord> words;
    ReadShaped(reader, kana, words);
    return words;
}

std::vector<OrderStep> ShapeSteps(const std::vector<ShapedWord>& words) {
    std::vector<OrderStep> steps;
    bool object = false;  // after を or へ, no verb yet
    bool unanswered = false;
    bool cut = false;
    bool old = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const WordClass here = words[i].classes;
        if ((here & kClassVerb) != 0) {
            object = false;
        } else if ((here & kClassCaseParticle) != 0 &&
                   (words[i].letters == u"を" || words[i].letters == u"へ")) {
            unanswered = unanswered || object;
            object = true;
        }
        // (書い, 住ん before た or て; 円く of an adjective before a verb, never a noun.)
        if (i + 1 < words.size()) {
            const WordClass next = words[i + 1].classes;
            cut = cut || ((here & kClassTaForm) != 0 && (next & kClassTaEnding) == 0) ||
                  ((here & kClassAdjective) != 0 && (here & kClassTeForm) != 0 &&
                   (next & kClassNoun) != 0);
        }
        old = old || ((here & kClassAdjective) != 0 && (here & kClassBeforeNounForm) != 0) ||
              (here & kClassOldForm) != 0;
    }
    if (object || unanswered) {
        steps.push_back(OrderStep::ObjectWithoutVerb);
    }
    if (cut) {
        steps.push_back(OrderStep::CutOffForm);
    }
    if (old) {
        steps.push_back(OrderStep::OldForm);
    }
    // A prefix of one letter inside the phrase (酢豚の多附子), but the polite お and ご
    // (猫のお仕事); or a noun of one letter ending it after anything but a particle or a
    // word such as この that is made to come before it (この子, 猫の子). One opening the
    // phrase is the cost model's (one-letter-opening).
    const auto oneLetter = [](const ShapedWord& word, WordClass kinds) {
        return word.letters.size() == 1 && (word.classes & kinds) != 0 &&
               !((word.classes & kClassPrefix) != 0 &&
                 (word.letters == u"お" || word.letters == u"ご"));
    };
    const bool inside = words.size() > 1 &&
                        std::any_of(words.begin() + 1, words.end(), [&](const ShapedWord& word) {
                            return oneLetter(word, kClassPrefix);
                        });
    const bool ends = words.size() > 1 && oneLetter(words.back(), kClassNoun) &&
                      words[words.size() - 2].classes != 0 &&
                      (words[words.size() - 2].classes & kClassParticle) == 0;
    if (inside || ends) {
        steps.push_back(OrderStep::OneLetterAtEdge);
    }
    // (A letter that is a conjunction or a filler, が or え, no better than a particle.)
    constexpr WordClass kContent = kClassNoun | kClassVerb | kClassAdjective | kClassPrefix;
    if (words.size() > 1 &&
        (IsGrammatical(words.front().classes) ||
         (words.front().letters.size() == 1 && (words.front().classes & kContent) == 0))) {
        steps.push_back(OrderStep::GrammarFirst);
    }
    if (std::any_of(words.begin(), words.end(), [](const ShapedWord& word) {
            return (word.classes & kClassPersonName) != 0;
        })) {
        steps.push_back(OrderStep::PersonName);
    }
    constexpr WordClass kGoesOn =
        kClassContinuativeForm | kClassTaForm | kClassTeForm | kClassIrrealisForm;
    if (words.size() > 1 && (words.back().classes & (kClassVerb | kClassAdjective)) != 0 &&
        (words.back().classes & kGoesOn) != 0) {
        steps.push_back(OrderStep::UnfinishedEnd);
    }
    return steps;
}

Text SameWordsKey(const std::vector<ShapedWord>& words) {
    // Each content word by its letters and by which word it is (待つ and 松 are two).
    Text key;
    for (const ShapedWord& word : words) {
        if (!IsGrammatical(word.classes)) {
            key += ComparedLetters(word.letters) + u':' +
                   static_cast<char16_t>(word.word & 0xFFFF) +
                   static_cast<char16_t>(word.word >> 16) + u'/';
        }
    }
    return key;
}

ResultOrder::ResultOrder(const Text& typed) : typed_(ComparedLetters(typed)) {}

int ResultOrder::Cost(const std::vector<ShapedWord>& words, const Text& idea, int cost,
                      std::vector<OrderStep>* steps) {
    std::vector<OrderStep> met = ShapeSteps(words);
    // The typed word again after it, not sharing letters with it (やおやおや holds
    // やおや once, mirrored).
    if (const std::size_t first = typed_.empty() ? Text::npos : idea.find(typed_);
        first != Text::npos && idea.find(typed_, first + typed_.size()) != Text::npos) {
        met.push_back(OrderStep::TypedWordTwice);
    }
    int added = 0;
    for (const OrderStep step : met) {
        added += RowOf(step).cost;
    }
    const int shaped = cost + added;
    // The ideas of the same words, each at the least cost met for it.
    auto& ideas = ideas_[SameWordsKey(words)];
    const auto known = ideas.try_emplace(idea, shaped).first;
    known->second = std::min(known->second, shaped);
    const auto better = std::count_if(ideas.begin(), ideas.end(), [&](const auto& other) {
        return other.first != idea && other.second < shaped;
    });
    // The best two of the same words stand as they are; any other pays for each one that
    // costs less but the first.
    if (better > 1) {
        met.push_back(OrderStep::SameWordsAgain);
        added += static_cast<int>(better - 1) * RowOf(OrderStep::SameWordsAgain).cost;
    }
    if (steps != nullptr) {
        *steps = std::move(met);
    }
    return added;
}

}  // namespace miramo::reading
