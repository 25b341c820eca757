#include "file_fixture.h"

#include <QDir>
#include <QFile>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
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

FileFolder::FileFolder() {
    dir_.setAutoRemove(true);
}

QString FileFolder::path(const QString& name) const {
    return dir_.filePath(name);
}

QString FileFolder::put(const QString& name, const QByteArray& bytes) const {
    const QString target = path(name);
    QFile file(target);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
    return target;
}

std::optional<QByteArray> FileFolder::bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

QStringList FileFolder::names() const {
    QStringList names =
        QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

std::optional<Outcome> RunWithoutRootRights(const std::function<Outcome()>& action,
                                            QString* skipReason) {
    if (::geteuid() != 0) {
        return action();
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        *skipReason = QStringLiteral("no pipe to a child process");
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        *skipReason = QStringLiteral("cannot start a child process");
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
            ::geteuid() == 0) {
            WriteFd(fds[1], "!");
            ::_exit(2);
        }
        const Outcome outcome = action();
        WriteFd(fds[1], QByteArray(outcome.ok ? "1" : "0") + outcome.error.toUtf8());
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
    if (reply.startsWith('!') || reply.isEmpty()) {
        *skipReason = QStringLiteral("running as root and cannot drop to the user nobody");
        return std::nullopt;
    }
    return Outcome{reply.at(0) == '1', QString::fromUtf8(reply.mid(1))};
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
