#pragma once

// Small helpers for tests that read and write real files in a temporary folder.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace miramo::test {

// Returns the bytes of the file at path, or nothing when it cannot be read.
std::optional<QByteArray> ReadBytes(const QString& path);
// Writes bytes to path as they are, making its folder first (a test failure when it cannot).
void WriteFile(const QString& path, const QByteArray& bytes);
// Returns whether the permission bits of path could be set to mode.
bool Chmod(const QString& path, mode_t mode);

// A fresh temporary folder with helpers to lay out and inspect raw files.
class FileFolder {
public:
    FileFolder();

    // Returns the absolute path of name inside the folder.
    QString path(const QString& name) const;
    // Returns the folder's own path.
    QString root() const { return dir_.path(); }
    // Writes bytes to name (no conversion) and returns its path.
    QString put(const QString& name, const QByteArray& bytes) const;
    // Returns the names in the folder, sorted (to see that no temporary file was left).
    QStringList names() const;

private:
    QTemporaryDir dir_;
};

// What an action that succeeds or fails with a text reported.
struct Outcome {
    bool ok = false;
    QString error;
};

// Returns whether this process has root's rights (writes that ignore permission bits).
bool RunsAsRoot();

// Runs action without the rights of root, whose writes ignore permission bits: as the
// user "nobody" in a child process when this test runs as root, directly otherwise.
// Returns nothing (and sets skipReason) when rights cannot be dropped; a child that
// crashed gives a failed outcome that says so. Not for code that paints widgets: Qt
// paints with a thread pool whose threads a forked child does not have, and hangs.
std::optional<Outcome> RunWithoutRootRights(const std::function<Outcome()>& action,
                                            QString* skipReason);

// Makes "nobody" the user and group of this whole process while it lives (root stays
// only as the saved user), when it runs as root, so that permission bits hold for
// widget code too; does nothing otherwise. Every folder on the way to the files involved must let
// "nobody" in. Root's rights come back at the end (the process stops if they cannot).
class EffectiveNobody {
public:
    EffectiveNobody();
    ~EffectiveNobody();
    EffectiveNobody(const EffectiveNobody&) = delete;
    EffectiveNobody& operator=(const EffectiveNobody&) = delete;

    // Returns whether permission bits now hold (rights dropped, or never root).
    bool ok() const { return problem_.isEmpty(); }
    // Returns why root's rights could not be dropped.
    QString problem() const { return problem_; }

private:
    bool dropped_ = false;
    QString problem_;
    std::vector<unsigned> groups_;  // root's supplementary groups, to give back
    unsigned gid_ = 0;
};

// Limits the size of files this process may write while it lives (SIGXFSZ ignored,
// so that a write over the limit fails with EFBIG instead of ending the process).
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Returns whether the limit could be set.
    bool active() const { return active_; }

private:
    bool active_ = false;
    unsigned long long oldSoft_ = 0;
    unsigned long long oldHard_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace miramo::test
