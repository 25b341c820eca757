// The writer of small MeCab dictionaries: a header, a double array from each
// written form to its tokens, the tokens, their feature texts; and the matrix of
// connection costs. The layout is the one the program's loader reads.

#include "test_dictionary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace miramo::test {

namespace {

constexpr std::uint32_t kVersion = 102;
constexpr std::size_t kCharsetBytes = kSysDicHeaderBytes - kSysDicCharsetAt;

struct Unit {
    std::int32_t base = 0;
    std::uint32_t check = 0xFFFFFFFFu;  // no base is ever this large: a free slot
};

// A trie of the written forms, turned into a double array: the children of a node
// with base b sit at b + byte + 1 with check b; a node that ends a form holds, at b
// itself, check b and base -(value) - 1. Every node gets a base of its own.
class DoubleArray {
public:
    void Insert(const std::string& key, std::int32_t value) {
        std::size_t node = 0;
        for (unsigned char c : key) {
            auto it = nodes_[node].children.find(c);
            if (it == nodes_[node].children.end()) {
                nodes_.push_back({});
                it = nodes_[node].children.emplace(c, nodes_.size() - 1).first;
            }
            node = it->second;
        }
        nodes_[node].value = value;
    }

    std::vector<Unit> Build() {
        units_.assign(1, Unit{});
        taken_.assign(1, true);  // slot 0 is the root's
        units_[0].base = Place(0);
        return units_;
    }

private:
    struct Node {
        std::map<unsigned char, std::size_t> children;
        std::int32_t value = -1;
    };

    bool Free(std::size_t slot) const { return slot >= taken_.size() || !taken_[slot]; }

    void Take(std::size_t slot) {
        if (slot >= units_.size()) {
            units_.resize(slot + 1);
            taken_.resize(slot + 1, false);
        }
        taken_[slot] = true;
    }

    // Finds a base for node, fills its slots and its children's; returns the base.
    std::int32_t Place(std::size_t node) {
        const Node& n = nodes_[node];
        std::size_t base = nextBase_;
        for (;; ++base) {
            bool fits = n.value < 0 || Free(base);
            for (const auto& [c, child] : n.children) {
                fits = fits && Free(base + c + 1);
            }
            if (fits) {
                break;
            }
        }
        nextBase_ = base + 1;
        if (n.value >= 0) {
            Take(base);
            units_[base] = {-n.value - 1, static_cast<std::uint32_t>(base)};
        }
        for (const auto& [c, child] : n.children) {
            Take(base + c + 1);
            units_[base + c + 1].check = static_cast<std::uint32_t>(base);
        }
        for (const auto& [c, child] : n.children) {
            const std::int32_t childBase = Place(child);
            units_[base + c + 1].base = childBase;
        }
        return static_cast<std::int32_t>(base);
    }

    std::vector<Node> nodes_{Node{}};
    std::vector<Unit> units_;
    std::vector<bool> taken_;
    std::size_t nextBase_ = 1;
};

template <class T>
void Put(std::string& out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

}  // namespace

std::string SysDicBytes(const std::vector<TestWord>& words, const std::string& charset) {
    // Tokens of one written form lie side by side, in the order given.
    std::vector<TestWord> sorted = words;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TestWord& a, const TestWord& b) { return a.surface < b.surface; });
    std::string tokens;
    std::string features;
    DoubleArray array;
    std::uint16_t attributes = 1;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j].surface == sorted[i].surface) {
            ++j;
        }
        array.Insert(sorted[i].surface, static_cast<std::int32_t>((i << 8) | (j - i)));
        i = j;
    }
    for (const TestWord& word : sorted) {
        Put<std::uint16_t>(tokens, word.left);
        Put<std::uint16_t>(tokens, word.right);
        Put<std::uint16_t>(tokens, 0);
        Put<std::int16_t>(tokens, word.cost);
        Put<std::uint32_t>(tokens, static_cast<std::uint32_t>(features.size()));
        Put<std::uint32_t>(tokens, 0);
        features += word.kind + "," + (word.base.empty() ? word.surface : word.base) + "," +
                    word.reading + "," + word.reading;
        features += '\0';
        attributes = std::max<std::uint16_t>(attributes, std::max(word.left, word.right) + 1);
    }
    std::string units;
    for (const Unit& unit : array.Build()) {
        Put(units, unit.base);
        Put(units, unit.check);
    }
    const std::size_t size = kSysDicHeaderBytes + units.size() + tokens.size() + features.size();
    std::string out;
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(size) ^ kSysDicMagic);
    Put<std::uint32_t>(out, kVersion);
    Put<std::uint32_t>(out, 0);  // the dictionary's type: a system dictionary
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(sorted.size()));
    Put<std::uint32_t>(out, attributes);
    Put<std::uint32_t>(out, attributes);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(units.size()));
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(tokens.size()));
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(features.size()));
    Put<std::uint32_t>(out, 0);
    std::string name = charset.substr(0, kCharsetBytes);
    name.resize(kCharsetBytes, '\0');
    out += name;
    return out + units + tokens + features;
}

std::string MatrixBytes(const TestMatrix& matrix) {
    std::string out;
    Put<std::uint16_t>(out, matrix.attributes);
    Put<std::uint16_t>(out, matrix.attributes);
    // The cost of a left attribute after a right one lies at right + size * left.
    for (std::uint16_t left = 0; left < matrix.attributes; ++left) {
        for (std::uint16_t right = 0; right < matrix.attributes; ++right) {
            const auto named = matrix.pairs.find({right, left});
            Put<std::int16_t>(out, named != matrix.pairs.end() ? named->second : matrix.cost);
        }
    }
    return out;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void MakeTestFile(const std::filesystem::path& path, const std::string& bytes,
                  std::uintmax_t hugeBytes) {
    if (bytes == "<folder>") {
        std::filesystem::create_directory(path);
    } else if (bytes == "<fifo>") {
        if (::mkfifo(path.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make the pipe " + path.string());
        }
    } else if (bytes == "<zero>") {
        std::filesystem::create_symlink("/dev/zero", path);
    } else if (bytes == "<huge>") {
        WriteBytes(path, "");
        std::filesystem::resize_file(path, hugeBytes);  // sparse
    } else if (bytes != "<none>") {
        WriteBytes(path, bytes);
    }
}

TestFolder::TestFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("miramo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

TestDictionary::TestDictionary(const std::vector<TestWord>& words, const TestMatrix& matrix) {
    WriteBytes(path() / "sys.dic", SysDicBytes(words));
    WriteBytes(path() / "matrix.bin", MatrixBytes(matrix));
}

}  // namespace miramo::test
