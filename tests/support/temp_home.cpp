/*
 * Builds a folder tree under a temporary home and points the environment at it, with one ScopedEnv
 * for each row of the table. A ScopedEnv reads the old value before it changes the variable.
 */
#include "temp_home.h"

#include <QDir>
#include <QFile>

namespace miramo::test {

namespace {
struct HomeVar {
    const char* name;
    const char* sub;  // the folder below the temporary home
};
const HomeVar kVars[] = {
    {"HOME", ""},
    {"XDG_CONFIG_HOME", ".config"},
    {"XDG_DATA_HOME", ".local/share"},
    {"XDG_RUNTIME_DIR", "runtime"},
    {"XDG_DOCUMENTS_DIR", "Documents"},
    {"XDG_DESKTOP_DIR", "Desktop"},
    {"XDG_STATE_HOME", ".local/state"},
};
}  // namespace

ScopedEnv::ScopedEnv(const char* name, const std::optional<QString>& value)
    : name_(name), saved_(qgetenv(name)) {
    if (value) {
        qputenv(name, QFile::encodeName(*value));
    } else {
        qunsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    // A null array means the variable was unset, as opposed to set but empty.
    if (saved_.isNull()) {
        qunsetenv(name_);
    } else {
        qputenv(name_, saved_);
    }
}

TempHome::TempHome() {
    for (const HomeVar& var : kVars) {
        const QString p = dir_.filePath(QString::fromLatin1(var.sub));
        QDir().mkpath(p);
        if (qstrcmp(var.name, "XDG_RUNTIME_DIR") == 0) {
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Built in place, since a ScopedEnv cannot be copied. vars_ is declared after dir_, so the
        // variables are restored before the folder is removed.
        vars_.emplace_back(var.name, QDir::cleanPath(p));
    }
}

}  // namespace miramo::test
