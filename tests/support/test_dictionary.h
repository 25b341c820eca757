#pragma once

// A small dictionary in MeCab's binary format (sys.dic and matrix.bin), written by
// a test into a folder that the dictionary loader opens as it opens the installed
// one: the lattice and the ranking are tested on words chosen for each case. Plain
// C++: the fuzz targets and the benchmarks use it too.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace miramo::test {

// One word of the dictionary. Texts are UTF-8.
struct TestWord {
    std::string surface;  // how it is written
    std::string reading;  // in katakana (or hiragana)
    std::int16_t cost = 3000;
    // Part of speech, its subdivisions, conjugation type and form: the first six fields.
    std::string kind = "名詞,一般,*,*,*,*";
    std::string base;  // the base form; the surface when empty
    std::uint16_t left = 1;
    std::uint16_t right = 1;
};

// Returns a word; a noun unless kind says otherwise.
inline TestWord Word(std::string surface, std::string reading, std::int16_t cost,
                     std::string kind = "名詞,一般,*,*,*,*", std::string base = {},
                     std::uint16_t left = 1, std::uint16_t right = 1) {
    return {std::move(surface),
            std::move(reading),
            cost,
            std::move(kind),
            std::move(base),
            left,
            right};
}

// The connection costs: every pair of attributes costs cost unless named in pairs,
// which maps (right attribute of the word before, left attribute of the word after)
// to its cost.
struct TestMatrix {
    std::uint16_t attributes = 4;
    std::int16_t cost = 100;
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::int16_t> pairs;
};

// The header of a sys.dic: ten 32-bit words, then the character set's name. The
// first word is the file's size masked with kSysDicMagic; the others are named by
// their byte offsets.
inline constexpr std::size_t kSysDicHeaderBytes = 10 * 4 + 32;
inline constexpr std::uint32_t kSysDicMagic = 0xef718f77u;
inline constexpr std::size_t kSysDicVersionAt = 4;
inline constexpr std::size_t kSysDicArrayBytesAt = 24;
inline constexpr std::size_t kSysDicTokenBytesAt = 28;
inline constexpr std::size_t kSysDicFeatureBytesAt = 32;
inline constexpr std::size_t kSysDicCharsetAt = 40;

// Returns the 32-bit word of bytes at offset at (native byte order, as MeCab writes).
inline std::uint32_t GetWord(const std::string& bytes, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Puts value as the 32-bit word of bytes at offset at.
inline void SetWord(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Returns the bytes of a sys.dic holding words (in the given character set name).
std::string SysDicBytes(const std::vector<TestWord>& words, const std::string& charset = "UTF-8");

// Returns the bytes of a matrix.bin.
std::string MatrixBytes(const TestMatrix& matrix);

// Writes bytes to path, replacing what is there.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Makes what a table of broken files names at path: "<none>" nothing, "<folder>" a
// folder, "<fifo>" a named pipe, "<zero>" a link to /dev/zero, "<huge>" a sparse file
// of hugeBytes; any other text is the file's bytes. Throws when it cannot.
void MakeTestFile(const std::filesystem::path& path, const std::string& bytes,
                  std::uintmax_t hugeBytes);

// A fresh folder under the temporary folder, removed with everything in it when the
// object goes.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A folder with sys.dic and matrix.bin of words and matrix.
class TestDictionary : public TestFolder {
public:
    explicit TestDictionary(const std::vector<TestWord>& words, const TestMatrix& matrix = {});
};

}  // namespace miramo::test
