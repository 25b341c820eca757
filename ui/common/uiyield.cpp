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
