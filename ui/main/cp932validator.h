#pragma once

// What the half-phrase box takes: text that code page 932 can hold, whose half (the
// text as the candidates are made from it) has at most kMostHalfLetters letters. The kana that an
// input method commits but code page 932 lacks in hiragana (ゔ, ゕ, ゖ) come in as their katakana
// (ヴ, ヵ, ヶ); any other character it cannot hold is left out, and a text that would grow too long
// is refused whole, each time with a reason for the user: nothing is lost in silence.

#include <QString>
#include <QValidator>
#include <functional>

namespace miramo::ui {

// The longest half the main window takes. Its four candidates have at most twice as
// many letters; every list the window makes from them (variants, fillings, ranked
// lists) ends within 20 s and 500 MB on the machines the program is made for.
inline constexpr int kMostHalfLetters = 64;

// The outcome of a check of a text offered for the half-phrase box.
struct HalfCheck {
    QString text;          // what the box may hold of it
    QString notice;        // what was left out and why, in Japanese; empty when all was taken
    bool refused = false;  // nothing was taken: the text is too long
};

// Returns what the box may hold of text: text with ゔ, ゕ and ゖ in katakana and
// without the characters code page 932 cannot hold (the notice names the first of
// them), or a refusal when its half, trimmed and with each full-width space put as
// blank, would still be longer than kMostHalfLetters.
HalfCheck CheckHalf(const QString& text, const QString& blank);

class Cp932Validator : public QValidator {
public:
    // blank gives the blank letter in use; refused receives the reason each time an
    // edit is refused or cut.
    Cp932Validator(QObject* parent, std::function<QString()> blank,
                   std::function<void(const QString&)> refused)
        : QValidator(parent), blank_(std::move(blank)), refused_(std::move(refused)) {}

    // Returns Acceptable with input as CheckHalf leaves it (pos moves left by the
    // characters left out before it), or Invalid (the box keeps its text); refused
    // hears why whenever something was not taken.
    State validate(QString& input, int& pos) const override;

private:
    std::function<QString()> blank_;
    std::function<void(const QString&)> refused_;
};

}  // namespace miramo::ui
