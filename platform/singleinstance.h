#pragma once

// One running instance per settings file. The first start takes a lock file named
// after the instance beside the settings file it protects (a lock left by a killed
// process is taken over), so that one settings file and one palindrome file never
// have two instances, whatever the session's environment says. It then listens on
// a Unix socket that belongs to that lock: a socket in a folder of the user's home
// that only the user may enter, named after the lock's path. A later start finds
// the lock held and asks the first, through that socket, to bring its main window
// forward; each end checks that the other runs as the same user first.

#include <QLockFile>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <memory>

#include "usersocket.h"

class QLocalSocket;

namespace miramo::platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name is the instance name (the executable's name without its last extension);
    // the instance protects the program's settings file, SettingsFilePath().
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    // The same for the settings file at settingsFile.
    SingleInstance(const QString& name, const QString& settingsFile, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Returns true when another instance holds the lock; otherwise takes the lock,
    // starts listening and returns false.
    bool isAlreadyRunning();

    // Asks the running instance to restore and raise its main window, passing the
    // activation token of the environment (XDG_ACTIVATION_TOKEN) when there is one.
    // Returns whether the request was delivered.
    bool activatePrevious(int timeoutMs = 3000);

    // Returns the lock file's path: beside the settings file, or in the private
    // folder when none can be made there (for tests).
    QString lockFilePath() const;
    // Returns the path of the socket a running instance listens on (for tests).
    QString socketPath() const;
    // Returns, for the user, why the lock beside the settings file could not be used
    // (something that is no lock file stands at its name), or an empty text. The lock
    // is then taken in the private folder, so one instance still runs at a time.
    const QString& lockProblem() const { return problem_; }

Q_SIGNALS:
    // The running instance is asked to come forward; token may be empty.
    void activationRequested(const QString& token);

private:
    // Returns whether listening on the socket started.
    bool listen();
    // Takes the connections waiting on the socket.
    void acceptConnections();
    // Answers one client once its request line has arrived.
    void serveRequest(QLocalSocket* socket);

    QString name_;
    QString lockPath_;
    QString problem_;
    QString channelFolder_;
    QByteArray socketName_;
    std::unique_ptr<QLockFile> lock_;
    FileDescriptor folder_;
    FileDescriptor listener_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace miramo::platform
