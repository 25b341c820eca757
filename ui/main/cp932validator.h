#pragma once

// Keeps an input box to the characters that code page 932 can hold: typed or
// pasted text loses the others and keeps the rest.

#include <QValidator>

namespace miramo::ui {

class Cp932Validator : public QValidator {
public:
    explicit Cp932Validator(QObject* parent = nullptr) : QValidator(parent) {}

    // Returns Acceptable after removing from input every character that code page
    // 932 cannot hold (pos moves left by those removed before it).
    State validate(QString& input, int& pos) const override;
};

}  // namespace miramo::ui
