#pragma once

// One step of the odometer over the voicing cycles, done in place: the last
// position is the least significant digit, and each position advanced moves its
// letter to its successor. A position whose letter does not rise (it wrapped back
// to its base, or it has no successor) carries to the position on its left; the
// first position whose letter rises ends the step. This is exactly the
// copy-and-compare step: the copy differs from the original only from the
// advanced position on, and the positions right of it were lowered or kept.

#include <cstddef>

#include "engine.h"
#include "letter_index.h"

namespace miramo::engine::detail {

// Advances text by one state, calling advanced() right after each position that
// moves. advanced() returns false to end the step at once; the step then returns
// false, with text holding the positions advanced so far.
template <class Advanced>
inline bool StepOdometer(Text& text, Advanced&& advanced) {
    for (std::size_t p = text.size(); p-- > 0;) {
        const char16_t before = text[p];
        const char16_t after = kSuccessor(before);
        text[p] = after;
        if (!advanced()) {
            return false;
        }
        if (after > before) {
            return true;
        }
    }
    return true;
}

}  // namespace miramo::engine::detail
