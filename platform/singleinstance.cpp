#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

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

// Returns the name's part of file and socket names: the name itself, or a digest
// when it is too long for a socket name.
QString NameKey(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    if (!name.isEmpty() && utf8.size() <= 64 && !name.contains(QLatin1Char('/'))) {
        return name;
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex().left(32));
}

// Returns the user's runtime folder, or the temporary folder when there is none.
QString RuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        return QDir::cleanPath(runtime);
    }
    return QDir::tempPath();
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

// Returns whether the process at the other end of socket runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name) {
    const QString base = NameKey(name_) + QLatin1Char('-') + QString::number(getuid());
    lockPath_ = QDir(RuntimeFolder()).filePath(base + QStringLiteral(".lock"));
    serverName_ = base + QStringLiteral(".instance");
}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close();
    }
    // The lock file goes with the lock.
    lock_.reset();
}

QString SingleInstance::lockFilePath() const {
    return lockPath_;
}

QString SingleInstance::serverName() const {
    return serverName_;
}

bool SingleInstance::isAlreadyRunning() {
    if (lock_ && lock_->isLocked()) {
        return false;
    }
    auto lock = std::make_unique<QLockFile>(lockPath_);
    // Only a dead holder's lock is stale, however old: a lock file can be hours old
    // while its instance runs.
    lock->setStaleLockTime(0);
    bool inUse = false;
    if (lock->tryLock(0) || (lock->error() == QLockFile::LockFailedError &&
                             RemoveUnreadableLock(*lock, lockPath_) && lock->tryLock(0))) {
        lock_ = std::move(lock);
        if (!listen(&inUse)) {
            qWarning(
                "Cannot listen for later starts on \"%s\"; they cannot bring this window "
                "forward",
                qUtf8Printable(serverName_));
        }
        return false;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        return true;
    }
    // No lock file can be made here: the socket name alone decides, since only one
    // process can listen on it.
    qWarning("Cannot create the lock file \"%s\"", qUtf8Printable(lockPath_));
    return !listen(&inUse) && inUse;
}

bool SingleInstance::listen(bool* inUse) {
    auto server = std::make_unique<QLocalServer>();
    // A name in the abstract namespace leaves nothing behind after a crash.
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server->listen(serverName_)) {
        *inUse = server->serverError() == QAbstractSocket::AddressInUseError;
        return false;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    server_ = std::move(server);
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // The abstract namespace is shared by every user of the machine.
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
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
        QLocalSocket socket;
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(remaining())) {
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
