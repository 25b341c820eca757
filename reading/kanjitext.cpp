// Reading texts written with kanji: MeCab's analyses of the text, the one whose
// reading reads the same backwards, and KANJIDIC's readings for kanji the
// dictionary lacks.

#include <mecab.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "analyser.h"
#include "costmodel.h"
#include "dictionary.h"
#include "reading.h"
#include "utf8.h"
#include "wordlist.h"

namespace miramo::reading {

using engine::HasKanji;
using engine::IsKanji;

Reader::~Reader() = default;

namespace {

// How many of the analyser's best analyses of a text are looked at for a reading
// that reads backwards.
constexpr int kAnalyses = 200;

// Returns the letters of text in hiragana, voicing marks kept, anything else left out.
Text Letters(const Text& text) {
    Text letters;
    for (char16_t letter : ToHiragana(text)) {
        if (engine::IsHiragana(letter)) {
            letters += letter;
        }
    }
    return letters;
}

// One word of an analysis: where its writing lies in the text (bytes), its writing
// and its reading in hiragana.
struct Piece {
    std::size_t from;
    std::size_t to;
    Text writing;
    Text reading;
};

// Returns the reading of one word of an analysis in hiragana.
Text ReadingOfNode(const mecab_node_t* node, const KanjiList& kanji) {
    const std::string_view feature(node->feature);
    std::size_t from = 0;
    for (int i = 0; i < 7 && from != std::string_view::npos; ++i) {
        from = feature.find(',', from);
        from = from == std::string_view::npos ? from : from + 1;
    }
    std::string_view field;
    if (from != std::string_view::npos) {
        field = feature.substr(from, feature.find(',', from) - from);
    }
    if (node->stat == MECAB_NOR_NODE && !field.empty() && field != "*") {
        return ToHiragana(engine::DecodeUtf8Lossy(field));
    }
    // A word the dictionary does not have (仔猫): each kanji by its own reading.
    const Text surface =
        ToHiragana(engine::DecodeUtf8Lossy(std::string_view(node->surface, node->length)));
    Text reading;
    for (char16_t letter : surface) {
        const std::u16string_view alone =
            IsKanji(letter) ? kanji.ReadingOf(letter) : std::u16string_view();
        if (alone.empty()) {
            reading += letter;
        } else {
            reading += alone;
        }
    }
    return reading;
}

// Returns the words of one analysis (the nodes after BOS).
std::vector<Piece> PiecesOfAnalysis(const mecab_node_t* node, const KanjiList& kanji) {
    std::vector<Piece> pieces;
    std::size_t at = 0;
    for (; node != nullptr; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) {
            continue;
        }
        at += node->rlength;
        pieces.push_back({at - node->length, at,
                          engine::DecodeUtf8Lossy(std::string_view(node->surface, node->length)),
                          ReadingOfNode(node, kanji)});
    }
    return pieces;
}

// Returns the readings of an analysis's words joined, where the letters mirror with
// voicing marks aside: a word written with kanji that follows another may take a
// voicing mark on its first letter where the other side has it, as words do when
// they follow another (波乗り船: なみのりぶね, 何匹: なんびき). A letter the other side
// may change too is left as it is.
Text SettleVoicing(const std::vector<Piece>& pieces, const std::vector<Text>& readings) {
    Text reading;
    std::vector<std::size_t> letterAt;  // where each letter lies in reading
    std::vector<bool> free;             // whether it may take a voicing mark
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const bool kanji = HasKanji(pieces[k].writing);
        for (std::size_t i = 0; i < readings[k].size(); ++i) {
            if (engine::IsHiragana(readings[k][i])) {
                letterAt.push_back(reading.size());
                free.push_back(k > 0 && i == 0 && kanji);
            }
            reading += readings[k][i];
        }
    }
    for (std::size_t p = 0; p < letterAt.size(); ++p) {
        const std::size_t q = letterAt.size() - 1 - p;
        char16_t& letter = reading[letterAt[p]];
        const char16_t other = reading[letterAt[q]];
        if (free[p] && !free[q] && engine::IsVoiced(other) && !engine::IsVoiced(letter) &&
            engine::CycleBase(other) == engine::CycleBase(letter)) {
            letter = other;
        }
    }
    return reading;
}

Text JoinPieces(const std::vector<Piece>& pieces) {
    Text reading;
    for (const Piece& piece : pieces) {
        reading += piece.reading;
    }
    return reading;
}

// Reads the words of an analysis so that their letters mirror, voicing marks aside,
// from both ends inwards: each word takes one of the readings that the analyses gave
// its writing, or, for a word written with kanji, a reading that the word list has
// for the writing and that the other side asks for (夜 as よ, 眠り as ねぶり: old and
// poetic readings).
class Mirror {
public:
    Mirror(const std::vector<Piece>& pieces, std::vector<std::vector<Text>> readings,
           const WordList& list)
        : pieces_(pieces), readings_(std::move(readings)), chosen_(pieces.size()), list_(list) {}

    // Returns the reading of each word, or nothing when no choice mirrors.
    std::optional<std::vector<Text>> Find() {
        if (!Walk(0, pieces_.size(), {}, true)) {
            return std::nullopt;
        }
        return chosen_;
    }

private:
    // The most steps a search may take, and the longest stretch a word may be asked for.
    static constexpr std::size_t kMostSteps = 20000;
    static constexpr std::size_t kLongestAsked = 6;
    // The most readings looked up in the word list, so that a text which cannot be
    // read backwards is given up quickly.
    static constexpr std::size_t kMostLookups = 20000;

    // Pieces i to j are left; pending are the letters one side has beyond the other, in
    // the order the other side must match them (the left side's when leftAhead).
    bool Walk(std::size_t i, std::size_t j, const Text& pending, bool leftAhead) {
        if (++steps_ > kMostSteps) {
            return false;
        }
        if (i == j) {
            return std::equal(pending.begin(), pending.end(), pending.rbegin());
        }
        if (pending.empty()) {
            return Extend(i, j, pending, true) || Extend(i, j, pending, false);
        }
        return Extend(i, j, pending, !leftAhead);
    }

    // Puts a reading on piece i (left) or j - 1 (right) against pending.
    bool Extend(std::size_t i, std::size_t j, const Text& pending, bool left) {
        const std::size_t k = left ? i : j - 1;
        for (const Text& reading : Options(k, pending, left)) {
            Text letters = ComparedLetters(reading);
            if (!left) {
                std::reverse(letters.begin(), letters.end());
            }
            const std::size_t common = std::min(letters.size(), pending.size());
            if (!std::equal(letters.begin(), letters.begin() + static_cast<std::ptrdiff_t>(common),
                            pending.begin())) {
                continue;
            }
            chosen_[k] = reading;
            const bool ahead = letters.size() > pending.size();
            const Text rest = ahead ? letters.substr(common) : pending.substr(common);
            if (Walk(left ? i + 1 : i, left ? j : j - 1, rest, ahead ? left : !left)) {
                return true;
            }
        }
        return false;
    }

    // The readings piece k may take: those the analyses gave it, then, for a writing
    // with kanji, those the word list has that begin (or end, on the right) with what
    // the other side asks for, its kana ending kept.
    std::vector<Text> Options(std::size_t k, const Text& pending, bool left) {
        std::vector<Text> options = readings_[k];
        const Text& writing = pieces_[k].writing;
        if (pending.empty() || !HasKanji(writing)) {
            return options;
        }
        std::size_t kanaEnd = writing.size();
        while (kanaEnd > 0 && !IsKanji(writing[kanaEnd - 1])) {
            --kanaEnd;
        }
        const Text ending = ToHiragana(writing.substr(kanaEnd));
        const WordList& list = list_;
        const std::string written = engine::EncodeUtf8(writing);
        for (std::size_t m = 1; m <= std::min(pending.size(), kLongestAsked); ++m) {
            Text asked = pending.substr(0, m);
            if (!left) {
                std::reverse(asked.begin(), asked.end());
                if (!ComparedLetters(ending).empty() &&
                    !ComparedLetters(asked).ends_with(ComparedLetters(ending))) {
                    continue;
                }
            } else {
                asked += ending;
            }
            // The letters asked for are voicing bases: each of their voicings is tried.
            Text tried = asked;
            const std::function<void(std::size_t)> vary = [&](std::size_t at) {
                if (at == tried.size()) {
                    if (++lookups_ <= kMostLookups &&
                        std::find(options.begin(), options.end(), tried) == options.end() &&
                        (list.Marks(written, engine::EncodeUtf8(tried)) & kListed) != 0) {
                        options.push_back(tried);
                    }
                    return;
                }
                for (char16_t letter : engine::CycleOf(asked[at])) {
                    tried[at] = letter;
                    vary(at + 1);
                }
                tried[at] = asked[at];
            };
            vary(0);
        }
        return options;
    }

    const std::vector<Piece>& pieces_;
    std::vector<std::vector<Text>> readings_;
    std::vector<Text> chosen_;
    const WordList& list_;
    std::size_t steps_ = 0;
    std::size_t lookups_ = 0;
};

}  // namespace

bool Reader::StartAnalyser(DictionaryError& error) const {
    if (analyser_) {
        return true;
    }
    if (!CheckAnalyserFiles(folder_, error)) {
        return false;
    }
    auto analyser = std::make_unique<Analyser>();
    // The folder is named outright, and no resource file is read, so the system's
    // default dictionary does not matter. Lattice level 1 gives the best analyses
    // in order, not only the first.
    const std::string args = "-l 1 -r /dev/null -d " + folder_;
    analyser->mecab = mecab_new2(args.c_str());
    if (analyser->mecab == nullptr) {
        error = {DictionaryFault::NotDictionary, folder_ + "/dicrc", 0};
        return false;
    }
    analyser_ = std::move(analyser);
    return true;
}

std::optional<Text> Reader::ReadText(const Text& text) const {
    DictionaryError error;
    if (!StartAnalyser(error)) {
        return std::nullopt;
    }
    // A text that is meant to read backwards is read so where the words allow it (夜 as
    // よ, not よる, in 長き夜の): of the best analyses, the first whose letters mirror
    // exactly, else the first that mirrors with voicing marks aside, else the best.
    const std::string bytes = engine::EncodeUtf8(text);
    if (mecab_nbest_init2(analyser_->mecab, bytes.data(), bytes.size()) == 0) {
        return std::nullopt;
    }
    std::optional<std::vector<Piece>> best;
    std::optional<std::vector<Piece>> mirrored;  // the first that mirrors, voicing aside
    // The readings that the analyses give each stretch of the text, by its bytes.
    std::map<std::pair<std::size_t, std::size_t>, std::vector<Text>> readings;
    for (int n = 0; n < kAnalyses; ++n) {
        const mecab_node_t* node = mecab_nbest_next_tonode(analyser_->mecab);
        if (node == nullptr) {
            break;
        }
        std::vector<Piece> pieces = PiecesOfAnalysis(node, model_->kanji());
        Text reading = JoinPieces(pieces);
        const Text letters = Letters(reading);
        if (!letters.empty() && std::equal(letters.begin(), letters.end(), letters.rbegin())) {
            return reading;
        }
        if (!mirrored && ReadsBackwards(reading)) {
            mirrored = pieces;
        }
        for (const Piece& piece : pieces) {
            std::vector<Text>& known = readings[{piece.from, piece.to}];
            if (std::find(known.begin(), known.end(), piece.reading) == known.end()) {
                known.push_back(piece.reading);
            }
        }
        if (!best) {
            best = std::move(pieces);
        }
    }
    if (mirrored) {
        std::vector<Text> readingsOfWords;
        for (const Piece& piece : *mirrored) {
            readingsOfWords.push_back(piece.reading);
        }
        return SettleVoicing(*mirrored, readingsOfWords);
    }
    if (!best) {
        return std::nullopt;
    }
    // No analysis reads backwards: the best one's words, each read as the other side
    // asks where the readings known for its writing allow it.
    std::vector<std::vector<Text>> options;
    for (const Piece& piece : *best) {
        options.push_back(readings[{piece.from, piece.to}]);
    }
    // The search goes one word deeper at each step: it is tried on texts of a bounded
    // number of words only, so that its depth stays bounded too.
    constexpr std::size_t kMostMirroredWords = 200;
    if (best->size() <= kMostMirroredWords) {
        if (const std::optional<std::vector<Text>> chosen =
                Mirror(*best, std::move(options), model_->words()).Find()) {
            return SettleVoicing(*best, *chosen);
        }
    }
    return JoinPieces(*best);
}

Text ComparedLetters(std::u16string_view text) {
    Text letters;
    for (char16_t letter : engine::NormalizeVoicing(ToHiragana(text))) {
        if (engine::IsHiragana(letter)) {
            letters += letter;
        }
    }
    return letters;
}

bool ReadsBackwards(const Text& text) {
    const Text letters = ComparedLetters(text);
    return !letters.empty() && std::equal(letters.begin(), letters.end(), letters.rbegin());
}

}  // namespace miramo::reading
