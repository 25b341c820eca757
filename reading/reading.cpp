// The reader: opening the dictionary, and reading a phrase as written.

#include "reading.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "analyser.h"
#include "dictionary.h"
#include "lattice.h"
#include "wordlist.h"
#include "writing.h"

namespace miramo::reading {

namespace {

Text Join(const std::vector<Word>& words, Text Word::*part, std::u16string_view separator) {
    Text joined;
    for (const Word& word : words) {
        if (!joined.empty()) {
            joined += separator;
        }
        joined += word.*part;
    }
    return joined;
}

}  // namespace

std::string DictionaryFolder() {
    const char* folder = std::getenv("MIRAMO_DICTIONARY");
    return folder != nullptr && *folder != '\0' ? folder : kDefaultDictionaryFolder;
}

Text JoinReadings(const std::vector<Word>& words, std::u16string_view separator) {
    return Join(words, &Word::reading, separator);
}

Text JoinWritings(const std::vector<Word>& words, std::u16string_view separator) {
    return Join(words, &Word::writing, separator);
}

std::unique_ptr<Reader> Reader::Open(const std::string& folder, DictionaryError& error) {
    std::unique_ptr<Reader> reader(new Reader());
    // The word list is read meanwhile: it is only needed once a word is shown.
    WordList::Prepare();
    reader->dictionary_ = Dictionary::Open(folder, error);
    if (!reader->dictionary_) {
        return nullptr;
    }
    reader->folder_ = folder;
    return reader;
}

std::shared_ptr<const Reader> Reader::Shared(const std::string& folder, DictionaryError& error) {
    // Never destroyed: a thread still opening a reader when the process ends finds them.
    static std::mutex& mutex = *new std::mutex;
    static auto& shared = *new std::map<std::string, std::weak_ptr<const Reader>>;  // by folder
    const std::lock_guard lock(mutex);
    std::weak_ptr<const Reader>& held = shared[folder];
    if (std::shared_ptr<const Reader> reader = held.lock()) {
        return reader;
    }
    std::shared_ptr<const Reader> reader = Open(folder, error);
    held = reader;
    return reader;
}

Reading Reader::Read(const Text& phrase) const {
    const detail::Lattice lattice(*dictionary_, phrase, true, weights_);
    const detail::WritingLists lists{WordList::Shared(), KanjiList::Shared()};
    Reading best{phrase, 0, {}};
    lattice.Search(
        [&](detail::Lattice::Path&& path) {
            best = detail::ToReading(*dictionary_, lists, lattice, std::move(path));
            return false;
        },
        [] { return true; });
    return best;
}

}  // namespace miramo::reading
