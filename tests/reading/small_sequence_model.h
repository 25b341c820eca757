#pragma once

// A model of word sequences written by the test: a few words, bigrams and trigrams
// with costs in the model's unit (-log10 P times 1000), in the files and the format
// the model reads (a trie of "reading/writing" keys and records sorted by their
// bytes), so that no installed model is needed.

#include <marisa.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "test_dictionary.h"

namespace miramo::reading::test {

// One n-gram: its words (keys of the trie), the last the word predicted, with its
// cost and the back-off of the history it makes (unused for trigrams).
struct Gram {
    std::vector<std::string> words;
    int cost;
    int backoff = 0;
};

// The bytes of the four files of a model.
struct SequenceModelFiles {
    std::string index;  // data.1gram.index
    std::string one;    // data.1gram
    std::string two;    // data.2gram
    std::string three;  // data.3gram
};

inline std::uint16_t StoredValue(int cost) {
    return static_cast<std::uint16_t>(std::lround(cost * 65535.0 / 8000.0));
}

inline void PutU16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Returns the files of a model of grams; every word of a bigram or trigram must have
// a unigram.
inline SequenceModelFiles SequenceModelBytes(const std::vector<Gram>& grams) {
    marisa::Keyset keys;
    for (const Gram& gram : grams) {
        if (gram.words.size() == 1) {
            keys.push_back(gram.words[0].c_str());
        }
    }
    marisa::Trie trie;
    trie.build(keys);
    std::ostringstream index;
    marisa::write(index, trie);
    const auto id = [&trie](const std::string& key) {
        marisa::Agent agent;
        agent.set_query(key.c_str());
        if (!trie.lookup(agent)) {
            throw std::invalid_argument("a word without a unigram: " + key);
        }
        return static_cast<std::uint32_t>(agent.key().id());
    };

    SequenceModelFiles files;
    files.index = index.str();
    files.one.assign(trie.num_keys() * 6, '\0');
    for (const Gram& gram : grams) {
        if (gram.words.size() == 1) {
            std::string record;
            PutU16(record, StoredValue(gram.cost));
            PutU16(record, StoredValue(gram.backoff));
            files.one.replace(id(gram.words[0]) * 6, 4, record);
        }
    }
    // Records start with the word, then its history, and are sorted by their bytes.
    std::vector<std::string> bigrams;
    for (const Gram& gram : grams) {
        if (gram.words.size() == 2) {
            std::string record;
            PutU32(record, id(gram.words[1]));
            PutU32(record, id(gram.words[0]));
            PutU16(record, StoredValue(gram.cost));
            PutU16(record, StoredValue(gram.backoff));
            bigrams.push_back(record);
        }
    }
    std::sort(bigrams.begin(), bigrams.end());
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> bigramAt;
    for (std::size_t i = 0; i < bigrams.size(); ++i) {
        files.two += bigrams[i];
        const auto* bytes = reinterpret_cast<const unsigned char*>(bigrams[i].data());
        const auto u32 = [bytes](int at) {
            return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                   (std::uint32_t{bytes[at + 3]} << 24);
        };
        bigramAt[{u32(4), u32(0)}] = static_cast<std::uint32_t>(i);
    }
    std::vector<std::string> trigrams;
    for (const Gram& gram : grams) {
        if (gram.words.size() == 3) {
            std::string record;
            PutU32(record, id(gram.words[2]));
            PutU32(record, bigramAt.at({id(gram.words[0]), id(gram.words[1])}));
            PutU16(record, StoredValue(gram.cost));
            trigrams.push_back(record);
        }
    }
    std::sort(trigrams.begin(), trigrams.end());
    for (const std::string& record : trigrams) {
        files.three += record;
    }
    return files;
}

// Writes the four files of a model into folder.
inline void WriteModel(const std::filesystem::path& folder, const SequenceModelFiles& files) {
    miramo::test::WriteBytes(folder / "data.1gram.index", files.index);
    miramo::test::WriteBytes(folder / "data.1gram", files.one);
    miramo::test::WriteBytes(folder / "data.2gram", files.two);
    miramo::test::WriteBytes(folder / "data.3gram", files.three);
}

// The words of the small model: 滝 and 多岐 share a reading, に and 来 follow 滝.
inline std::vector<Gram> SmallGrams() {
    return {
        {{"<s>"}, 8000, 500},
        {{"</s>"}, 3000},
        {{"たき/滝"}, 4000, 300},
        {{"たき/多岐"}, 5000},
        {{"に/に"}, 2000, 700},
        {{"き/来"}, 4500},
        {{"ほん/本"}, 3500, 200},
        {{"<s>", "たき/滝"}, 3800, 100},
        {{"たき/滝", "に/に"}, 1500, 400},
        {{"に/に", "き/来"}, 2800},
        {{"ほん/本", "に/に"}, 1200, 250},
        {{"たき/滝", "に/に", "き/来"}, 900},
        {{"<s>", "たき/滝", "に/に"}, 1000},
    };
}

}  // namespace miramo::reading::test
