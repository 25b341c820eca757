// The program's entry: one running instance per settings file, then the five
// windows, of which only the main window shows at start.

#include <QApplication>

#include "dialogs.h"
#include "identity.h"
#include "processmemory.h"
#include "paths.h"
#include "program.h"
#include "singleinstance.h"
#include "translations.h"
#include "uiyield.h"

int main(int argc, char** argv) {
    using namespace miramo;
    platform::KeepFreedMemoryLow();
    const QString name = platform::InstanceName();

    // The command line is not read: the application sees the program's name alone.
    static char fallbackName[] = "miramo";
    char* appArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int appArgc = 1;
    QApplication app(appArgc, appArgv);
    ui::InstallQtTranslations();

    platform::SingleInstance instance(name);
    if (instance.isAlreadyRunning()) {
        ui::DialogService::instance().message(nullptr, ui::ProductName(),
                                              QStringLiteral("既に起動されています。"),
                                              ui::Buttons::Ok, ui::Icon::None);
        instance.activatePrevious();
        return 0;
    }

    ui::Program::setApplicationIdentity();
    ui::Program program;
    program.listenForActivation(instance);
    program.show();
    program.startSession();
    if (!ui::EndRequested() && !instance.lockProblem().isEmpty()) {
        ui::DialogService::instance().message(
            nullptr, ui::ProductName(),
            instance.lockProblem() +
                QStringLiteral("。\nミラモはこのまま起動しますが、取り除くまで、この場所の"
                               "ロックは使われません。"),
            ui::Buttons::Ok, ui::Icon::Warning);
    }
    // A signal that came while a start-up question was open has ended its loop; the
    // main loop would not hear of it.
    if (ui::EndRequested()) {
        return 0;
    }
    return app.exec();
}
