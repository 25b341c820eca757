// The classifier of dictionary words by the names in their feature text.

#include "wordclass.h"

namespace miramo::reading {

namespace {

// Returns the class of an inflecting word's conjugation form.
WordClass FormClass(std::string_view form) {
    const struct {
        std::string_view start;
        WordClass form;
    } forms[] = {
        {"体言接続", kClassBeforeNounForm}, {"未然", kClassIrrealisForm},
        {"連用タ接続", kClassTaForm},       {"連用テ接続", kClassTeForm},
        {"仮定形", kClassConditionalForm},  {"ガル接続", kClassGaruForm},
    };
    for (const auto& [start, bits] : forms) {
        if (form.starts_with(start)) {
            return bits;
        }
    }
    return 0;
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
    if (kind == "名詞") {
        bits |= kClassNoun | (sub == "一般" ? kClassCommonNoun : 0);
    } else if (kind == "接頭詞") {
        bits |= kClassPrefix;
    } else if (kind == "形容詞") {
        bits |= kClassAdjective;
    } else if (kind == "助動詞") {
        bits |= kClassAuxiliary | (base == "う" || base == "よう" ? kClassVolitional : 0) |
                (base == "た" || base == "だ" ? kClassTaEnding : 0);
    } else if (kind == "助詞") {
        bits |=
            kClassParticle | (sub == "終助詞" ? kClassFinalParticle : 0) |
            (sub == "格助詞" ? kClassCaseParticle : 0) |
            (base == "て" || base == "で" || base == "たり" || base == "だり" ? kClassTaEnding : 0);
    } else if (kind == "感動詞") {
        bits |= kClassInterjection;
    } else if (kind == "記号") {
        bits |= kClassSymbol;
    }
    bits |= sub == "固有名詞" ? kClassProperNoun : 0;
    bits |= sub == "数" ? kClassNumeral : 0;
    bits |= features.sub[1] == "助数詞" ? kClassCounter : 0;
    if (features.type != "*") {
        bits |= kClassInflects | (VoicesEnding(features.type) ? kClassVoicedStem : 0);
    }
    // Most words do not inflect: their form is *.
    return features.form == "*" ? bits : bits | FormClass(features.form);
}

}  // namespace miramo::reading
