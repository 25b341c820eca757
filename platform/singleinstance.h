#pragma once

// One running instance per executable name. The first start takes a lock file
// named after the instance (a lock left by a killed process is taken over) and
// listens on a local socket of the same name; a later start finds the lock held
// and asks the first, through the socket, to bring its main window forward.

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace miramo::platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name is the instance name (the executable's name without its last extension).
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Returns true when another instance of this name holds the lock; otherwise
    // takes the lock, starts listening and returns false.
    bool isAlreadyRunning();

    // Asks the running instance to restore and raise its main window, passing the
    // activation token of the environment (XDG_ACTIVATION_TOKEN) when there is one.
    // Returns whether the request was delivered.
    bool activatePrevious(int timeoutMs = 3000);

    // Returns the lock file's path and the local socket's name (for tests).
    QString lockFilePath() const;
    QString serverName() const;

Q_SIGNALS:
    // The running instance is asked to come forward; token may be empty.
    void activationRequested(const QString& token);

private:
    // Returns whether listening on serverName() started; sets *inUse when the
    // name is taken by a live listener.
    bool listen(bool* inUse);
    // Takes the connections waiting on the server.
    void acceptConnections();
    // Answers one client once its request line has arrived.
    void serveRequest(QLocalSocket* socket);

    QString name_;
    QString lockPath_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace miramo::platform
