#pragma once

// Unix sockets that only this user can reach. They live in a folder that belongs to
// the user and that nobody else may enter, and each end can ask who is at the other
// end before it trusts it. Sockets are bound and reached through a descriptor of
// their folder, so the folder that was checked is the folder that is used, and a
// long folder path never meets the length limit of a socket address.

#include <QByteArray>
#include <QString>

namespace miramo::platform {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    // Returns the descriptor, or -1 when there is none.
    int get() const { return fd_; }
    // Returns whether there is a descriptor.
    bool isValid() const { return fd_ >= 0; }
    // Returns the descriptor and gives up closing it.
    int release();

private:
    int fd_ = -1;
};

// What a look at a folder meant to be private found.
enum class FolderState {
    Private,       // a folder of this user that nobody else may enter
    Missing,       // nothing there
    NotAFolder,    // a file, or a link (links are not followed)
    WrongOwner,    // a folder of another user
    OpenToOthers,  // this user's folder, but group or others have some access to it
    Unreachable,   // it cannot be looked at or made (a missing right, a read-only disk)
};

// Returns the state's name for messages.
const char* FolderStateText(FolderState state);

// Returns a descriptor of the folder at path when it is private (FolderState::Private)
// and sets *state to what was found. With create, a missing folder is made with mode
// 0700, and its missing parents with it. A folder that is not private is never used,
// and never changed.
FileDescriptor OpenPrivateFolder(const QString& path, bool create, FolderState* state);

// The same for a folder of this user that others may read but not write: a folder
// whose files nobody else can replace (FolderState::OpenToOthers: group or others may
// write there).
FileDescriptor OpenOwnFolder(const QString& path, bool create, FolderState* state);

// Returns a listening, non-blocking Unix socket bound to name in the folder; a file
// left at that name is removed first. Returns no descriptor on failure (errno tells).
FileDescriptor ListenIn(int folder, const QByteArray& name);

// Returns a non-blocking Unix socket connected to name in the folder, or no descriptor
// (errno: ENOENT nothing there, ECONNREFUSED nobody listens, EAGAIN the listener is busy).
FileDescriptor ConnectIn(int folder, const QByteArray& name);

// Returns whether the entry name was removed from the folder (or was not there).
bool RemoveIn(int folder, const QByteArray& name);

// Returns the effective user id of the process at the other end of a connected Unix
// socket (for the listener: the process that started listening), or -1 when unknown.
qint64 PeerUserId(int socket);

// Returns this process's effective user id, the owner of the files it makes.
qint64 ThisUserId();

}  // namespace miramo::platform
