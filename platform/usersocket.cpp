#include "usersocket.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace miramo::platform {

namespace {

// Returns the socket address of name inside the folder open as descriptor folder:
// the path through /proc/self/fd resolves to that very folder, whatever its path.
// Returns false when the name does not fit.
bool AddressIn(int folder, const QByteArray& name, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (name.isEmpty() || name.contains('/') || name.contains('\0')) {
        errno = EINVAL;
        return false;
    }
    const int length = std::snprintf(address->sun_path, sizeof address->sun_path,
                                     "/proc/self/fd/%d/%s", folder, name.constData());
    if (length < 0 || size_t(length) >= sizeof address->sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

// Returns whether the folder at path exists or was made (mode 0700), its missing
// parents made first the same way.
bool MakeFolder(const QByteArray& path) {
    if (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST) {
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0 || !MakeFolder(path.left(slash))) {
        return false;
    }
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

// Returns a new Unix stream socket, non-blocking and closed on exec.
FileDescriptor NewSocket() {
    return FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.release();
    }
    return *this;
}

int FileDescriptor::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

const char* FolderStateText(FolderState state) {
    switch (state) {
        case FolderState::Private:
            return "private";
        case FolderState::Missing:
            return "missing";
        case FolderState::NotAFolder:
            return "not a folder";
        case FolderState::WrongOwner:
            return "owned by another user";
        case FolderState::OpenToOthers:
            return "open to other users";
        case FolderState::Unreachable:
            return "cannot be reached";
    }
    return "unknown";
}

namespace {

// Opens the folder at path when it is this user's and no access in refused is open to
// group or others.
FileDescriptor OpenCheckedFolder(const QString& path, bool create, mode_t refused,
                                 FolderState* state) {
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    if (create && !MakeFolder(native)) {
        *state = errno == ENOTDIR ? FolderState::NotAFolder : FolderState::Unreachable;
        return {};
    }
    // O_NOFOLLOW: a link put in the folder's place is not followed to wherever it leads.
    FileDescriptor folder(
        ::open(native.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isValid()) {
        *state = errno == ENOENT    ? FolderState::Missing
                 : errno == ENOTDIR ? FolderState::NotAFolder
                 : errno == ELOOP   ? FolderState::NotAFolder
                                    : FolderState::Unreachable;
        return {};
    }
    // The checks look at the folder now open, not at whatever the path names later.
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0) {
        *state = FolderState::Unreachable;
        return {};
    }
    if (!S_ISDIR(info.st_mode)) {
        *state = FolderState::NotAFolder;
        return {};
    }
    if (qint64(info.st_uid) != ThisUserId()) {
        *state = FolderState::WrongOwner;
        return {};
    }
    if ((info.st_mode & refused) != 0) {
        *state = FolderState::OpenToOthers;
        return {};
    }
    *state = FolderState::Private;
    return folder;
}

}  // namespace

FileDescriptor OpenPrivateFolder(const QString& path, bool create, FolderState* state) {
    return OpenCheckedFolder(path, create, S_IRWXG | S_IRWXO, state);
}

FileDescriptor OpenOwnFolder(const QString& path, bool create, FolderState* state) {
    return OpenCheckedFolder(path, create, S_IWGRP | S_IWOTH, state);
}

FileDescriptor ListenIn(int folder, const QByteArray& name) {
    sockaddr_un address{};
    if (!AddressIn(folder, name, &address)) {
        return {};
    }
    FileDescriptor socket = NewSocket();
    if (!socket.isValid() || !RemoveIn(folder, name) ||
        ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.get(), SOMAXCONN) != 0) {
        return {};
    }
    return socket;
}

FileDescriptor ConnectIn(int folder, const QByteArray& name) {
    sockaddr_un address{};
    if (!AddressIn(folder, name, &address)) {
        return {};
    }
    FileDescriptor socket = NewSocket();
    if (!socket.isValid()) {
        return {};
    }
    // A Unix socket connects at once or not at all; it never stays in progress.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return {};
    }
    return socket;
}

bool RemoveIn(int folder, const QByteArray& name) {
    return ::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT;
}

qint64 PeerUserId(int socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (socket < 0 || ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials) {
        return -1;
    }
    return qint64(credentials.uid);
}

qint64 ThisUserId() {
    return qint64(::geteuid());
}

}  // namespace miramo::platform
