#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <optional>

namespace miramo::test {

// Sets an environment variable (or unsets it, given nothing) for its lifetime, then
// puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QString>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray saved_;
};

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and the
// Documents/Desktop folders at a fresh temporary folder for its lifetime.
class TempHome {
public:
    TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // Returns the temporary home folder.
    QString path() const { return dir_.path(); }
    // Returns path() + "/" + relative.
    QString file(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    std::deque<ScopedEnv> vars_;
};

}  // namespace miramo::test
