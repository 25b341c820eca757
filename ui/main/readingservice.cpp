/*
 * Opens the dictionary on a worker thread while the calling thread polls and runs a callback, then
 * keeps either the reader or the failure text. Calls that re-enter through that callback share one
 * future, and whichever finishes first stores the outcome.
 */
#include "readingservice.h"

#include <QFileInfo>
#include <chrono>

#include "errorreason.h"

namespace miramo::ui {

bool ReadingService::Installed() {
    return QFileInfo::exists(QString::fromStdString(reading::DictionaryFolder()) +
                             QStringLiteral("/sys.dic"));
}

QString ReadingService::MissingText() {
    return QStringLiteral("よく読める順には辞書が要ります（パッケージ %1 を入れてください）")
        .arg(QString::fromLatin1(reading::kDictionaryPackage));
}

const reading::Reader* ReadingService::reader(const std::function<void()>& wait) {
    // A failure is final for this object: later calls return null without trying to open again.
    if (reader_ || failed_) {
        return reader_.get();
    }
    if (!opening_.valid()) {
        opening_ = std::async(std::launch::async, [] {
                       Opened opened;
                       opened.reader =
                           reading::Reader::Shared(reading::DictionaryFolder(), opened.error);
                       return opened;
                   }).share();
    }
    // Another handler run while waiting may have waited for the same opening.
    const std::shared_future<Opened> opening = opening_;
    // A result that is ready within the first 5 ms is returned without running wait at all.
    while (opening.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        if (wait) {
            wait();
        }
    }
    if (!reader_ && !failed_) {
        reader_ = opening.get().reader;
        failed_ = !reader_;
        if (failed_) {
            error_ = platform::DictionaryFailure(opening.get().error);
        }
    }
    return reader_.get();
}

}  // namespace miramo::ui
