// A small stand-in for a start of the program, run by the single-instance tests:
//   instance_probe hold <name>        takes the instance (prints "held", or "running"
//                                     when another holds it) and stays, printing
//                                     "activated:<token>" for every activation request
//   instance_probe activate <name>    a later start: prints "delivered", "undelivered",
//                                     or "first" when no other instance holds the name
//   instance_probe raw <socket path>  sends a well-formed request straight to the socket
//                                     and prints "reply:<answer>" or "no reply"
// The instance protects the probe's own settings file, or the one that
// INSTANCE_PROBE_SETTINGS names.

#include <QCoreApplication>
#include <QLocalSocket>
#include <QStringList>
#include <cstdio>

#include "paths.h"
#include "singleinstance.h"

namespace {

void Say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fputs("usage: instance_probe hold|activate|raw <name> [timeout-ms]\n", stderr);
        return 64;
    }
    if (args.at(1) == QLatin1String("raw")) {
        QLocalSocket socket;
        socket.connectToServer(args.at(2));
        if (socket.waitForConnected(3000)) {
            socket.write("activate\traw\n");
            socket.waitForBytesWritten(3000);
            while (!socket.canReadLine() && socket.waitForReadyRead(3000)) {
            }
        }
        Say(socket.canReadLine()
                ? QStringLiteral("reply:") + QString::fromUtf8(socket.readLine().trimmed())
                : QStringLiteral("no reply"));
        return 0;
    }
    const QString settings = qEnvironmentVariable("INSTANCE_PROBE_SETTINGS");
    miramo::platform::SingleInstance instance(
        args.at(2), settings.isEmpty() ? miramo::platform::SettingsFilePath() : settings);
    if (args.at(1) == QLatin1String("hold")) {
        if (instance.isAlreadyRunning()) {
            Say(QStringLiteral("running"));
            return 3;
        }
        QObject::connect(&instance, &miramo::platform::SingleInstance::activationRequested, &app,
                         [](const QString& token) { Say(QStringLiteral("activated:") + token); });
        Say(QStringLiteral("held"));
        return app.exec();
    }
    if (args.at(1) == QLatin1String("activate")) {
        if (!instance.isAlreadyRunning()) {
            Say(QStringLiteral("first"));
            return 2;
        }
        const int timeoutMs = args.size() > 3 ? args.at(3).toInt() : 3000;
        const bool delivered = instance.activatePrevious(timeoutMs);
        Say(delivered ? QStringLiteral("delivered") : QStringLiteral("undelivered"));
        return delivered ? 0 : 1;
    }
    return 64;
}
