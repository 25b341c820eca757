#include "readingservice.h"

#include <QFileInfo>
#include <chrono>
#include <thread>

#include "errorreason.h"
#include "uiyield.h"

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
    if (reader_ || failed_) {
        return reader_.get();
    }
    if (!opening_.valid()) {
        // A thread of its own, let go: the window's end, or the program's, never waits
        // for it. It touches nothing but the reader's shared state, which lives as long
        // as the process (and every file it opens is refused rather than waited on).
        std::promise<Opened> promise;
        opening_ = promise.get_future().share();
        std::thread([promise = std::move(promise)]() mutable {
            Opened opened;
            opened.reader = reading::Reader::Shared(reading::DictionaryFolder(), opened.error);
            promise.set_value(std::move(opened));
        }).detach();
    }
    // Another handler run while waiting may have waited for the same opening.
    const std::shared_future<Opened> opening = opening_;
    while (opening.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        if (EndRequested()) {
            return nullptr;  // the program ends now: nothing waits for the dictionary
        }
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
