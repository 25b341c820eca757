#pragma once

// The windows' side of the engine's yield hook: lets pending events run, but at
// most once every 15 ms, so that millions of yields cost next to nothing.

#include <QElapsedTimer>
#include <functional>

namespace miramo::ui {

// Marks that the program is to end now (a signal, or the desktop session ending):
// long work in any window stops at its next yield instead of running to its end,
// so that the end comes within a second.
void RequestEnd();
// Returns whether the program was asked to end.
bool EndRequested();

class UiYield {
public:
    // before runs right before each round of event processing (a list model
    // appends the items collected since the last round there).
    explicit UiYield(std::function<void()> before = {});

    // Processes pending events when 15 ms have passed since the last time.
    void operator()();
    // Runs before() and processes pending events now.
    void now();

    static constexpr qint64 kIntervalMs = 15;

private:
    std::function<void()> before_;
    QElapsedTimer clock_;
    unsigned countdown_ = 0;
};

}  // namespace miramo::ui
