// Fuzzes the loader of the model of word sequences with real files: any bytes for
// its record files (and, when asked, its trie) either open, and then every cost and
// every word stays inside what was mapped, or are refused with a reason and the file
// at fault; nothing crashes.
//
// The input: a byte of flags, two bytes each giving the lengths of data.1gram and
// data.2gram, then (with flag bit 0) two more giving the length of data.1gram.index;
// then those files' bytes in that order, and the rest is data.3gram. Without bit 0 the
// trie is the small model's, so that the records are checked against a good index.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "sequencemodel.h"
#include "small_sequence_model.h"

namespace {

using miramo::reading::DictionaryError;
using miramo::reading::DictionaryFault;
using miramo::reading::SequenceModel;

// The folder the files live in (under TMPDIR), made once for the whole run.
const std::string& Folder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                           "/miramo-sequence-fuzz-XXXXXX";
        MIRAMO_FUZZ_CHECK(::mkdtemp(path.data()) != nullptr);
        return path;
    }();
    return folder;
}

void PutBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    MIRAMO_FUZZ_CHECK(static_cast<bool>(out.flush()));
}

// Takes the next length field and then that many bytes (as many as are left).
std::string Take(const std::uint8_t*& data, std::size_t& size, std::size_t length) {
    length = std::min(length, size);
    std::string bytes(reinterpret_cast<const char*>(data), length);
    data += length;
    size -= length;
    return bytes;
}

std::size_t TakeLength(const std::uint8_t*& data, std::size_t& size) {
    const std::string bytes = Take(data, size, 2);
    return bytes.size() < 2
               ? 0
               : static_cast<unsigned char>(bytes[0]) |
                     (static_cast<std::size_t>(static_cast<unsigned char>(bytes[1])) << 8);
}

// A cost is the unknown word's, or the sum of at most three stored values (each at
// most 8000) rounded.
bool CostInRange(int cost) {
    return cost == SequenceModel::kUnknownWordCost || (cost >= 0 && cost <= 3 * 8000 + 1);
}

void Exercise(const SequenceModel& model) {
    const std::uint32_t size = static_cast<std::uint32_t>(model.size());
    MIRAMO_FUZZ_CHECK(model.BeginId() < size && model.EndId() < size);
    const SequenceModel::WordId ids[] = {0,
                                         1,
                                         size / 2,
                                         size - 1,
                                         size,
                                         model.BeginId(),
                                         model.EndId(),
                                         SequenceModel::kUnknownWord};
    for (const auto a : ids) {
        MIRAMO_FUZZ_CHECK(CostInRange(model.Cost(a)));
        for (const auto b : ids) {
            MIRAMO_FUZZ_CHECK(CostInRange(model.Cost(a, b)));
            for (const auto c : ids) {
                MIRAMO_FUZZ_CHECK(CostInRange(model.Cost(a, b, c)));
            }
        }
    }
    model.ForEachWord(
        [size](const SequenceModel::Word& word) { MIRAMO_FUZZ_CHECK(word.id < size); });
    for (const auto& word : model.WordsRead(u"たき")) {
        MIRAMO_FUZZ_CHECK(word.id < size && word.reading == u"たき");
    }
    (void)model.Find(u"たき", u"滝");
    const SequenceModel::WordId sentence[] = {model.Find(u"たき", u"滝"), model.Find(u"に", u"に")};
    (void)model.SentenceCost(sentence);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const miramo::reading::test::SequenceModelFiles small =
        miramo::reading::test::SequenceModelBytes(miramo::reading::test::SmallGrams());
    if (size < 1) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    ++data;
    --size;
    const std::size_t oneBytes = TakeLength(data, size);
    const std::size_t twoBytes = TakeLength(data, size);
    const std::size_t indexBytes = (flags & 1) != 0 ? TakeLength(data, size) : 0;
    const std::string one = Take(data, size, oneBytes);
    const std::string two = Take(data, size, twoBytes);
    const std::string index = (flags & 1) != 0 ? Take(data, size, indexBytes) : small.index;
    const std::string three = Take(data, size, size);

    const std::string names[] = {Folder() + "/data.1gram.index", Folder() + "/data.1gram",
                                 Folder() + "/data.2gram", Folder() + "/data.3gram"};
    PutBytes(names[0], index);
    PutBytes(names[1], one);
    PutBytes(names[2], two);
    PutBytes(names[3], three);

    DictionaryError error;
    const std::unique_ptr<SequenceModel> model = SequenceModel::Open(Folder(), error);
    if (!model) {
        MIRAMO_FUZZ_CHECK(error.fault != DictionaryFault::None);
        MIRAMO_FUZZ_CHECK(std::find(std::begin(names), std::end(names), error.file) !=
                          std::end(names));
        return 0;
    }
    MIRAMO_FUZZ_CHECK(error.fault == DictionaryFault::None);
    Exercise(*model);
    return 0;
}
