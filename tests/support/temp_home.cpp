#include "temp_home.h"

#include <QDir>

namespace miramo::test {

namespace {
constexpr int kCount = 7;
const char* const kVars[kCount] = {"HOME",
                                   "XDG_CONFIG_HOME",
                                   "XDG_DATA_HOME",
                                   "XDG_RUNTIME_DIR",
                                   "XDG_DOCUMENTS_DIR",
                                   "XDG_DESKTOP_DIR",
                                   "XDG_STATE_HOME"};
const char* const kSub[kCount] = {"",          ".config", ".local/share", "runtime",
                                  "Documents", "Desktop", ".local/state"};
}  // namespace

TempHome::TempHome() {
    for (int i = 0; i < kCount; ++i) {
        saved_[i] = qgetenv(kVars[i]);
        const QString p = dir_.filePath(QString::fromLatin1(kSub[i]));
        QDir().mkpath(p);
        if (i == 3) {
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv(kVars[i], QDir::cleanPath(p).toLocal8Bit());
    }
}

TempHome::~TempHome() {
    for (int i = 0; i < kCount; ++i) {
        if (saved_[i].isNull()) {
            qunsetenv(kVars[i]);
        } else {
            qputenv(kVars[i], saved_[i]);
        }
    }
}

}  // namespace miramo::test
