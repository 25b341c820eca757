// The classifier of dictionary words by the names in their feature text.

#include "wordclass.h"

#include <cstring>

namespace miramo::reading {

namespace {

// Returns whether text is word (or begins with it): a comparison of a length known at
// compile time, which the compiler makes a few loads instead of a call.
template <std::size_t N>
bool Is(std::string_view text, const char (&word)[N]) {
    return text.size() == N - 1 && std::memcmp(text.data(), word, N - 1) == 0;
}

template <std::size_t N>
bool StartsWith(std::string_view text, const char (&word)[N]) {
    return text.size() >= N - 1 && std::memcmp(text.data(), word, N - 1) == 0;
}

// Returns the class of an inflecting word's conjugation form.
WordClass FormClass(std::string_view form) {
    if (StartsWith(form, "体言接続")) {
        return kClassBeforeNounForm;
    }
    if (StartsWith(form, "未然")) {
        return kClassIrrealisForm;
    }
    if (StartsWith(form, "連用タ接続")) {
        return kClassTaForm;
    }
    if (StartsWith(form, "連用テ接続")) {
        return kClassTeForm;
    }
    if (StartsWith(form, "仮定形")) {
        return kClassConditionalForm;
    }
    if (Is(form, "基本形")) {
        return kClassPlainForm;
    }
    if (Is(form, "連用形")) {
        return kClassContinuativeForm;
    }
    if (StartsWith(form, "仮定縮約") || StartsWith(form, "文語")) {
        return kClassOldForm;
    }
    return StartsWith(form, "ガル接続") ? kClassGaruForm : 0;
}

bool VoicesEnding(std::string_view type) {
    for (const std::string_view row : {"ガ行", "ナ行", "バ行", "マ行"}) {
        if (type.find(row) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

WordClass ClassifyWord(const WordFeatures& features) {
    const std::string_view kind = features.kind;
    const std::string_view sub = features.sub[0];
    const std::string_view base = features.base;
    WordClass bits = 0;
    // The kinds by how many words they have: nouns first, then verbs (no class of their
    // own). Names, numbers and counters are nouns.
    if (Is(kind, "名詞")) {
        bits |= kClassNoun;
        if (Is(sub, "一般")) {
            bits |= kClassCommonNoun;
        } else if (Is(sub, "固有名詞")) {
            bits |= kClassProperNoun | (Is(features.sub[1], "人名") ? kClassPersonName : 0);
        } else if (Is(sub, "数")) {
            bits |= kClassNumeral;
        }
        bits |= Is(features.sub[1], "助数詞") ? kClassCounter : 0;
    } else if (Is(kind, "動詞")) {
        bits |= kClassVerb;
    } else if (Is(kind, "形容詞")) {
        bits |= kClassAdjective;
    } else if (Is(kind, "助詞")) {
        bits |= kClassParticle | (Is(sub, "終助詞") ? kClassFinalParticle : 0) |
                (Is(sub, "格助詞") ? kClassCaseParticle : 0) |
                (Is(base, "て") || Is(base, "で") || Is(base, "たり") || Is(base, "だり")
                     ? kClassTaEnding
                     : 0);
    } else if (Is(kind, "助動詞")) {
        bits |= kClassAuxiliary | (Is(base, "う") || Is(base, "よう") ? kClassVolitional : 0) |
                (Is(base, "た") || Is(base, "だ") ? kClassTaEnding : 0);
    } else if (Is(kind, "接頭詞")) {
        bits |= kClassPrefix;
    } else if (Is(kind, "感動詞")) {
        bits |= kClassInterjection;
    } else if (Is(kind, "記号")) {
        bits |= kClassSymbol;
    }
    bits |= !Is(features.type, "*") ? kClassInflects : 0;
    // Most words do not inflect: their form is *.
    if (!Is(features.form, "*")) {
        bits |= FormClass(features.form);
        if ((bits & kClassTaForm) != 0 && VoicesEnding(features.type)) {
            bits |= kClassVoicedStem;
        }
        bits |= StartsWith(features.type, "カ変") ? kClassKuruForm : 0;
        // (A word of the old written language in any form: まじ, べし.)
        bits |= StartsWith(features.type, "文語") ? kClassOldForm : 0;
        if (Is(kind, "動詞") && Is(features.form, "連用形") && StartsWith(features.type, "五段") &&
            features.type.find("サ行") == std::string_view::npos) {
            bits |= kClassPlainStem;
        }
    }
    return bits;
}

}  // namespace miramo::reading
