#pragma once

// Whole palindromes grown from a word, and words that read as words backwards.
// The search works on the letters reduced to their voicing bases (the letters
// ReadsBackwards compares): it starts from the dictionary words that cover the
// word (or its reverse) with a centre inside them, and grows the text outwards,
// always on the side that still lacks letters, one dictionary word at a time,
// cheapest first by the dictionary's word and connection costs. Beside that growth,
// every short palindrome of the word (a few letters, the word fixing most of them) is
// spelt whole and read first, and those take turns with the grown ones, best first by
// the Reader. A finished text is read again by the Reader, whose cost, with what the
// steps of the result order add (resultorder.h: how the whole reads as a sentence, and
// the same words again), ranks it. No GUI toolkit; a table is built once and may then
// be searched from any number of threads at once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reading.h"
#include "wordlist.h"

namespace miramo::reading {

// A palindrome of the same idea as another that reads better (its voicing marks or
// small letters differ, or it is the word at both ends around something else): the
// better one stands for it and holds it.
struct Alternative {
    Text kana;
    int cost = 0;
    std::vector<Word> words;
};

// One palindrome found: its kana, its cost (the Reader's for them, with what the steps
// of the result order add), and its words.
// alternatives: the palindromes of its idea that read worse, best first (at most
// kMostAlternatives). replaces: the palindromes delivered before that this one takes
// the place of: those of its idea it reads better than (now among its alternatives),
// or its own earlier delivery when it has gained an alternative since (a list shows
// this one instead of each).
struct Palindrome {
    Text kana;
    int cost = 0;
    std::vector<Word> words;
    std::vector<Alternative> alternatives;
    std::vector<Text> replaces;
};

// The most alternatives one palindrome holds: the best of its idea.
inline constexpr std::size_t kMostAlternatives = 30;

// A word whose reading read backwards is a word too (さけ 酒 and けさ 今朝).
struct ReversedWord {
    Text reading;
    Text writing;
    Text reversedReading;
    Text reversedWriting;
    int cost = 0;
};

// The most letters of one palindrome found, and so of the word it holds: a longer
// word is refused before any search.
inline constexpr std::size_t kMostPalindromeLetters = 40;

// How far one search may go, and where the word stands in what it finds. The
// defaults hold a search to about 60 MB and 20 seconds (the bound of every
// command), far beyond the second or two in which the best results arrive.
struct FindLimits {
    std::size_t states = 1500000;  // partial palindromes kept (about 40 bytes each)
    std::size_t results = 1000;    // palindromes delivered
    std::chrono::milliseconds time{20000};
    std::size_t words = 14;                        // words in one palindrome
    std::size_t letters = kMostPalindromeLetters;  // letters in one palindrome
    bool vulgar = false;  // also palindromes with a word the word list marks rude or vulgar
    // The word a whole word at one end, and a word that mirrors it (its letters
    // reversed, voicing marks and small letters free) a whole word at the other, in
    // either order: a palindrome that begins with a word must end with its mirror.
    // mirror, when not empty, is that word as spelt (the pair さけ／けさ: けさのさけ,
    // さけのけさ; not さけのげさ).
    bool atEnds = false;
    Text mirror;
};

// How a search ended.
enum class FindEnd {
    Exhausted,  // nothing more can be found within the words and letters allowed
    Limit,      // the states, results or time ran out
    Stopped,    // the caller asked it to stop
};

// Returns the fragment as the search takes it (blanks trimmed, katakana as
// hiragana, the long-vowel mark ー kept: results hold it as typed, and the
// palindrome rules skip it), or nothing with a Japanese sentence in problem: no
// letters, letters outside the kana, only ー, more letters than a palindrome found
// may have, or letters that break the kana rules wherever they stand.
std::optional<Text> PrepareFragment(const Text& raw, Text& problem);

// Returns the word of a search at both ends as the search takes it, and in mirror the
// word for the other end when raw names one after a slash (さけ／けさ; empty when it
// does not): each part prepared as PrepareFragment prepares it. Nothing, with a
// Japanese sentence in problem, when a part cannot be searched, when the second does
// not read as the first backwards, or when the two would make a palindrome of more
// letters than one found may have.
std::optional<Text> PrepareEnds(const Text& raw, Text& mirror, Text& problem);

// The dictionary's words by their reduced reading, forwards and backwards.
class WordTable {
public:
    // Builds the table over the reader's dictionary; the reader must outlive it.
    explicit WordTable(const Reader& reader);
    ~WordTable();
    WordTable(const WordTable&) = delete;
    WordTable& operator=(const WordTable&) = delete;

    const Reader& reader() const { return reader_; }
    // Returns whether a reader meets a word the word list marks rude or vulgar in the
    // palindrome kana read as words: among the words as written, or spelt by its
    // letters (まんこ, whatever the words it was read as: 万／個).
    bool HasVulgarWord(const Text& kana, const std::vector<Word>& words) const;

    struct Item;
    struct Index;

    const Item& item(std::uint32_t i) const;
    const Index& index() const { return *index_; }

private:
    const Reader& reader_;
    const WordList& wordList_;
    std::unique_ptr<Index> index_;
};

// Delivers each distinct palindrome that holds fragment (prepared) as typed (with
// limits.atEnds, at one end as a whole word and its mirror at the other), in the order
// the search finds them (roughly best first); found returns false to end the search.
// Results are distinct ideas: one that differs from another only in voicing marks and
// small letters, or that is the word at both ends again, joins the alternatives of the
// one that reads better, which is then delivered again replacing itself; when it
// reads better itself, it replaces the other and holds it among its alternatives.
// found is called on the caller's thread; stop is asked from a thread of the search's
// own as well, so it must be safe to ask from any thread.
FindEnd FindPalindromes(const WordTable& table, const Text& fragment,
                        const std::function<bool(Palindrome&&)>& found,
                        const FindLimits& limits = {}, const engine::StopRequest& stop = {});

// Returns the top palindromes holding fragment (prepared), best first by their cost: it looks at
// six times as many as asked (at least sixty more) and keeps the best.
std::vector<Palindrome> BestPalindromes(const WordTable& table, const Text& fragment,
                                        std::size_t top, const FindLimits& limits = {});

// Returns a Japanese sentence saying why a search for fragment (with limits' place
// of the word) found nothing.
Text NothingFoundText(const WordTable& table, const Text& fragment,
                      const engine::StopRequest& stop = {}, const FindLimits& limits = {});

// Returns at most top words (all for 0) that begin or end with fragment (prepared)
// and whose reading backwards is a word too, common words first; what it has when
// stop asks it to end.
std::vector<ReversedWord> FindReversed(const WordTable& table, const Text& fragment,
                                       std::size_t top, const engine::StopRequest& stop = {});

}  // namespace miramo::reading
