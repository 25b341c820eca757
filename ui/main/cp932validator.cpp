/*
 * Cleans the text in place instead of refusing it, so both paths return Acceptable.
 */
#include "cp932validator.h"

#include "textfile.h"

namespace miramo::ui {

QValidator::State Cp932Validator::validate(QString& input, int& pos) const {
    if (platform::Cp932CanHold(input)) {
        return Acceptable;
    }
    // Filtering each side of the cursor separately makes the front's new length the cursor
    // position.
    const QString before = platform::KeepCp932Only(input.left(pos));
    input = before + platform::KeepCp932Only(input.mid(pos));
    pos = static_cast<int>(before.size());
    return Acceptable;
}

}  // namespace miramo::ui
