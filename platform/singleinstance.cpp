#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "paths.h"

namespace miramo::platform {

namespace {

// The request a later start sends: the word, a tab, the activation token, a line break.
constexpr char kRequestWord[] = "activate";
constexpr char kReply[] = "ok\n";
// A request longer than this is not one of ours.
constexpr qint64 kMaxRequestBytes = 4096;
// A client that has not sent its request by then is dropped.
constexpr int kClientTimeoutMs = 5000;
// Pause between two attempts to reach an instance that is still starting.
constexpr int kRetryPauseMs = 50;

// Returns the name's part of the lock file's name: the name itself, or a digest when
// it could not be a file name.
QString NameKey(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    if (!name.isEmpty() && utf8.size() <= 200 && !name.contains(QLatin1Char('/')) &&
        name != QLatin1String(".") && name != QLatin1String("..")) {
        return name;
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex().left(32));
}

// Returns the user's home folder: HOME, or the account's home when HOME names none.
QString HomeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home)) {
        return QDir::cleanPath(home);
    }
    if (const passwd* account = ::getpwuid(::geteuid());
        account != nullptr && account->pw_dir != nullptr) {
        return QDir::cleanPath(QFile::decodeName(account->pw_dir));
    }
    return QDir::homePath();
}

// Returns the folder that holds the sockets of the user's running instances. It is
// found from the home folder alone, not from XDG_RUNTIME_DIR or XDG_CACHE_HOME, so that
// every session of the user (a second login, ssh, sudo -u) finds the same one.
QString ChannelFolder() {
    return QDir(HomeFolder()).filePath(QStringLiteral(".cache/miramo/instance"));
}

// A lock file that names no holder and is older than this was left by a start that
// died while creating it.
constexpr qint64 kUnreadableLockGraceMs = 5000;

// Returns whether a lock file that names no holder was removed. Such a file is left
// when a start dies between creating its lock file and writing it; QLockFile never
// calls it stale. A live holder keeps its file locked, so it is never removed.
bool RemoveUnreadableLock(QLockFile& lock, const QString& path) {
    qint64 pid = 0;
    QString host, app;
    if (lock.getLockInfo(&pid, &host, &app)) {
        return false;
    }
    // The same guard QLockFile takes around removing a stale lock: one remover at a time.
    QLockFile guard(path + QStringLiteral(".rmlock"));
    if (!guard.tryLock(0) || lock.getLockInfo(&pid, &host, &app)) {
        return false;
    }
    const QDateTime modified = QFileInfo(path).lastModified();
    if (!modified.isValid() ||
        qAbs(modified.msecsTo(QDateTime::currentDateTime())) < kUnreadableLockGraceMs) {
        return false;
    }
    return lock.removeStaleLockFile();
}

enum class LockOutcome { Taken, HeldByAnother, CannotLock };

// Returns why what stands at path cannot be a lock file (a folder, a link, a device),
// or an empty text when it is a regular file or nothing.
QString NotALockFileReason(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) {
        return {};
    }
    const QString what = S_ISDIR(st.st_mode)   ? QStringLiteral("フォルダー")
                         : S_ISLNK(st.st_mode) ? QStringLiteral("シンボリックリンク")
                                               : QStringLiteral("通常のファイルではないもの");
    return QStringLiteral("%1 はロックファイルではありません（%2です）").arg(path, what);
}

// Tries to take the lock file at path; sets *taken to the lock when it was taken.
// Something that is no regular file at path is never taken as a running instance.
LockOutcome TakeLock(const QString& path, std::unique_ptr<QLockFile>* taken, QString* problem) {
    const QString notALock = NotALockFileReason(path);
    if (!notALock.isEmpty()) {
        *problem = notALock;
        return LockOutcome::CannotLock;
    }
    auto lock = std::make_unique<QLockFile>(path);
    // Only a dead holder's lock is stale, however old: a lock file can be hours old
    // while its instance runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0) || (lock->error() == QLockFile::LockFailedError &&
                             RemoveUnreadableLock(*lock, path) && lock->tryLock(0))) {
        *taken = std::move(lock);
        return LockOutcome::Taken;
    }
    return lock->error() == QLockFile::LockFailedError ? LockOutcome::HeldByAnother
                                                       : LockOutcome::CannotLock;
}

// Returns the activation token handed to this process, reduced to printable ASCII.
QByteArray ActivationToken() {
    QByteArray token;
    for (const char c : qgetenv("XDG_ACTIVATION_TOKEN")) {
        if (c > ' ' && c < 0x7f) {
            token += c;
        }
    }
    return token.left(kMaxRequestBytes / 2);
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : SingleInstance(name, SettingsFilePath(), parent) {}

SingleInstance::SingleInstance(const QString& name, const QString& settingsFile, QObject* parent)
    : QObject(parent), name_(name), channelFolder_(ChannelFolder()) {
    // The settings folder is made when needed; the lock needs it at once. Its path is
    // taken with links resolved, so that every way to one settings file finds one lock.
    QString folder = QFileInfo(settingsFile).absolutePath();
    QDir().mkpath(folder);
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty()) {
        folder = canonical;
    }
    lockPath_ = QDir(folder).filePath(NameKey(name_) + QStringLiteral(".lock"));
    // The socket's name stands for the lock: two portable installations, two sockets.
    socketName_ =
        QCryptographicHash::hash(lockPath_.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
}

SingleInstance::~SingleInstance() {
    notifier_.reset();
    if (listener_.isValid()) {
        // Only the lock's holder listens on this name, and the lock is still held.
        RemoveIn(folder_.get(), socketName_);
        listener_ = FileDescriptor();
    }
    folder_ = FileDescriptor();
    // The lock file goes with the lock.
    lock_.reset();
}

QString SingleInstance::lockFilePath() const {
    return lockPath_;
}

QString SingleInstance::socketPath() const {
    return QDir(channelFolder_).filePath(QString::fromLatin1(socketName_));
}

bool SingleInstance::isAlreadyRunning() {
    if (lock_ && lock_->isLocked()) {
        return false;
    }
    LockOutcome outcome = TakeLock(lockPath_, &lock_, &problem_);
    if (outcome == LockOutcome::CannotLock) {
        // No lock file can be made beside the settings file (a read-only folder): the
        // lock goes into the private folder, under the socket's name, where only this
        // user can make it.
        FolderState state = FolderState::Missing;
        if (OpenPrivateFolder(channelFolder_, true, &state).isValid()) {
            qWarning("Cannot create the lock file \"%s\"; locking in \"%s\" instead",
                     qUtf8Printable(lockPath_), qUtf8Printable(channelFolder_));
            lockPath_ = QDir(channelFolder_)
                            .filePath(QString::fromLatin1(socketName_) + QStringLiteral(".lock"));
            QString ignored;
            outcome = TakeLock(lockPath_, &lock_, &ignored);
        }
    }
    switch (outcome) {
        case LockOutcome::HeldByAnother:
            return true;
        case LockOutcome::CannotLock:
            // Like any other failure of the system, this counts as no instance running.
            qWarning("Cannot create the lock file \"%s\"; another start will not be refused",
                     qUtf8Printable(lockPath_));
            return false;
        case LockOutcome::Taken:
            break;
    }
    if (!listen()) {
        qWarning(
            "Cannot listen for later starts on \"%s\"; they cannot bring this window "
            "forward",
            qUtf8Printable(socketPath()));
    }
    return false;
}

bool SingleInstance::listen() {
    FolderState state = FolderState::Missing;
    folder_ = OpenPrivateFolder(channelFolder_, true, &state);
    if (!folder_.isValid()) {
        qWarning("The folder \"%s\" is %s; it is not used", qUtf8Printable(channelFolder_),
                 FolderStateText(state));
        return false;
    }
    // The lock is held: a socket left at this name by a killed holder is replaced.
    listener_ = ListenIn(folder_.get(), socketName_);
    if (!listener_.isValid()) {
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(listener_.get(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    for (;;) {
        FileDescriptor client(
            ::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!client.isValid()) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        // Only the user can enter the folder; another user (root may enter anything)
        // is still turned away here.
        if (PeerUserId(client.get()) != ThisUserId()) {
            continue;
        }
        auto* socket = new QLocalSocket(this);
        const int fd = client.release();
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serveRequest(socket); });
        QTimer::singleShot(kClientTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // The request may have arrived with the connection.
        if (socket->bytesAvailable() > 0) {
            serveRequest(socket);
        }
    }
}

void SingleInstance::serveRequest(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestBytes) {
            socket->abort();
        }
        return;
    }
    const QByteArray line = socket->readLine(kMaxRequestBytes).trimmed();
    const qsizetype tab = line.indexOf('\t');
    const QByteArray word = tab < 0 ? line : line.left(tab);
    if (word != kRequestWord) {
        socket->abort();
        return;
    }
    const QString token = tab < 0 ? QString() : QString::fromUtf8(line.mid(tab + 1));
    socket->write(kReply);
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT activationRequested(token);
}

bool SingleInstance::activatePrevious(int timeoutMs) {
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));
    const QByteArray request = QByteArray(kRequestWord) + '\t' + ActivationToken() + '\n';
    const auto remaining = [&deadline] { return qMax(1, int(deadline.remainingTime())); };
    for (;;) {
        FolderState state = FolderState::Missing;
        const FileDescriptor folder = OpenPrivateFolder(channelFolder_, false, &state);
        if (state != FolderState::Private && state != FolderState::Missing) {
            // Whatever listens in a folder that is not the user's own is not asked.
            qWarning("The folder \"%s\" is %s; the running instance is not asked",
                     qUtf8Printable(channelFolder_), FolderStateText(state));
            return false;
        }
        FileDescriptor connection =
            folder.isValid() ? ConnectIn(folder.get(), socketName_) : FileDescriptor();
        if (connection.isValid()) {
            // Nothing, the token least of all, goes to a listener of another user.
            if (PeerUserId(connection.get()) != ThisUserId()) {
                qWarning("\"%s\" is held by another user; the running instance is not asked",
                         qUtf8Printable(socketPath()));
                return false;
            }
            QLocalSocket socket;
            const int fd = connection.release();
            if (!socket.setSocketDescriptor(fd)) {
                ::close(fd);
                return false;
            }
            socket.write(request);
            if (!socket.waitForBytesWritten(remaining())) {
                return false;
            }
            while (!socket.canReadLine() && !deadline.hasExpired() &&
                   socket.waitForReadyRead(remaining())) {
            }
            return socket.canReadLine() && socket.readLine() == kReply;
        }
        // The running instance holds the lock but may not listen yet: it is still
        // starting. Try again until the time is up, then give up quietly.
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(qMin<qint64>(kRetryPauseMs, deadline.remainingTime()));
        if (deadline.hasExpired()) {
            return false;
        }
    }
}

}  // namespace miramo::platform
