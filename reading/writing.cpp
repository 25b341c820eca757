// How the words of a path are written: of the dictionary's writings of a word, the
// one a person would use, and the words of a path with their writings.

#include "writing.h"

#include <algorithm>
#include <array>
#include <limits>

#include "dictionary.h"
#include "utf8.h"
#include "wordlist.h"

namespace miramo::reading::detail {

namespace {

using engine::HasKanji;
using engine::IsKanji;

constexpr WritingStepInfo kSteps[] = {
    {WritingStep::WordListStanding, "word-list-standing",
     "単語リストでの扱いで選ぶ：よく使う書き方、載っている書き方、載っていない書き方、古い・まれな"
     "書き方の順",
     "瀧 → 滝"},
    {WritingStep::KanaWordFirst, "kana-word-first",
     "かなで書かれているので、ふつうかなで書く言葉を選ぶ", "医科 → イカ（烏賊）"},
    {WritingStep::ScriptOrder, "script-order",
     "文字の種類で選ぶ：漢字まじり、かなだけ、カタカナまじり（タイ焼）の順", "タイ焼き → 鯛焼き"},
    {WritingStep::OwnKanjiWord, "own-kanji-word", "漢字一字をその字の訓で読む言葉を選ぶ",
     "多岐 → 滝"},
    {WritingStep::FrequentKanji, "frequent-kanji", "漢字一字の書き方では、新聞によく出る漢字を選ぶ",
     "菜 → 名"},
    {WritingStep::WordSequence, "word-sequence",
     "単語の並びのモデルで、前後の言葉とよく並ぶ書き方を選ぶ", "木の実の気 → 木の実の木"},
    {WritingStep::DictionaryCost, "dictionary-cost", "辞書のコストが小さい書き方を選ぶ",
     "公孫樹 → 銀杏"},
    {WritingStep::MoreKanji, "more-kanji", "漢字の多い書き方を選ぶ", "竹やぶ → 竹薮"},
    {WritingStep::KanaEnding, "kana-ending", "漢字の数が同じなら送りがなのある書き方を選ぶ",
     "鯛焼 → 鯛焼き"},
    {WritingStep::CounterAfterNumber, "counter-after-number",
     "数の後で音の変わった助数詞をかなから漢字に", "何びき → 何匹"},
    {WritingStep::StandardKanjiForm, "standard-kanji-form", "異体字を標準の字体に", "竹薮 → 竹藪"},
    {WritingStep::UsuallyKana, "usually-kana", "ふつうかなで書く言葉をひらがなに", "良く → よく"},
    {WritingStep::AnimalPlantKatakana, "animal-plant-katakana",
     "ふつうかなで書く名詞（動物や植物）をカタカナに、新聞によく出る漢字一字ならその漢字で",
     "鰐 → ワニ（狐はそのまま）"},
    {WritingStep::AfterHonorificHiragana, "after-honorific-hiragana",
     "お・ご の後ではカタカナにせずひらがなで", "おナス → おなす"},
};

// Each step's description stands at the step's place.
constexpr bool InStepOrder() {
    for (std::size_t k = 0; k < std::size(kSteps); ++k) {
        if (static_cast<std::size_t>(kSteps[k].step) != k) {
            return false;
        }
    }
    return true;
}
static_assert(InStepOrder());

bool Skips(const WritingOptions& options, WritingStep step) {
    return (options.skipped & StepBit(step)) != 0;
}

void Report(const WritingOptions& options, WritingStep step) {
    if (options.changed != nullptr) {
        options.changed->push_back(step);
    }
}

int KanjiCount(std::u16string_view form) {
    return static_cast<int>(
        std::count_if(form.begin(), form.end(), [](char16_t letter) { return IsKanji(letter); }));
}

int Standing(std::uint8_t marks) {
    if ((marks & kOldOrRare) != 0) {
        return 3;
    }
    if ((marks & kCommon) != 0) {
        return 0;
    }
    return (marks & kListed) != 0 ? 1 : 2;
}

// One of the dictionary's writings of a word, as the choosing steps see it.
struct Candidate {
    std::uint32_t token;
    Text form;
    std::uint8_t marks;  // the word list's
    int cost;            // the dictionary's
};

// What the choosing steps know of the word besides its writings.
struct Judging {
    const WritingLists& lists;
    std::u16string_view letters;  // the word's reading
    bool inflects;                // the word is a form of a verb or an adjective
    // The words around it as the model of word sequences sees them (null: not judged
    // by the model), and what the lattice's own writing costs between them.
    const SequenceWord* before = nullptr;
    const SequenceWord* after = nullptr;
    int keptInContext = 0;
};

// Returns what the model of word sequences says the word written form costs between
// the words around it.
int InContext(const SequenceSource& model, const SequenceWord& before, const SequenceWord& after,
              std::u16string_view letters, std::u16string_view form) {
    const SequenceWord word = model.WordOf(letters, form);
    return model.Cost(before.last, word.first) + word.inner + model.Cost(word.last, after.first);
}

// Costs closer than this count as equal when writings are ranked.
constexpr int kCostStep = 10;

int StandingKey(const Candidate& c, const Judging&) {
    return Standing(c.marks);
}

// A word that the word list writes in kanji but says is usually written in kana comes
// first: typed in kana, it is more likely that word than one people write in kanji
// (烏賊, written イカ, before 医科). Not a form of a verb or an adjective, which the
// list judges by its base form under any of its readings.
int KanaWordKey(const Candidate& c, const Judging& judging) {
    return !judging.inflects && (c.marks & kUsuallyKana) != 0 && HasKanji(c.form) ? 0 : 1;
}

// Kanji with kana first, then kana alone, then a mix with katakana such as タイ焼,
// which the dictionary lists cheaply but people seldom write.
int ScriptKey(const Candidate& c, const Judging&) {
    const bool katakana = std::any_of(c.form.begin(), c.form.end(),
                                      [](char16_t letter) { return engine::IsKatakana(letter); });
    if (HasKanji(c.form)) {
        return katakana ? 2 : 0;
    }
    return 1;
}

// One kanji read as its own Japanese word (滝, not 多岐; 鹿, not 歯科).
int OwnKanjiWordKey(const Candidate& c, const Judging& judging) {
    return c.form.size() == 1 && IsKanji(c.form.front()) &&
                   judging.lists.kanji.JapaneseReadingOf(c.form.front()) == judging.letters
               ? 0
               : 1;
}

// Of writings with one kanji, how often newspapers use it, coarsely: among the 500
// commonest, the 1000, the 2500 they use most, or rarer (名 before 菜, 安い before 易い).
// A writing of several kanji, or of none, counts as one of the commonest: a compound
// is left to the dictionary's cost, which knows its words better than their kanji tell
// (羊羹, 竹藪), and goes before one rare kanji (鯛焼き before たい焼き).
int FrequentKanjiKey(const Candidate& c, const Judging& judging) {
    if (KanjiCount(c.form) != 1) {
        return 0;
    }
    const auto kanji =
        std::find_if(c.form.begin(), c.form.end(), [](char16_t letter) { return IsKanji(letter); });
    const int rank = judging.lists.kanji.FrequencyRank(*kanji);
    return rank == 0 ? 3 : rank <= 500 ? 0 : rank <= 1000 ? 1 : 2;
}

// How much likelier than the lattice's own writing the model must find another between
// the same words to choose it (-log10 P times 1000: about three times as likely).
constexpr int kSequenceMargin = 500;

// Of homophones the model holds, one it finds clearly likelier between the words
// around it than the lattice's own writing (木の実の木, not 気), the likeliest such
// first; any other counts as the lattice's own.
int WordSequenceKey(const Candidate& c, const Judging& judging) {
    if (judging.before == nullptr) {
        return 0;
    }
    const SequenceSource& model = *judging.lists.sequence;
    if (!model.Holds(judging.letters, c.form)) {
        return judging.keptInContext;
    }
    const int cost = InContext(model, *judging.before, *judging.after, judging.letters, c.form);
    return cost <= judging.keptInContext - kSequenceMargin ? cost : judging.keptInContext;
}

int CostKey(const Candidate& c, const Judging&) {
    return c.cost / kCostStep;
}

int MoreKanjiKey(const Candidate& c, const Judging&) {
    return -KanjiCount(c.form);
}

int KanaEndingKey(const Candidate& c, const Judging&) {
    return -static_cast<int>(c.form.size());
}

// The choosing steps, each with its key: of two writings, the one with the smaller
// key at the first step whose keys differ goes first.
struct ChoosingStep {
    WritingStep step;
    int (*key)(const Candidate&, const Judging&);
};

constexpr ChoosingStep kChoosing[] = {
    {WritingStep::WordListStanding, &StandingKey},   {WritingStep::KanaWordFirst, &KanaWordKey},
    {WritingStep::ScriptOrder, &ScriptKey},          {WritingStep::OwnKanjiWord, &OwnKanjiWordKey},
    {WritingStep::FrequentKanji, &FrequentKanjiKey}, {WritingStep::WordSequence, &WordSequenceKey},
    {WritingStep::DictionaryCost, &CostKey},         {WritingStep::MoreKanji, &MoreKanjiKey},
    {WritingStep::KanaEnding, &KanaEndingKey},
};

using Rank = std::array<int, std::size(kChoosing)>;

int KeyOf(std::size_t k, const Candidate& c, const Judging& judging,
          const WritingOptions& options) {
    return Skips(options, kChoosing[k].step) ? 0 : kChoosing[k].key(c, judging);
}

Rank RankOf(const Candidate& c, const Judging& judging, const WritingOptions& options) {
    Rank rank{};
    for (std::size_t k = 0; k < std::size(kChoosing); ++k) {
        rank[k] = KeyOf(k, c, judging, options);
    }
    return rank;
}

// Returns whether c goes before the writing ranked best, and then sets best to c's
// rank; the keys after the first that differs are looked at only then.
bool GoesBefore(const Candidate& c, const Judging& judging, const WritingOptions& options,
                Rank& best) {
    for (std::size_t k = 0; k < std::size(kChoosing); ++k) {
        const int key = KeyOf(k, c, judging, options);
        if (key != best[k]) {
            if (key > best[k]) {
                return false;
            }
            best = RankOf(c, judging, options);
            return true;
        }
    }
    return false;
}

// Returns, of the dictionary's writings of the word of node (the same reading, the
// same attributes and the same kind), the one the choosing steps put first; reports
// the step that put it before the lattice's own.
Candidate ChooseAmong(const Dictionary& dictionary, const WritingLists& lists, const Node& node,
                      std::u16string_view letters, const WritingOptions& options) {
    const WordList& list = lists.words;
    Judging judging{lists, letters, (dictionary.ClassOf(node.writing) & kClassInflects) != 0};
    Candidate kept{node.writing, dictionary.Writing(node.writing),
                   WordMarks(dictionary, list, node.writing, letters),
                   dictionary.TokenAt(node.writing).cost};
    if (list.empty()) {
        return kept;
    }
    if (lists.sequence != nullptr && options.before != nullptr &&
        lists.sequence->Holds(letters, kept.form)) {
        judging.before = options.before;
        judging.after = options.after;
        judging.keptInContext =
            InContext(*lists.sequence, *options.before, *options.after, letters, kept.form);
    }
    constexpr std::uint8_t kWritingBits = kWordKanji | kWordAllKanji | kWordKatakana;
    const Token& chosen = dictionary.TokenAt(node.writing);
    // Of equals, the lattice's own.
    Candidate best = kept;
    Rank bestRank = RankOf(kept, judging, options);
    for (const Entry& entry : dictionary.Lookup(engine::NormalizeVoicing(Text(letters)))) {
        const Token& token = dictionary.TokenAt(entry.token);
        if (dictionary.ReadingOf(entry) != letters || token.left != chosen.left ||
            token.right != chosen.right ||
            (entry.flags | kWritingBits) != (node.flags | kWritingBits)) {
            continue;
        }
        Candidate candidate{entry.token, dictionary.Writing(entry.token),
                            WordMarks(dictionary, list, entry.token, letters), token.cost};
        if (GoesBefore(candidate, judging, options, bestRank)) {
            best = std::move(candidate);
        }
    }
    if (best.token != kept.token) {
        const Rank keptRank = RankOf(kept, judging, options);
        const auto differ = std::mismatch(bestRank.begin(), bestRank.end(), keptRank.begin());
        Report(options, kChoosing[differ.first - bestRank.begin()].step);
    }
    return best;
}

// What the rewriting steps know of a word, and its writing as they leave it.
struct Rewriting {
    const Dictionary& dictionary;
    const WritingLists& lists;
    const Candidate& chosen;
    std::u16string_view letters;  // the word's reading
    bool afterHonorific;
    Text writing;
    // Whether a step put the writing in katakana because the word is usually in kana.
    bool katakanaForKana = false;
};

bool IsCommonNoun(const Rewriting& w) {
    return (w.dictionary.ClassOf(w.chosen.token) & kClassCommonNoun) != 0;
}

// Whether the word list says that the word is usually written in kana. A form of an
// adjective may be a word of its own, usually in kana (良く, the adverb よく).
bool UsuallyInKana(const Rewriting& w) {
    if ((w.chosen.marks & kUsuallyKana) != 0) {
        return true;
    }
    return (w.dictionary.ClassOf(w.chosen.token) & kClassAdjective) != 0 &&
           (w.lists.words.Marks(engine::EncodeUtf8(w.writing), engine::EncodeUtf8(w.letters)) &
            kUsuallyKana) != 0;
}

// A counter that the dictionary lists in kana alone, whose first letter has changed
// its sound after a number, takes the kanji of the same counter as listed with its
// other sounds (何びき: 匹, listed as ひき and ぴき).
bool CounterAfterNumber(Rewriting& w) {
    const std::u16string_view letters = w.letters;
    if (HasKanji(w.writing) || letters.empty() || engine::CyclePlace(letters.front()) == 0 ||
        (w.dictionary.ClassOf(w.chosen.token) & kClassCounter) == 0) {
        return false;
    }
    const Token& kind = w.dictionary.TokenAt(w.chosen.token);
    int cheapest = std::numeric_limits<int>::max();
    bool changed = false;
    for (const Entry& entry : w.dictionary.Lookup(engine::NormalizeVoicing(Text(letters)))) {
        const Token& token = w.dictionary.TokenAt(entry.token);
        const std::u16string_view reading = w.dictionary.ReadingOf(entry);
        if (token.left != kind.left || token.right != kind.right || token.cost >= cheapest ||
            reading.size() != letters.size() || reading.front() == letters.front() ||
            reading.substr(1) != letters.substr(1)) {
            continue;
        }
        Text form = w.dictionary.Writing(entry.token);
        if (HasKanji(form)) {
            w.writing = std::move(form);
            cheapest = token.cost;
            changed = true;
        }
    }
    return changed;
}

// Kanji in their standard forms (竹薮: 竹藪) where the word list lists the word so
// under its reading, as neither old nor rare, and not below the writing as it is (遥か
// stays over 遙か, which the list marks as common). Only a word that does not inflect
// is written anew, and never a name.
bool StandardKanjiForm(Rewriting& w) {
    const Dictionary& dictionary = w.dictionary;
    if (!HasKanji(w.chosen.form) ||
        (dictionary.ClassOf(w.chosen.token) & (kClassInflects | kClassProperNoun)) != 0) {
        return false;
    }
    Text standard = w.writing;
    bool changed = false;
    for (char16_t& letter : standard) {
        const char32_t other = IsKanji(letter) ? w.lists.kanji.StandardOf(letter) : 0;
        if (other != 0 && other <= 0xFFFF) {
            letter = static_cast<char16_t>(other);
            changed = true;
        }
    }
    if (!changed) {
        return false;
    }
    const std::string reading = engine::EncodeUtf8(w.letters);
    const std::uint8_t marks = w.lists.words.Marks(engine::EncodeUtf8(standard), reading);
    if ((marks & kListed) == 0 ||
        Standing(marks) > Standing(w.lists.words.Marks(engine::EncodeUtf8(w.writing), reading))) {
        return false;
    }
    w.writing = std::move(standard);
    return true;
}

// A word usually written in kana, other than a common noun, in hiragana (良く: よく).
bool UsuallyKana(Rewriting& w) {
    if (!HasKanji(w.chosen.form) || IsCommonNoun(w) || !UsuallyInKana(w)) {
        return false;
    }
    w.writing = Text(w.letters);
    return true;
}

// A common noun usually written in kana, as with animals and plants, in katakana (鰐:
// ワニ); but one kanji that newspapers use often stays (狐).
bool AnimalPlantKatakana(Rewriting& w) {
    if (!HasKanji(w.chosen.form) || !IsCommonNoun(w) || !UsuallyInKana(w) ||
        (w.writing.size() == 1 && w.lists.kanji.FrequencyRank(w.writing.front()) != 0)) {
        return false;
    }
    w.writing = engine::ToKatakana(w.letters);
    w.katakanaForKana = true;
    return true;
}

// After the honorific お or ご, a noun put in katakana for being usually in kana is in
// hiragana (おなす, not おナス).
bool AfterHonorificHiragana(Rewriting& w) {
    if (!w.afterHonorific || !w.katakanaForKana) {
        return false;
    }
    w.writing = Text(w.letters);
    return true;
}

struct RewritingStep {
    WritingStep step;
    bool (*apply)(Rewriting&);
};

constexpr RewritingStep kRewriting[] = {
    {WritingStep::CounterAfterNumber, &CounterAfterNumber},
    {WritingStep::StandardKanjiForm, &StandardKanjiForm},
    {WritingStep::UsuallyKana, &UsuallyKana},
    {WritingStep::AnimalPlantKatakana, &AnimalPlantKatakana},
    {WritingStep::AfterHonorificHiragana, &AfterHonorificHiragana},
};

// Returns how a word (a node of the lattice) is written: the steps, in order.
Text ChooseWriting(const Dictionary& dictionary, const WritingLists& lists, const Node& node,
                   std::u16string_view letters, bool afterHonorific,
                   const WritingOptions& options) {
    const Candidate chosen = ChooseAmong(dictionary, lists, node, letters, options);
    Rewriting w{dictionary, lists, chosen, letters, afterHonorific, chosen.form};
    for (const RewritingStep& step : kRewriting) {
        if (!Skips(options, step.step) && step.apply(w)) {
            Report(options, step.step);
        }
    }
    return std::move(w.writing);
}

}  // namespace

std::span<const WritingStepInfo> WritingSteps() {
    return kSteps;
}

const WritingStepInfo& InfoOf(WritingStep step) {
    return kSteps[static_cast<std::size_t>(step)];
}

// Returns whether a node of the lattice is the honorific prefix お or ご.
bool IsHonorific(const Dictionary& dictionary, const detail::Lattice& lattice, std::uint32_t node) {
    const detail::Node& prefix = lattice.NodeAt(node);
    const std::u16string_view letters = lattice.LettersOf(prefix);
    return prefix.token != detail::kNoToken && (prefix.form & detail::kFormCompound) == 0 &&
           (letters == u"お" || letters == u"ご") &&
           (dictionary.ClassOf(prefix.token) & kClassPrefix) != 0;
}

Word WordOf(const Dictionary& dictionary, const WritingLists& lists, const Lattice& lattice,
            const Node& node, bool afterHonorific, const WritingOptions& options) {
    Word word;
    word.reading = Text(lattice.LettersOf(node));
    word.known = node.token != kNoToken;
    if ((node.form & kFormCompound) != 0) {
        word.writing = Text(lists.words.CompoundAt(node.writing).writing);
    } else {
        word.writing = word.known ? ChooseWriting(dictionary, lists, node, word.reading,
                                                  afterHonorific, options)
                                  : word.reading;
    }
    return word;
}

SequenceWord SequenceWordOf(const Dictionary& dictionary, const WritingLists& lists,
                            const Lattice& lattice, const Node& node) {
    const std::u16string_view letters = lattice.LettersOf(node);
    if ((node.form & kFormCompound) != 0) {
        return lists.sequence->WordOf(letters, lists.words.CompoundAt(node.writing).writing);
    }
    if (node.token == kNoToken) {
        return lists.sequence->WordOf(letters, letters);
    }
    return lists.sequence->WordOf(letters, dictionary.Writing(node.writing));
}

std::vector<SequenceWord> SequenceWords(const Dictionary& dictionary, const WritingLists& lists,
                                        const Lattice& lattice,
                                        std::span<const std::uint32_t> nodes) {
    std::vector<SequenceWord> words;
    if (lists.sequence == nullptr) {
        return words;
    }
    words.push_back(lists.sequence->Start());
    for (const std::uint32_t n : nodes) {
        words.push_back(SequenceWordOf(dictionary, lists, lattice, lattice.NodeAt(n)));
    }
    words.push_back(lists.sequence->End());
    return words;
}

Reading ToReading(const Dictionary& dictionary, const WritingLists& lists, const Lattice& lattice,
                  Lattice::Path&& path, std::vector<std::vector<WritingStep>>* steps) {
    Reading reading{std::move(path.variant), path.cost, {}};
    if (steps != nullptr) {
        steps->assign(path.nodes.size(), {});
    }
    const std::vector<SequenceWord> around = SequenceWords(dictionary, lists, lattice, path.nodes);
    for (std::size_t k = 0; k < path.nodes.size(); ++k) {
        const bool afterHonorific = k > 0 && IsHonorific(dictionary, lattice, path.nodes[k - 1]);
        WritingOptions options{0, steps != nullptr ? &(*steps)[k] : nullptr};
        if (!around.empty()) {
            options.before = &around[k];
            options.after = &around[k + 2];
        }
        reading.words.push_back(WordOf(dictionary, lists, lattice, lattice.NodeAt(path.nodes[k]),
                                       afterHonorific, options));
    }
    return reading;
}

}  // namespace miramo::reading::detail
