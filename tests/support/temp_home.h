#pragma once

#include <QString>
#include <QTemporaryDir>

namespace miramo::test {

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and the
// Documents/Desktop folders at a fresh temporary folder for its lifetime.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // Returns the temporary home folder.
    QString path() const { return dir_.path(); }
    // Returns path() + "/" + relative.
    QString file(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    QByteArray saved_[7];
};

}  // namespace miramo::test
