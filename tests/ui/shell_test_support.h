#pragma once

// Records the addresses that the desktop commands would open, instead of opening them.

#include <QList>
#include <QString>
#include <QUrl>

#include "shellcommands.h"

namespace miramo::test {

class RecordingOpener {
public:
    RecordingOpener() {
        ui::SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return failWith;
        });
    }
    ~RecordingOpener() { ui::SetUrlOpener({}); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    QList<QUrl> opened;  // every address asked for, in order
    QString failWith;    // the reason every opening fails with; empty: it succeeds
};

}  // namespace miramo::test
