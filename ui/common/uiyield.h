#pragma once

// The windows' side of the engine's yield hook: lets pending events run, but at
// most once every 15 ms, so that millions of yields cost next to nothing.

#include <QElapsedTimer>
#include <cstddef>
#include <functional>

#include "processmemory.h"

namespace miramo::ui {

// Marks that the program is to end now (a signal, or the desktop session ending):
// long work in any window stops at its next yield instead of running to its end,
// so that the end comes within a second.
void RequestEnd();
// Returns whether the program was asked to end.
bool EndRequested();

// A bound on one piece of work that the window may give up for a cheaper way: the
// time since it began and the process's resident memory. Asking is cheap (the
// memory is read at most once a millisecond); once the bound is passed,
// exceeded() stays true.
class WorkBudget {
public:
    // Starts the clock, after memory the process freed but kept went back to the system.
    WorkBudget(qint64 milliseconds, std::size_t mostResidentBytes);

    // Returns whether the work took longer, or the process more memory, than allowed.
    bool exceeded();

private:
    qint64 milliseconds_;
    std::size_t mostResident_;
    QElapsedTimer clock_;
    qint64 lastMemoryRead_ = -1;  // the millisecond of the last look at the memory
    bool exceeded_ = false;
};

using platform::ResidentBytes;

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
