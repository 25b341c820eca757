#pragma once

// The MeCab analyser that a Reader starts for texts with kanji.

#include <mecab.h>

#include "reading.h"

namespace miramo::reading {

struct Reader::Analyser {
    mecab_t* mecab = nullptr;
    ~Analyser() {
        if (mecab != nullptr) {
            mecab_destroy(mecab);
        }
    }
};

}  // namespace miramo::reading
