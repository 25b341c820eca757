/*
 * Checks an edit in two steps: kana are converted and unholdable characters dropped first, then
 * the half prepared from the remainder is measured, so dropped characters don't count towards the
 * limit. The validator reports any notice, then either rejects the edit with input untouched or
 * rewrites text and caret together.
 */
#include "cp932validator.h"

#include "engine.h"
#include "textfile.h"

namespace miramo::ui {

namespace {

// Returns text with ゔ, ゕ and ゖ in katakana and without what code page 932 cannot hold.
QString Holdable(const QString& text) {
    return platform::KeepCp932Only(platform::ToCp932Kana(text));
}

}  // namespace

HalfCheck CheckHalf(const QString& text, const QString& blank) {
    HalfCheck check;
    const QString kana = platform::ToCp932Kana(text);
    check.text = kana;
    if (!platform::Cp932CanHold(kana)) {
        check.notice = QStringLiteral("%1 はもとの半分に使えない文字のため、入れませんでした")
                           .arg(platform::CharDescription(platform::FirstCharOutsideCp932(kana)));
        check.text = platform::KeepCp932Only(kana);
    }
    const std::size_t letters =
        engine::PrepareHalf(check.text.toStdU16String(), blank.toStdU16String()).size();
    if (letters > static_cast<std::size_t>(kMostHalfLetters)) {
        check.refused = true;
        // Overwrites a notice about dropped characters, since a refusal takes nothing at all; 64
        // letters pass, 65 end here.
        check.notice = QStringLiteral("もとの半分は%1文字までです（%2文字は受け付けませんでした）")
                           .arg(kMostHalfLetters)
                           .arg(letters);
        check.text.clear();
    }
    return check;
}

QValidator::State Cp932Validator::validate(QString& input, int& pos) const {
    const HalfCheck check = CheckHalf(input, blank_ ? blank_() : QString());
    if (!check.notice.isEmpty() && refused_) {
        refused_(check.notice);
    }
    if (check.refused) {
        return Invalid;
    }
    if (check.text != input) {
        // Must run before input is replaced, as it filters the old prefix: caret at 5 with two
        // units dropped before it gives 3.
        pos = static_cast<int>(Holdable(input.left(pos)).size());
        input = check.text;
    }
    return Acceptable;
}

}  // namespace miramo::ui
