#include <gtest/gtest.h>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <functional>

#include "file_fixture.h"
#include "paths.h"
#include "singleinstance.h"
#include "temp_home.h"
#include "test_strings.h"
#include "usersocket.h"

namespace miramo::platform {
namespace {

using test::ScopedEnv;
using test::TempHome;

// Returns a name no other test run on this machine uses at the same time.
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

// Returns the settings file the probe protects: its own, found from its path in this
// process's environment. An instance made here with it is one the probe contends with.
QString ProbeSettings() {
    return SettingsFilePath(QStringLiteral(MIRAMO_INSTANCE_PROBE));
}

// Returns the folder that holds path, its links resolved.
QString CanonicalFolderOf(const QString& path) {
    return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
}

// Returns whether path names a Unix socket.
bool IsSocket(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Returns the inode number of the file at path, or -1 when there is none.
qint64 InodeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_ino) : -1;
}

// Returns what a look at the folder that holds the instance's socket finds.
FolderState ChannelFolderState(const SingleInstance& instance) {
    FolderState state = FolderState::Missing;
    OpenPrivateFolder(QFileInfo(instance.socketPath()).absolutePath(), false, &state);
    return state;
}

TEST(SingleInstance, NamesKeepInstancesApart) {
    struct Case {
        const char* what;
        QString name;
        bool lockNamedAfterIt;  // false: the name cannot be a file name, a digest stands in
    };
    const Case cases[] = {
        {"plain", UniqueName("miramo"), true},
        {"dotted", UniqueName("abc.old"), true},
        {"Japanese with a space", UniqueName("ミラモ 2"), true},
        {"longer than a file name may be", UniqueName("長") + QString(200, QChar(0x9577)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        QString socket;
        {
            SingleInstance first(c.name, ProbeSettings());
            EXPECT_FALSE(first.isAlreadyRunning());
            EXPECT_FALSE(first.isAlreadyRunning()) << "asking twice keeps the instance";
            // The lock lies beside the settings file it protects ...
            EXPECT_TRUE(QFileInfo(first.lockFilePath()).isFile());
            EXPECT_EQ(CanonicalFolderOf(first.lockFilePath()), CanonicalFolderOf(ProbeSettings()));
            EXPECT_EQ(
                QFileInfo(first.lockFilePath()).fileName() == c.name + QStringLiteral(".lock"),
                c.lockNamedAfterIt);
            // ... and the socket in a folder of the home that only this user may enter.
            socket = first.socketPath();
            EXPECT_TRUE(IsSocket(socket));
            EXPECT_TRUE(socket.startsWith(home.path() + QLatin1Char('/')));
            EXPECT_EQ(ChannelFolderState(first), FolderState::Private);

            SingleInstance second(c.name, ProbeSettings());
            EXPECT_TRUE(second.isAlreadyRunning());
            EXPECT_EQ(second.socketPath(), socket);
        }
        // The first has ended: its lock and its socket went with it.
        EXPECT_FALSE(QFileInfo::exists(socket));
        SingleInstance later(c.name, ProbeSettings());
        EXPECT_FALSE(later.isAlreadyRunning());
    }
}

TEST(SingleInstance, DifferentNamesRunSideBySide) {
    TempHome home;
    SingleInstance a(UniqueName("abc"), ProbeSettings());
    SingleInstance b(UniqueName("abc2"), ProbeSettings());
    EXPECT_FALSE(a.isAlreadyRunning());
    EXPECT_FALSE(b.isAlreadyRunning());
    EXPECT_NE(a.lockFilePath(), b.lockFilePath());
    EXPECT_NE(a.socketPath(), b.socketPath());

    // Each answers only for its own name.
    QSignalSpy aCalls(&a, &SingleInstance::activationRequested);
    QSignalSpy bCalls(&b, &SingleInstance::activationRequested);
    Probe later({QStringLiteral("activate"), UniqueName("abc2")});
    EXPECT_EQ(later.nextLine(), QStringLiteral("delivered"));
    EXPECT_TRUE(bCalls.count() == 1 || bCalls.wait(5000));
    EXPECT_EQ(aCalls.count(), 0);
}

// One settings file, one instance: portable installations in two folders run side
// by side, while every path to one folder leads to the same lock.
TEST(SingleInstance, EachSettingsFileHasItsOwnInstance) {
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        bool apart;
    };
    const Case cases[] = {
        {"two portable folders", "usb/miramo/miramo.ini", "opt/miramo/miramo.ini", true},
        {"the same folder", "usb/miramo/miramo.ini", "usb/miramo/miramo.ini", false},
        {"the same folder through a link", "usb/miramo/miramo.ini", "link/miramo.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("usb/miramo"))));
        ASSERT_TRUE(QFile::link(home.file(QStringLiteral("usb/miramo")),
                                home.file(QStringLiteral("link"))));
        const QString name = UniqueName("miramo");
        SingleInstance first(name, home.file(QString::fromUtf8(c.first)));
        SingleInstance second(name, home.file(QString::fromUtf8(c.second)));
        ASSERT_FALSE(first.isAlreadyRunning());
        EXPECT_EQ(CanonicalFolderOf(first.lockFilePath()),
                  CanonicalFolderOf(home.file(QString::fromUtf8(c.first))));
        EXPECT_EQ(second.isAlreadyRunning(), !c.apart);
        EXPECT_EQ(first.lockFilePath() != second.lockFilePath(), c.apart);
        EXPECT_EQ(first.socketPath() != second.socketPath(), c.apart);
    }
}

// A second login, an ssh session or sudo -u brings another XDG_RUNTIME_DIR, or none:
// the start is refused all the same and raises the running instance.
TEST(SingleInstance, RuntimeFolderOfTheSessionDoesNotMatter) {
    struct Case {
        const char* what;
        const char* holderRuntime;  // relative to the home; nullptr: unset
        const char* laterRuntime;
    };
    const Case cases[] = {
        {"another runtime folder", "runtime", "runtime2"},
        {"none for the later start", "runtime", nullptr},
        {"none for the first start", nullptr, "runtime"},
        {"one that does not exist", "runtime", "gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        QDir().mkpath(home.file(QStringLiteral("runtime2")));
        const QString name = UniqueName("runtime");
        const auto setRuntime = [&home](const char* runtime) {
            if (runtime != nullptr) {
                qputenv("XDG_RUNTIME_DIR", home.file(QString::fromUtf8(runtime)).toLocal8Bit());
            } else {
                qunsetenv("XDG_RUNTIME_DIR");
            }
        };
        setRuntime(c.holderRuntime);
        Probe holder({QStringLiteral("hold"), name}, QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(holder.nextLine(), QStringLiteral("held"));

        setRuntime(c.laterRuntime);
        SingleInstance later(name, ProbeSettings());
        EXPECT_TRUE(later.isAlreadyRunning());
        EXPECT_TRUE(later.activatePrevious());
        EXPECT_EQ(holder.nextLine(), QStringLiteral("activated:"));
    }
}

// Returns whether this process may act as another user (it runs as root).
bool CanBecomeAnotherUser() {
    return ::geteuid() == 0;
}

// The other user of the tests that need one.
constexpr uid_t kOtherUser = 65534;

// Turns this forked process into kOtherUser; returns whether it worked.
bool BecomeTheOtherUser() {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kOtherUser, kOtherUser, kOtherUser) == 0 &&
           ::setresuid(kOtherUser, kOtherUser, kOtherUser) == 0;
}

// Without XDG_RUNTIME_DIR nothing goes to the temporary folder, which every user
// can write: what another user leaves there cannot keep the program from starting.
TEST(SingleInstance, NothingInTheTemporaryFolderWithoutRuntimeFolder) {
    TempHome home;
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const ScopedEnv temp("TMPDIR", shared.path());
    qunsetenv("XDG_RUNTIME_DIR");
    const QString name = UniqueName("miramo");
    const QString uid = QString::number(::geteuid());
    // Files another user could plant where the lock and the socket used to be.
    const QStringList planted = {name + QLatin1Char('-') + uid + QStringLiteral(".lock"),
                                 name + QLatin1Char('-') + uid + QStringLiteral(".instance")};
    for (const QString& file : planted) {
        QFile plant(QDir(shared.path()).filePath(file));
        ASSERT_TRUE(plant.open(QIODevice::WriteOnly));
        plant.write("1\nmiramo\nhost\n");
        plant.close();
        if (CanBecomeAnotherUser()) {
            ASSERT_EQ(
                ::chown(QFile::encodeName(plant.fileName()).constData(), kOtherUser, kOtherUser),
                0);
        }
    }
    const QStringList before = QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden);

    SingleInstance first(name, ProbeSettings());
    EXPECT_FALSE(first.isAlreadyRunning());
    EXPECT_FALSE(first.lockFilePath().startsWith(shared.path()));
    EXPECT_FALSE(first.socketPath().startsWith(shared.path()));
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    SingleInstance second(name, ProbeSettings());
    EXPECT_TRUE(second.isAlreadyRunning());
    QSignalSpy calls(&first, &SingleInstance::activationRequested);
    Probe later({QStringLiteral("activate"), name}, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(later.nextLine(), QStringLiteral("delivered"));
    EXPECT_TRUE(calls.count() == 1 || calls.wait(5000));
}

// Where no lock file can be made beside the settings file (a read-only folder), the
// lock goes into the user's private folder, and one instance is still one.
TEST(SingleInstance, LockMovesToThePrivateFolderWhereTheSettingsFolderIsReadOnly) {
    TempHome home;
    // No one, root included, can create a file there.
    const QString settings = QStringLiteral("/proc/miramo/miramo.ini");
    const QString name = UniqueName("nolock");
    SingleInstance first(name, settings);
    ASSERT_FALSE(first.isAlreadyRunning());
    EXPECT_TRUE(QFileInfo(first.lockFilePath()).isFile());
    EXPECT_EQ(QFileInfo(first.lockFilePath()).absolutePath(),
              QFileInfo(first.socketPath()).absolutePath());
    SingleInstance second(name, settings);
    EXPECT_TRUE(second.isAlreadyRunning());

    QSignalSpy calls(&first, &SingleInstance::activationRequested);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("INSTANCE_PROBE_SETTINGS"), settings);
    Probe later({QStringLiteral("activate"), name}, env);
    EXPECT_EQ(later.nextLine(), QStringLiteral("delivered"));
    EXPECT_TRUE(calls.count() == 1 || calls.wait(5000));
}

TEST(SingleInstance, SomethingThatIsNoLockFileIsReportedNotTakenAsARunningInstance) {
    TempHome home;
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("miramo.ini"));
    const QString name = UniqueName("notalock");
    const QString target = dir.filePath(QStringLiteral("notes.txt"));
    test::WriteFile(target, "a user's notes\n");
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* what;
    } const cases[] = {
        {"a folder", [](const QString& at) { return QDir().mkpath(at + QStringLiteral("/x")); },
         "フォルダー"},
        {"a link", [&](const QString& at) { return QFile::link(target, at); },
         "シンボリックリンク"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString lockPath = SingleInstance(name, settings).lockFilePath();
        QDir(lockPath).removeRecursively();
        QFile::remove(lockPath);
        ASSERT_TRUE(c.make(lockPath));
        SingleInstance first(name, settings);
        EXPECT_FALSE(first.isAlreadyRunning());
        EXPECT_TRUE(first.lockProblem().contains(lockPath)) << qPrintable(first.lockProblem());
        EXPECT_TRUE(first.lockProblem().contains(QString::fromUtf8(c.what)));
        // Still one instance at a time, through the lock in the private folder.
        EXPECT_NE(first.lockFilePath(), lockPath);
        SingleInstance second(name, settings);
        EXPECT_TRUE(second.isAlreadyRunning());
        EXPECT_EQ(test::ReadBytes(target), QByteArray("a user's notes\n"));
    }
}

TEST(SingleInstance, LiveHolderIsNeverTakenOver) {
    TempHome home;
    const QString name = UniqueName("live");
    Probe holder({QStringLiteral("hold"), name});
    ASSERT_EQ(holder.nextLine(), QStringLiteral("held"));

    SingleInstance later(name, ProbeSettings());
    EXPECT_TRUE(later.isAlreadyRunning());

    // However old the holder's lock file is, a live holder keeps it.
    QFile lockFile(later.lockFilePath());
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                     QFileDevice::FileModificationTime));
    lockFile.close();
    SingleInstance evenLater(name, ProbeSettings());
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
        SingleInstance next(name, ProbeSettings());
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
        SingleInstance next(name, ProbeSettings());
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
            SingleInstance later(name, ProbeSettings());
            ASSERT_TRUE(later.isAlreadyRunning());
            {
                const ScopedEnv token(
                    "XDG_ACTIVATION_TOKEN",
                    c.token ? std::optional(QString::fromUtf8(c.token)) : std::nullopt);
                EXPECT_TRUE(later.activatePrevious());
            }
            EXPECT_EQ(holder.nextLine(), QStringLiteral("activated:") + QLatin1String(c.delivered));
        }

        // Another process asks this one.
        SingleInstance first(name, ProbeSettings());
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
    SingleInstance first(name, ProbeSettings());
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
    SingleInstance later(name, ProbeSettings());
    QLockFile heldWithoutListening(later.lockFilePath());
    ASSERT_TRUE(heldWithoutListening.tryLock(0));
    ASSERT_TRUE(later.isAlreadyRunning());
    EXPECT_FALSE(later.activatePrevious(300));
    EXPECT_FALSE(later.activatePrevious(0));
}

// A folder in the place of the private folder that is not private is neither used by
// the running instance nor trusted by a later start, and it is left as it is.
TEST(SingleInstance, ChannelFolderThatIsNotPrivateIsNeverUsed) {
    enum class Plant { OpenFolder, Link, File, OtherOwner };
    struct Case {
        const char* what;
        Plant plant;
    };
    const Case cases[] = {
        {"a folder open to everybody", Plant::OpenFolder},
        {"a link to a private folder elsewhere", Plant::Link},
        {"a file", Plant::File},
        {"a folder of another user", Plant::OtherOwner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.plant == Plant::OtherOwner && !CanBecomeAnotherUser()) {
            continue;  // only root can give a folder away
        }
        TempHome home;
        const QString name = UniqueName("planted");
        SingleInstance first(name, ProbeSettings());
        const QString folder = QFileInfo(first.socketPath()).absolutePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
        const QByteArray native = QFile::encodeName(folder);
        switch (c.plant) {
            case Plant::OpenFolder:
                ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
                ASSERT_EQ(::chmod(native.constData(), 0777), 0);
                break;
            case Plant::Link:
                ASSERT_EQ(::mkdir(QFile::encodeName(home.file(QStringLiteral("elsewhere"))), 0700),
                          0);
                ASSERT_TRUE(QFile::link(home.file(QStringLiteral("elsewhere")), folder));
                break;
            case Plant::File:
                test::WriteFile(folder, {});
                break;
            case Plant::OtherOwner:
                ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
                ASSERT_EQ(::chown(native.constData(), kOtherUser, kOtherUser), 0);
                break;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(native.constData(), &before), 0);
        // A listener waits inside for whoever comes.
        QLocalServer planted;
        const bool listening = c.plant != Plant::File && planted.listen(first.socketPath());
        EXPECT_EQ(listening, c.plant != Plant::File);
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);
        const qint64 plantedSocket = InodeOf(first.socketPath());

        // A later start, while the lock's holder does not listen yet, does not knock.
        {
            QLockFile holding(first.lockFilePath());
            ASSERT_TRUE(holding.tryLock(0));
            SingleInstance later(name, ProbeSettings());
            EXPECT_TRUE(later.isAlreadyRunning());
            EXPECT_FALSE(later.activatePrevious(1000));
            EXPECT_FALSE(planted.waitForNewConnection(200)) << "a later start knocked";
        }
        // The lock keeps one instance all the same, and the holder puts nothing there.
        EXPECT_FALSE(first.isAlreadyRunning());
        SingleInstance second(name, ProbeSettings());
        EXPECT_TRUE(second.isAlreadyRunning());
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), entries);
        EXPECT_EQ(InodeOf(first.socketPath()), plantedSocket) << "the planted socket was replaced";
        struct stat after {};
        ASSERT_EQ(::lstat(native.constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
}

// Returns the exit status of work() run in a forked process as the other user, or
// -1 when the process could not become that user.
template <typename Work>
int RunAsTheOtherUser(Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(BecomeTheOtherUser() ? work() : 100);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 100) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Only the user can enter the folder of the socket: another user can neither make a
// socket or a lock there nor reach the instance's socket, even when every folder
// above it is open to him.
TEST(SingleInstance, AnotherUserCannotEnterThePrivateFolder) {
    if (!CanBecomeAnotherUser()) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    TempHome home;
    SingleInstance first(UniqueName("private"), ProbeSettings());
    ASSERT_FALSE(first.isAlreadyRunning());
    const QString folder = QFileInfo(first.socketPath()).absolutePath();
    for (QString above = QFileInfo(folder).absolutePath(); above.startsWith(home.path());
         above = QFileInfo(above).absolutePath()) {
        ASSERT_TRUE(test::Chmod(above, 0755));
    }
    const QByteArray parent = QFile::encodeName(QFileInfo(folder).absolutePath());
    const QByteArray socketPath = QFile::encodeName(first.socketPath());
    const QByteArray plantedSocket = QFile::encodeName(folder + QStringLiteral("/planted"));
    const QByteArray plantedLock = QFile::encodeName(folder + QStringLiteral("/planted.lock"));
    ASSERT_LT(plantedSocket.size(), int(sizeof(sockaddr_un::sun_path)));
    ASSERT_LT(socketPath.size(), int(sizeof(sockaddr_un::sun_path)));
    // Exit status: 0 all refused, 1 something got through, 2 the folders above are closed.
    const int status = RunAsTheOtherUser([&] {
        if (::access(parent.constData(), X_OK) != 0) {
            return 2;
        }
        const auto addressOf = [](const QByteArray& path) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            return address;
        };
        const int bound = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un plant = addressOf(plantedSocket);
        if (::bind(bound, reinterpret_cast<const sockaddr*>(&plant), sizeof plant) == 0) {
            return 1;
        }
        if (::open(plantedLock.constData(), O_CREAT | O_WRONLY, 0644) >= 0) {
            return 1;
        }
        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un instance = addressOf(socketPath);
        if (::connect(client, reinterpret_cast<const sockaddr*>(&instance), sizeof instance) == 0) {
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(plantedSocket)));
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(plantedLock)));
}

// Should the folder be opened to another user after all, the instance still drops
// his requests: it checks the peer's user id before it acts.
TEST(SingleInstance, AnswersOnlyItsOwnUser) {
    if (!CanBecomeAnotherUser() || !QFileInfo::exists(QStringLiteral("/usr/bin/setpriv"))) {
        GTEST_SKIP() << "needs root and setpriv to run a client as another user";
    }
    TempHome home;
    SingleInstance first(UniqueName("owner"), ProbeSettings());
    ASSERT_FALSE(first.isAlreadyRunning());
    QSignalSpy calls(&first, &SingleInstance::activationRequested);

    Probe sameUser({QStringLiteral("raw"), first.socketPath()});
    EXPECT_EQ(sameUser.nextLine(), QStringLiteral("reply:ok"));
    ASSERT_TRUE(WaitUntil([&] { return calls.count() == 1; }));

    for (QString path = QFileInfo(first.socketPath()).absolutePath(); path.startsWith(home.path());
         path = QFileInfo(path).absolutePath()) {
        ASSERT_TRUE(test::Chmod(path, 0755));
    }
    ASSERT_TRUE(test::Chmod(first.socketPath(), 0777));
    Probe otherUser(QStringLiteral("/usr/bin/setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups"), QStringLiteral(MIRAMO_INSTANCE_PROBE),
                     QStringLiteral("raw"), first.socketPath()});
    EXPECT_EQ(otherUser.nextLine(), QStringLiteral("no reply"));
    EXPECT_EQ(calls.count(), 1);
}

// A listener of another user in the socket's place (only root could put it in the
// user's folder: it binds as root, then listens as the other user). Counts the
// connections it takes and the bytes it receives.
class ForeignListener {
public:
    explicit ForeignListener(const QByteArray& path) {
        int report[2], stop[2];
        if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(stop, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(report[0]);
            ::close(stop[1]);
            ::_exit(Serve(path, report[1], stop[0]));
        }
        ::close(report[1]);
        ::close(stop[0]);
        report_ = report[0];
        stop_ = stop[1];
        char ready = 0;
        started_ = pid_ > 0 && ::read(report_, &ready, 1) == 1 && ready == 'R';
    }
    ~ForeignListener() { finish(); }

    bool started() const { return started_; }

    // Ends the listener; returns "<connections> <bytes>" of what it received.
    QString finish() {
        if (pid_ <= 0) {
            return QString();
        }
        ::close(stop_);
        QByteArray counts;
        char buffer[64];
        for (ssize_t n; (n = ::read(report_, buffer, sizeof buffer)) > 0;) {
            counts.append(buffer, n);
        }
        ::close(report_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return QString::fromLatin1(counts.trimmed());
    }

private:
    static int Serve(const QByteArray& path, int report, int stop) {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ::unlink(path.constData());
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            !BecomeTheOtherUser() || ::listen(listener, 8) != 0 || ::write(report, "R", 1) != 1) {
            return 1;
        }
        long connections = 0, bytes = 0;
        for (;;) {
            pollfd waiting[2] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
            if (::poll(waiting, 2, -1) < 0 || waiting[1].revents != 0) {
                break;
            }
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            ++connections;
            // Read whatever comes until the client hangs up.
            for (;;) {
                pollfd incoming = {client, POLLIN, 0};
                char buffer[256];
                ssize_t n = 0;
                if (::poll(&incoming, 1, 5000) <= 0 ||
                    (n = ::read(client, buffer, sizeof buffer)) <= 0) {
                    break;
                }
                bytes += n;
            }
            ::close(client);
        }
        char counts[64];
        const int length = std::snprintf(counts, sizeof counts, "%ld %ld\n", connections, bytes);
        return ::write(report, counts, size_t(length)) == length ? 0 : 1;
    }

    pid_t pid_ = -1;
    int report_ = -1;
    int stop_ = -1;
    bool started_ = false;
};

// Another user who listens in the socket's place first receives nothing, the token
// least of all: a later start checks the listener's user id before it sends. And he
// cannot keep the instance from being raised: its first start takes the place.
TEST(SingleInstance, ListenerOfAnotherUserGetsNothing) {
    if (!CanBecomeAnotherUser()) {
        GTEST_SKIP() << "needs root to listen as another user";
    }
    TempHome home;
    const QString name = UniqueName("foreign");
    SingleInstance later(name, ProbeSettings());
    FolderState state = FolderState::Missing;
    ASSERT_TRUE(
        OpenPrivateFolder(QFileInfo(later.socketPath()).absolutePath(), true, &state).isValid());
    const QByteArray path = QFile::encodeName(later.socketPath());
    ASSERT_LT(path.size(), int(sizeof(sockaddr_un::sun_path)));
    ForeignListener foreign(path);
    ASSERT_TRUE(foreign.started());

    // The lock is held by a start that does not listen yet: the later start finds the
    // foreign listener and tells it nothing.
    {
        QLockFile holding(later.lockFilePath());
        ASSERT_TRUE(holding.tryLock(0));
        ASSERT_TRUE(later.isAlreadyRunning());
        const ScopedEnv token("XDG_ACTIVATION_TOKEN", QStringLiteral("secret-token"));
        EXPECT_FALSE(later.activatePrevious(1000));
    }
    // The real first start replaces the foreign listener and is raised.
    Probe holder({QStringLiteral("hold"), name});
    ASSERT_EQ(holder.nextLine(), QStringLiteral("held"));
    Probe again({QStringLiteral("activate"), name});
    EXPECT_EQ(again.nextLine(), QStringLiteral("delivered"));
    EXPECT_TRUE(holder.nextLine().startsWith(QStringLiteral("activated:")));
    EXPECT_EQ(foreign.finish(), QStringLiteral("1 0")) << "one knock, not a byte sent";
}

TEST(SingleInstance, IgnoresRequestsItDoesNotKnow) {
    const QByteArray requests[] = {
        "hello\n", "activated\tx\n", QByteArray(5000, 'a'),  // no line break, ever
    };
    TempHome home;
    SingleInstance first(UniqueName("strange"), ProbeSettings());
    ASSERT_FALSE(first.isAlreadyRunning());
    QSignalSpy calls(&first, &SingleInstance::activationRequested);
    for (const QByteArray& request : requests) {
        SCOPED_TRACE(request.left(20).constData());
        QLocalSocket client;
        client.connectToServer(first.socketPath());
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
