// The reader: opening the dictionary, and reading a phrase as written.

#include "reading.h"

#include <future>
#include <map>
#include <mutex>

#include "analyser.h"
#include "costmodel.h"
#include "dictionary.h"
#include "lattice.h"
#include "sequencemodel.h"
#include "wordlist.h"
#include "writing.h"

namespace miramo::reading {

namespace {

// The part to join is picked by a pointer to member, so readings and writings share one loop. The
// separator goes in only once joined holds letters, so empty parts at the front leave no mark,
// while a later empty part still adds one: parts "", "か", "" with "／" give "か／".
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
    return PathFromEnvironment("MIRAMO_DICTIONARY", kDefaultDictionaryFolder);
}

Text JoinReadings(const std::vector<Word>& words, std::u16string_view separator) {
    return Join(words, &Word::reading, separator);
}

Text JoinWritings(const std::vector<Word>& words, std::u16string_view separator) {
    return Join(words, &Word::writing, separator);
}

WordKnowledge SharedKnowledge() {
    return {&WordList::Shared(), &KanjiList::Shared()};
}

Reader::Reader() = default;

std::unique_ptr<Reader> Reader::Open(const std::string& folder, DictionaryError& error,
                                     const std::function<WordKnowledge()>& knowledge) {
    std::unique_ptr<Reader> reader(new Reader());
    // The shared lists, and the shared model of word sequences, are read meanwhile.
    std::shared_future<const detail::SequenceSource*> sequence;
    // A caller that brings its own knowledge starts neither background read; sequence then stays
    // without a state, and the valid() test below skips the model of word sequences.
    if (!knowledge) {
        WordList::Prepare();
        sequence = SharedSequence();
    }
    // On failure the reader is dropped, but an opening already started goes on: SharedSequence
    // keeps its own copy of the future, so leaving here doesn't wait for it.
    reader->dictionary_ = Dictionary::Open(folder, error);
    if (!reader->dictionary_) {
        return nullptr;
    }
    // knowledge is called only now, after the dictionary has opened, because it may wait for lists
    // that are still being read.
    reader->model_ = std::make_unique<detail::CostModel>(
        *reader->dictionary_, knowledge ? knowledge() : SharedKnowledge());
    reader->folder_ = folder;
    // get() waits here for the opening to finish. It may give null, which SetSequence takes as no
    // model.
    if (sequence.valid()) {
        reader->model_->SetSequence(sequence.get());
    }
    return reader;
}

const RankWeights& Reader::weights() const {
    return model_->weights();
}

void Reader::SetWeights(const RankWeights& weights) {
    model_->SetWeights(weights);
}

void Reader::SetSequence(const detail::SequenceSource* sequence) {
    model_->SetSequence(sequence);
}

bool Reader::UseSequenceModel(const std::string& folder, DictionaryError& error) {
    // Opened apart from the reader's members, so that a failure leaves the model in use as it was.
    OpenedSequence opened = OpenSequence(folder, error);
    if (!opened.model) {
        return false;
    }
    GiveSequenceModel(std::move(opened));
    return true;
}

Reader::OpenedSequence Reader::OpenSequence(const std::string& folder, DictionaryError& error) {
    // The source is built over *opened.model, which lives on the heap: moving an OpenedSequence
    // moves the pointers and leaves the model at its address.
    OpenedSequence opened{SequenceModel::Open(folder, error), nullptr};
    if (opened.model) {
        opened.source = std::make_unique<detail::ModelSequence>(*opened.model);
    }
    return opened;
}

std::shared_future<const detail::SequenceSource*> Reader::SharedSequence() {
    // Opened on a thread of its own by the first reader that asks, while that reader
    // reads its dictionary; later readers wait for the same opening. Never destroyed: a
    // reader still opening when the process ends finds it.
    static const OpenedSequence* opened = nullptr;
    // The initialiser of a static local runs once even when several threads arrive together, so
    // one thread does the opening and the others share its future.
    static const std::shared_future<const detail::SequenceSource*> opening =
        std::async(std::launch::async, []() -> const detail::SequenceSource* {
            DictionaryError ignored;  // without the model, homophones are told apart without it
            opened = new OpenedSequence(OpenSequence(SequenceModelFolder(), ignored));
            // The source stays null when the model did not open, so the future then gives null.
            return opened->source.get();
        }).share();
    return opening;
}

void Reader::GiveSequenceModel(OpenedSequence opened) {
    if (!opened.model) {
        return;
    }
    // The order matters: the cost model turns to the new source before the old one is freed, and
    // the old source goes before the old model that it was built over.
    model_->SetSequence(opened.source.get());
    sequence_ = std::move(opened.source);
    sequenceModel_ = std::move(opened.model);
}

std::shared_ptr<const Reader> Reader::Shared(const std::string& folder, DictionaryError& error) {
    // Never destroyed: a thread still opening a reader when the process ends finds them.
    static std::mutex& mutex = *new std::mutex;
    static auto& shared = *new std::map<std::string, std::weak_ptr<const Reader>>;  // by folder
    // Held through Open as well, so a second caller waits and then finds the finished reader
    // instead of opening another. Callers for other folders wait too.
    const std::lock_guard lock(mutex);
    std::weak_ptr<const Reader>& held = shared[folder];
    if (std::shared_ptr<const Reader> reader = held.lock()) {
        return reader;
    }
    std::shared_ptr<const Reader> reader = Open(folder, error);
    // After a failed opening this stores an empty pointer, so lock() gives null next time and the
    // opening is tried again.
    held = reader;
    return reader;
}

Reading Reader::Read(const Text& phrase) const {
    const detail::Lattice lattice(*model_, phrase, true);
    const detail::WritingLists lists = detail::ListsOf(*model_);
    return detail::ToReading(*dictionary_, lists, lattice, lattice.Best(phrase));
}

Explanation Reader::Explain(const Text& phrase) const {
    const detail::Lattice lattice(*model_, phrase, true);
    detail::Lattice::Path path = lattice.Best(phrase);
    // The parts and the costed writings are taken from path before ToReading below moves it away.
    std::vector<detail::CostParts> parts = lattice.Explain(path);
    std::vector<Text> costed;
    for (const std::uint32_t n : path.nodes) {
        const detail::Node& node = lattice.NodeAt(n);
        const bool word =
            node.token != detail::kNoToken && (node.form & detail::kFormCompound) == 0;
        costed.push_back(word && node.token != node.writing ? dictionary_->Writing(node.token)
                                                            : Text());
    }
    const detail::WritingLists lists = detail::ListsOf(*model_);
    std::vector<std::vector<detail::WritingStep>> steps;
    Explanation explained{detail::ToReading(*dictionary_, lists, lattice, std::move(path), &steps),
                          {}};
    // The parts run one past the words, for the end of the phrase: with three words, k = 3 gets an
    // empty word and no writing steps.
    for (std::size_t k = 0; k < parts.size(); ++k) {
        ExplainedWord word{
            k < explained.reading.words.size() ? explained.reading.words[k] : Word{{}, {}, false},
            std::move(parts[k]),
            {},
            {}};
        for (const detail::WritingStep step :
             k < steps.size() ? steps[k] : std::vector<detail::WritingStep>()) {
            word.writingSteps.emplace_back(detail::InfoOf(step).name, detail::InfoOf(step).what);
        }
        // Left empty when the homophone that was costed is written as the word shown: カメ costed
        // and 亀 shown gives カメ, but カメ shown gives nothing.
        if (k < costed.size() && costed[k] != word.word.writing) {
            word.costedAs = std::move(costed[k]);
        }
        explained.words.push_back(std::move(word));
    }
    return explained;
}

}  // namespace miramo::reading
