#pragma once

// The reader of the installed dictionary, opened once for all tests; a test that
// needs it is skipped when the dictionary is not installed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reading.h"
#include "utf8.h"

namespace miramo::reading::test {

// Returns the reader of the dictionary folder, or null when it is not installed.
inline const Reader* SharedReader() {
    static const std::unique_ptr<Reader> reader = [] {
        DictionaryError error;
        return Reader::Open(DictionaryFolder(), error);
    }();
    return reader.get();
}

inline std::string Utf8(std::u16string_view text) {
    return engine::EncodeUtf8(text);
}

}  // namespace miramo::reading::test

// Skips the current test when the dictionary is missing; else binds reader.
#define MIRAMO_NEED_DICTIONARY(reader)                                                 \
    const ::miramo::reading::Reader* reader = ::miramo::reading::test::SharedReader(); \
    if ((reader) == nullptr) {                                                         \
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";  \
    }
