#include "uiyield.h"

#include <QCoreApplication>
#include <atomic>

namespace miramo::ui {

namespace {
// Yields come in bursts of millions; reading the clock on every one of them
// would cost more than the work between them, so it is read every few calls.
constexpr unsigned kCallsPerClockRead = 64;

std::atomic<bool> gEndRequested{false};
}  // namespace

void RequestEnd() {
    gEndRequested.store(true);
}

bool EndRequested() {
    return gEndRequested.load();
}

WorkBudget::WorkBudget(qint64 milliseconds, std::size_t mostResidentBytes)
    : milliseconds_(milliseconds), mostResident_(mostResidentBytes) {
    // Memory that earlier work freed but the process kept goes back to the system
    // first, so that it does not count against this work.
    platform::ReturnFreedMemory();
    clock_.start();
}

bool WorkBudget::exceeded() {
    if (exceeded_) {
        return true;
    }
    // The clock costs next to nothing; the memory, a read of a small file, is looked
    // at once a millisecond, often enough for how fast the work can take it.
    const qint64 now = clock_.elapsed();
    if (now > milliseconds_) {
        exceeded_ = true;
    } else if (now != lastMemoryRead_) {
        lastMemoryRead_ = now;
        exceeded_ = ResidentBytes() > mostResident_;
    }
    return exceeded_;
}

UiYield::UiYield(std::function<void()> before) : before_(std::move(before)) {
    clock_.start();
}

void UiYield::operator()() {
    if (countdown_ > 0) {
        --countdown_;
        return;
    }
    countdown_ = kCallsPerClockRead;
    if (clock_.elapsed() >= kIntervalMs) {
        now();
    }
}

void UiYield::now() {
    if (before_) {
        before_();
    }
    QCoreApplication::processEvents();
    clock_.restart();
}

}  // namespace miramo::ui
