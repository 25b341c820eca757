// Fuzzes the dictionary loader with real files: any bytes for sys.dic and
// matrix.bin either open, and then every lookup, writing and ranking stays inside
// the files, or are refused with a reason and the file at fault; nothing crashes or
// reads outside what was mapped.
//
// The input: a byte of flags, two bytes giving the length of matrix.bin, the bytes
// of matrix.bin, then the bytes of sys.dic. The flags let the fuzzer keep the
// header's size checks true while it changes the rest: bit 0 sets the magic field
// to agree with the file's size, bit 1 sets the feature part's size so that the
// parts fill the file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "dictionary.h"
#include "fuzz_support.h"
#include "reading.h"
#include "test_dictionary.h"

namespace {

using miramo::reading::Dictionary;
using miramo::reading::DictionaryError;
using miramo::reading::DictionaryFault;
using miramo::reading::Reader;
using miramo::reading::Text;

using miramo::test::GetWord;
using miramo::test::kSysDicHeaderBytes;
using miramo::test::kSysDicMagic;
using miramo::test::SetWord;

// The folder the files live in (under TMPDIR), made once for the whole run.
const std::string& Folder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                           "/miramo-dictionary-fuzz-XXXXXX";
        MIRAMO_FUZZ_CHECK(::mkdtemp(path.data()) != nullptr);
        return path;
    }();
    return folder;
}

void PutBytes(const std::string& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    MIRAMO_FUZZ_CHECK(static_cast<bool>(out.flush()));
}

// Uses whatever the dictionary holds, as the reading code does.
void Exercise(const Dictionary& dictionary) {
    for (const Text key : {u"た", u"たけ", u"たけやふ", u"やけ", u"は", u"ー", u"しんふんし"}) {
        for (const auto& entry : dictionary.Lookup(miramo::engine::NormalizeVoicing(key))) {
            MIRAMO_FUZZ_CHECK(dictionary.ReadingOf(entry).size() == key.size());
            const auto& token = dictionary.TokenAt(entry.token);
            (void)dictionary.Connection(token.right, token.left);
            (void)dictionary.Writing(entry.token);
            (void)dictionary.FeatureField(entry.token, 6);
        }
    }
    for (std::uint16_t a : {0, 1, 2, 1000, 65535}) {
        (void)dictionary.Connection(a, static_cast<std::uint16_t>(65535 - a));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    std::size_t matrixBytes = static_cast<std::size_t>(data[1] | (data[2] << 8));
    data += 3;
    size -= 3;
    matrixBytes = std::min(matrixBytes, size);
    const std::string matrix(reinterpret_cast<const char*>(data), matrixBytes);
    std::string sys(reinterpret_cast<const char*>(data) + matrixBytes, size - matrixBytes);
    if (sys.size() >= kSysDicHeaderBytes) {
        if ((flags & 2) != 0) {
            const std::uint64_t used =
                kSysDicHeaderBytes +
                std::uint64_t{GetWord(sys, miramo::test::kSysDicArrayBytesAt)} +
                GetWord(sys, miramo::test::kSysDicTokenBytesAt);
            if (used <= sys.size()) {
                SetWord(sys, miramo::test::kSysDicFeatureBytesAt,
                        static_cast<std::uint32_t>(sys.size() - used));
            }
        }
        if ((flags & 1) != 0) {
            SetWord(sys, 0, static_cast<std::uint32_t>(sys.size()) ^ kSysDicMagic);
        }
    }
    const std::string sysPath = Folder() + "/sys.dic";
    const std::string matrixPath = Folder() + "/matrix.bin";
    PutBytes(sysPath, sys.data(), sys.size());
    PutBytes(matrixPath, matrix.data(), matrix.size());

    DictionaryError error;
    const std::unique_ptr<Dictionary> dictionary = Dictionary::Open(Folder(), error);
    if (!dictionary) {
        MIRAMO_FUZZ_CHECK(error.fault != DictionaryFault::None);
        MIRAMO_FUZZ_CHECK(error.file == sysPath || error.file == matrixPath);
        return 0;
    }
    MIRAMO_FUZZ_CHECK(error.fault == DictionaryFault::None);
    Exercise(*dictionary);

    // The reader on the same files: a reading, a ranking's head and the whole of it.
    const std::unique_ptr<Reader> reader = Reader::Open(Folder(), error);
    MIRAMO_FUZZ_CHECK(reader != nullptr);
    (void)reader->Read(u"たけやぶやけた");
    std::size_t ranked = 0;
    reader->Rank(u"たけやふやけた", 5, [&ranked](const miramo::reading::Reading&) { ++ranked; });
    MIRAMO_FUZZ_CHECK(ranked == 5);
    Reader::RankedList list;
    MIRAMO_FUZZ_CHECK(reader->RankEvery(u"はひふへ", list, {}, {}, true));
    MIRAMO_FUZZ_CHECK(list.size() == 81);
    for (std::size_t i = 0; i < list.size(); ++i) {
        MIRAMO_FUZZ_CHECK(list.reading(i).phrase == list.variant(i));
    }
    return 0;
}
