#include "file_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace miramo::test {

namespace {

constexpr uid_t kNobody = 65534;

// Writes all of bytes to fd; returns false on an error.
bool WriteFd(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

std::optional<QByteArray> ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size()) << qPrintable(path);
}

bool Chmod(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

FileFolder::FileFolder() {
    dir_.setAutoRemove(true);
}

QString FileFolder::path(const QString& name) const {
    return dir_.filePath(name);
}

QString FileFolder::put(const QString& name, const QByteArray& bytes) const {
    const QString target = path(name);
    WriteFile(target, bytes);
    return target;
}

QStringList FileFolder::names() const {
    QStringList names =
        QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

bool RunsAsRoot() {
    return ::geteuid() == 0;
}

namespace {

// What running an action in a child process without root's rights gave.
struct UnprivilegedRun {
    enum class Status {
        Ran,               // output holds what the action returned
        CannotDropRights,  // root, and the user "nobody" could not be taken on: skip
        ChildFailed,       // the child process crashed or ended early: a failure
    };
    Status status = Status::CannotDropRights;
    QByteArray output;
    QString problem;  // why it did not run, or how the child ended
};

UnprivilegedRun RunUnprivileged(const std::function<QByteArray()>& action) {
    UnprivilegedRun run;
    if (!RunsAsRoot()) {
        run.status = UnprivilegedRun::Status::Ran;
        run.output = action();
        return run;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        run.problem = QStringLiteral("no pipe to a child process");
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        run.problem = QStringLiteral("cannot start a child process");
        return run;
    }
    if (child == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
            ::geteuid() == 0) {
            WriteFd(fds[1], "!");
            ::_exit(2);
        }
        // '+' tells a finished action from a child that died before it could answer.
        WriteFd(fds[1], QByteArray("+") + action());
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray reply;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        reply.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (reply.startsWith('!')) {
        run.problem = QStringLiteral("running as root and cannot drop to the user nobody");
        return run;
    }
    if (!reply.startsWith('+') || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.status = UnprivilegedRun::Status::ChildFailed;
        run.problem =
            WIFSIGNALED(status)
                ? QStringLiteral("the child process was ended by signal %1").arg(WTERMSIG(status))
                : QStringLiteral(
                      "the child process ended with status %1 before "
                      "its action answered")
                      .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return run;
    }
    run.status = UnprivilegedRun::Status::Ran;
    run.output = reply.mid(1);
    return run;
}

}  // namespace

std::optional<Outcome> RunWithoutRootRights(const std::function<Outcome()>& action,
                                            QString* skipReason) {
    const UnprivilegedRun run = RunUnprivileged([&] {
        const Outcome outcome = action();
        return QByteArray(outcome.ok ? "1" : "0") + outcome.error.toUtf8();
    });
    switch (run.status) {
        case UnprivilegedRun::Status::Ran:
            return Outcome{run.output.startsWith('1'), QString::fromUtf8(run.output.mid(1))};
        case UnprivilegedRun::Status::ChildFailed:
            return Outcome{false, run.problem};
        case UnprivilegedRun::Status::CannotDropRights:
            break;
    }
    *skipReason = run.problem;
    return std::nullopt;
}

EffectiveNobody::EffectiveNobody() {
    if (!RunsAsRoot()) {
        return;
    }
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(count > 0 ? count : 0));
    if (count < 0 || ::getgroups(count, groups.data()) != count) {
        problem_ = QStringLiteral("cannot read root's groups");
        return;
    }
    groups_.assign(groups.begin(), groups.end());
    gid_ = ::getegid();
    // The real ids change too, because access(), which Qt asks whether a file may be
    // written, answers for the real user. Root stays the saved user, which lets the
    // rights come back. Groups go first: only root may change them. Every thread of
    // the process changes along.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, gid_) != 0 ||
        ::setresuid(kNobody, kNobody, 0) != 0) {
        problem_ = QStringLiteral("running as root and cannot take on the user nobody");
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(gid_, gid_, gid_) != 0 ||
            ::setgroups(groups.size(), groups.data()) != 0) {
            ::abort();  // neither nobody nor root: nothing after this could be trusted
        }
        return;
    }
    dropped_ = true;
}

EffectiveNobody::~EffectiveNobody() {
    if (!dropped_) {
        return;
    }
    const std::vector<gid_t> groups(groups_.begin(), groups_.end());
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(gid_, gid_, gid_) != 0 ||
        ::setgroups(groups.size(), groups.data()) != 0) {
        ::abort();  // root's rights did not come back: the rest of the run would mislead
    }
}

FileSizeLimit::FileSizeLimit(qint64 bytes) {
    struct rlimit old {};
    if (::getrlimit(RLIMIT_FSIZE, &old) != 0) {
        return;
    }
    oldSoft_ = old.rlim_cur;
    oldHard_ = old.rlim_max;
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    limited.rlim_cur = rlim_t(bytes);
    active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (active_) {
        struct rlimit old {};
        old.rlim_cur = rlim_t(oldSoft_);
        old.rlim_max = rlim_t(oldHard_);
        ::setrlimit(RLIMIT_FSIZE, &old);
    }
    ::signal(SIGXFSZ, oldHandler_ == SIG_ERR ? SIG_DFL : oldHandler_);
}

}  // namespace miramo::test
