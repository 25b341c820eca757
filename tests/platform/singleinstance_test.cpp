#include <gtest/gtest.h>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include "singleinstance.h"
#include "temp_home.h"

// Shows a QString as text in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace miramo::platform {
namespace {

using test::TempHome;

// Returns a name no other test run on this machine uses at the same time (the
// socket namespace is shared by every process of the machine).
QString UniqueName(const char* base) {
    return QStringLiteral("%1-%2")
        .arg(QString::fromUtf8(base))
        .arg(QCoreApplication::applicationPid());
}

// Returns whether done() came true within timeoutMs, this process's events running meanwhile.
template <typename Done>
bool WaitUntil(Done done, int timeoutMs = 8000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// The helper program in another process: a first start that holds the instance,
// or a later start that asks the holder to come forward.
class Probe {
public:
    explicit Probe(const QStringList& args,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
        : Probe(QStringLiteral(MIRAMO_INSTANCE_PROBE), args, env) {}
    Probe(const QString& program, const QStringList& args,
          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        process_.setProcessEnvironment(env);
        process_.setProgram(program);
        process_.setArguments(args);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~Probe() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Returns the next line the probe prints, or "" when none comes in time.
    QString nextLine(int timeoutMs = 10000) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!process_.canReadLine() && !deadline.hasExpired()) {
            // Keep this process's own event loop turning while waiting.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process_.waitForReadyRead(20);
        }
        return process_.canReadLine() ? QString::fromUtf8(process_.readLine()).trimmed()
                                      : QString();
    }

    // Kills the probe with SIGKILL and waits until it has been reaped.
    void killHard() {
        ::kill(pid_t(process_.processId()), SIGKILL);
        ASSERT_TRUE(process_.waitForFinished(10000));
    }

    int exitCode() {
        process_.waitForFinished(10000);
        return process_.exitCode();
    }
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
};

TEST(SingleInstance, NamesAndUsersKeepInstancesApart) {
    struct Case {
        const char* what;
        QString name;
    };
    const Case cases[] = {
        {"plain", UniqueName("miramo")},
        {"dotted", UniqueName("abc.old")},
        {"Japanese with a space", UniqueName("ミラモ 2")},
        {"longer than a socket name may be", UniqueName("長") + QString(200, QChar(0x9577))},
    };
    const QString uid = QString::number(getuid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        {
            SingleInstance first(c.name);
            EXPECT_FALSE(first.isAlreadyRunning());
            EXPECT_FALSE(first.isAlreadyRunning()) << "asking twice keeps the instance";
            EXPECT_TRUE(QFileInfo(first.lockFilePath()).isFile());
            EXPECT_EQ(QFileInfo(first.lockFilePath()).absolutePath(),
                      QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")));
            EXPECT_TRUE(first.lockFilePath().contains(uid));
            EXPECT_TRUE(first.serverName().contains(uid));
            EXPECT_LT(first.serverName().toUtf8().size(), 100);

            SingleInstance second(c.name);
            EXPECT_TRUE(second.isAlreadyRunning());
        }
        // The first has ended: its lock went with it.
        SingleInstance later(c.name);
        EXPECT_FALSE(later.isAlreadyRunning());
    }
}

TEST(SingleInstance, DifferentNamesRunSideBySide) {
    TempHome home;
    SingleInstance a(UniqueName("abc"));
    SingleInstance b(UniqueName("abc2"));
    EXPECT_FALSE(a.isAlreadyRunning());
    EXPECT_FALSE(b.isAlreadyRunning());
    EXPECT_NE(a.lockFilePath(), b.lockFilePath());
    EXPECT_NE(a.serverName(), b.serverName());

    // Each answers only for its own name.
    QSignalSpy aCalls(&a, &SingleInstance::activationRequested);
    QSignalSpy bCalls(&b, &SingleInstance::activationRequested);
    Probe later({QStringLiteral("activate"), UniqueName("abc2")});
    EXPECT_EQ(later.nextLine(), QStringLiteral("delivered"));
    EXPECT_TRUE(bCalls.count() == 1 || bCalls.wait(5000));
    EXPECT_EQ(aCalls.count(), 0);
}

TEST(SingleInstance, FallsBackToTheTemporaryFolderWithoutRuntimeFolder) {
    TempHome home;
    qunsetenv("XDG_RUNTIME_DIR");
    SingleInstance instance(UniqueName("miramo"));
    EXPECT_EQ(QFileInfo(instance.lockFilePath()).absolutePath(), QDir::tempPath());
    EXPECT_FALSE(instance.isAlreadyRunning());
    SingleInstance second(UniqueName("miramo"));
    EXPECT_TRUE(second.isAlreadyRunning());
}

TEST(SingleInstance, SocketAloneDecidesWhereNoLockFileCanBeMade) {
    TempHome home;
    // No one, root included, can create a file there.
    qputenv("XDG_RUNTIME_DIR", "/proc");
    const QString name = UniqueName("nolock");
    SingleInstance first(name);
    ASSERT_FALSE(first.isAlreadyRunning());
    EXPECT_FALSE(QFileInfo::exists(first.lockFilePath()));
    SingleInstance second(name);
    EXPECT_TRUE(second.isAlreadyRunning());

    QSignalSpy calls(&first, &SingleInstance::activationRequested);
    Probe later({QStringLiteral("activate"), name});
    EXPECT_EQ(later.nextLine(), QStringLiteral("delivered"));
    EXPECT_TRUE(calls.count() == 1 || calls.wait(5000));
}

TEST(SingleInstance, LiveHolderIsNeverTakenOver) {
    TempHome home;
    const QString name = UniqueName("live");
    Probe holder({QStringLiteral("hold"), name});
    ASSERT_EQ(holder.nextLine(), QStringLiteral("held"));

    SingleInstance later(name);
    EXPECT_TRUE(later.isAlreadyRunning());

    // However old the holder's lock file is, a live holder keeps it.
    QFile lockFile(later.lockFilePath());
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                     QFileDevice::FileModificationTime));
    lockFile.close();
    SingleInstance evenLater(name);
    EXPECT_TRUE(evenLater.isAlreadyRunning());
    Probe another({QStringLiteral("hold"), name});
    EXPECT_EQ(another.nextLine(), QStringLiteral("running"));
}

// Returns the state letter of process pid ('Z' for a zombie), or 0 when it is gone.
char ProcessState(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() ? line.at(close + 2) : 0;
}

TEST(SingleInstance, LockOfAKilledHolderIsTakenOver) {
    struct Case {
        const char* what;
        bool reaped;  // false: the killed holder stays a zombie, its parent never waits
    };
    const Case cases[] = {{"killed and reaped", true}, {"killed, not yet reaped", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString name = UniqueName("killed");
        const QString probe = QStringLiteral(MIRAMO_INSTANCE_PROBE);
        // Unreaped: the holder's parent turns into a process that never waits for it.
        Probe holder =
            c.reaped ? Probe({QStringLiteral("hold"), name})
                     : Probe(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"),
                              QStringLiteral("\"$0\" hold \"$1\" & exec sleep 60"), probe, name});
        ASSERT_EQ(holder.nextLine(), QStringLiteral("held"));
        SingleInstance next(name);
        EXPECT_TRUE(next.isAlreadyRunning());

        QLockFile leftOver(next.lockFilePath());
        qint64 holderPid = 0;
        QString host, app;
        ASSERT_TRUE(leftOver.getLockInfo(&holderPid, &host, &app));
        if (c.reaped) {
            ASSERT_EQ(holderPid, holder.pid());
            holder.killHard();
        } else {
            ASSERT_EQ(::kill(pid_t(holderPid), SIGKILL), 0);
            ASSERT_TRUE(WaitUntil([&] { return ProcessState(holderPid) == 'Z'; }));
        }
        // The killed holder left its lock file behind, and the next start takes it over ...
        ASSERT_TRUE(QFileInfo(next.lockFilePath()).isFile());
        EXPECT_FALSE(next.isAlreadyRunning());
        qint64 pid = 0;
        ASSERT_TRUE(leftOver.getLockInfo(&pid, &host, &app));
        EXPECT_EQ(pid, QCoreApplication::applicationPid());

        // ... and can be reached.
        QSignalSpy calls(&next, &SingleInstance::activationRequested);
        Probe again({QStringLiteral("activate"), name});
        EXPECT_EQ(again.nextLine(), QStringLiteral("delivered"));
        EXPECT_TRUE(calls.count() == 1 || calls.wait(5000));
    }
}

// A start that dies between creating its lock file and writing it leaves a file that
// names no holder. Once it is a few seconds old it no longer blocks; a live holder's
// file is never taken, whatever it holds.
TEST(SingleInstance, LockFileThatNamesNoHolder) {
    struct Case {
        const char* what;
        QByteArray content;
        int ageSeconds;
        bool liveHolder;
        bool taken;
    };
    const Case cases[] = {
        {"empty, an hour old", "", 3600, false, true},
        {"garbage, an hour old", "not a lock\n", 3600, false, true},
        {"empty, just made", "", 0, false, false},
        {"emptied under a live holder", "", 3600, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString name = UniqueName("unreadable");
        std::unique_ptr<Probe> holder;
        if (c.liveHolder) {
            holder = std::make_unique<Probe>(QStringList{QStringLiteral("hold"), name});
            ASSERT_EQ(holder->nextLine(), QStringLiteral("held"));
        }
        SingleInstance next(name);
        QFile lockFile(next.lockFilePath());
        ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lockFile.write(c.content);
        lockFile.flush();  // before the time is set, or the write would renew it
        ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                         QFileDevice::FileModificationTime));
        lockFile.close();

        EXPECT_EQ(next.isAlreadyRunning(), !c.taken);
        EXPECT_TRUE(QFileInfo(next.lockFilePath()).isFile());
        if (c.taken) {
            QLockFile lock(next.lockFilePath());
            qint64 pid = 0;
            QString host, app;
            ASSERT_TRUE(lock.getLockInfo(&pid, &host, &app));
            EXPECT_EQ(pid, QCoreApplication::applicationPid());
        }
    }
}

TEST(SingleInstance, ActivationCarriesTheToken) {
    struct Case {
        const char* what;
        const char* token;  // nullptr: XDG_ACTIVATION_TOKEN unset
        const char* delivered;
    };
    const Case cases[] = {
        {"wayland token", "kwin-3-ae21_f0", "kwin-3-ae21_f0"},
        {"no token", nullptr, ""},
        {"control characters are not passed on", "ab\tc\nd", "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString name = UniqueName("token");

        // This process asks a holder in another process.
        {
            Probe holder({QStringLiteral("hold"), name});
            ASSERT_EQ(holder.nextLine(), QStringLiteral("held"));
            SingleInstance later(name);
            ASSERT_TRUE(later.isAlreadyRunning());
            const QByteArray saved = qgetenv("XDG_ACTIVATION_TOKEN");
            if (c.token != nullptr) {
                qputenv("XDG_ACTIVATION_TOKEN", c.token);
            } else {
                qunsetenv("XDG_ACTIVATION_TOKEN");
            }
            EXPECT_TRUE(later.activatePrevious());
            qputenv("XDG_ACTIVATION_TOKEN", saved);
            EXPECT_EQ(holder.nextLine(), QStringLiteral("activated:") + QLatin1String(c.delivered));
        }

        // Another process asks this one.
        SingleInstance first(name);
        ASSERT_FALSE(first.isAlreadyRunning());
        QSignalSpy calls(&first, &SingleInstance::activationRequested);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        if (c.token != nullptr) {
            env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QString::fromUtf8(c.token));
        }
        Probe later({QStringLiteral("activate"), name}, env);
        EXPECT_EQ(later.nextLine(), QStringLiteral("delivered"));
        EXPECT_EQ(later.exitCode(), 0);
        ASSERT_TRUE(calls.count() == 1 || calls.wait(5000));
        EXPECT_EQ(calls.at(0).at(0).toString(), QString::fromUtf8(c.delivered));
    }
}

TEST(SingleInstance, LaterStartWaitsForAFirstThatIsStillStarting) {
    TempHome home;
    const QString name = UniqueName("starting");
    SingleInstance first(name);
    // The first start has its lock but does not listen yet.
    auto earlyLock = std::make_unique<QLockFile>(first.lockFilePath());
    ASSERT_TRUE(earlyLock->tryLock(0));

    Probe later({QStringLiteral("activate"), name, QStringLiteral("10000")});
    QTest::qWait(300);
    earlyLock.reset();
    ASSERT_FALSE(first.isAlreadyRunning());
    QSignalSpy calls(&first, &SingleInstance::activationRequested);
    EXPECT_EQ(later.nextLine(), QStringLiteral("delivered"));
    EXPECT_TRUE(calls.count() == 1 || calls.wait(5000));
}

TEST(SingleInstance, LaterStartGivesUpQuietlyWhenNobodyAnswers) {
    TempHome home;
    const QString name = UniqueName("silent");
    SingleInstance later(name);
    QLockFile heldWithoutListening(later.lockFilePath());
    ASSERT_TRUE(heldWithoutListening.tryLock(0));
    ASSERT_TRUE(later.isAlreadyRunning());
    EXPECT_FALSE(later.activatePrevious(300));
    EXPECT_FALSE(later.activatePrevious(0));
}

TEST(SingleInstance, AnswersOnlyItsOwnUser) {
    // The socket's name is visible to every user of the machine; another user's
    // request is dropped. Switching users needs root and setpriv.
    if (getuid() != 0 || !QFileInfo::exists(QStringLiteral("/usr/bin/setpriv"))) {
        GTEST_SKIP() << "needs root and setpriv to run a client as another user";
    }
    TempHome home;
    SingleInstance first(UniqueName("owner"));
    ASSERT_FALSE(first.isAlreadyRunning());
    QSignalSpy calls(&first, &SingleInstance::activationRequested);

    Probe sameUser({QStringLiteral("raw"), first.serverName()});
    EXPECT_EQ(sameUser.nextLine(), QStringLiteral("reply:ok"));
    ASSERT_TRUE(WaitUntil([&] { return calls.count() == 1; }));

    Probe otherUser(QStringLiteral("/usr/bin/setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups"), QStringLiteral(MIRAMO_INSTANCE_PROBE),
                     QStringLiteral("raw"), first.serverName()});
    EXPECT_EQ(otherUser.nextLine(), QStringLiteral("no reply"));
    EXPECT_EQ(calls.count(), 1);
}

TEST(SingleInstance, IgnoresRequestsItDoesNotKnow) {
    const QByteArray requests[] = {
        "hello\n", "activated\tx\n", QByteArray(5000, 'a'),  // no line break, ever
    };
    TempHome home;
    SingleInstance first(UniqueName("strange"));
    ASSERT_FALSE(first.isAlreadyRunning());
    QSignalSpy calls(&first, &SingleInstance::activationRequested);
    for (const QByteArray& request : requests) {
        SCOPED_TRACE(request.left(20).constData());
        QLocalSocket client;
        client.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        client.connectToServer(first.serverName());
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(request);
        client.flush();
        // The instance hangs up without an answer.
        EXPECT_TRUE(WaitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(client.readAll(), QByteArray());
        EXPECT_EQ(calls.count(), 0);
    }
    // A proper request still gets through afterwards.
    Probe later({QStringLiteral("activate"), UniqueName("strange")});
    EXPECT_EQ(later.nextLine(), QStringLiteral("delivered"));
}

}  // namespace
}  // namespace miramo::platform
