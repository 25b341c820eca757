// The program's entry: one running instance per executable name, then the five
// windows, of which only the main window shows at start.

#include <QApplication>

#include "dialogs.h"
#include "identity.h"
#include "partsforms.h"
#include "paths.h"
#include "shellcommands.h"
#include "singleinstance.h"
#include "tform1.h"
#include "tform4.h"
#include "tform5.h"

namespace {

using namespace miramo;

// Restores the program's minimised windows and brings the main window to the front.
void BringForward(ui::TForm1& main, const QString& token) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isMinimized()) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        }
    }
    main.show();
    main.raise();
    if (!token.isEmpty()) {
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());  // lets Wayland hand over the focus
    }
    main.activateWindow();
}

}  // namespace

int main(int argc, char** argv) {
    const QString name = platform::InstanceName();

    // The command line is not read: the application sees the program's name alone.
    static char fallbackName[] = "miramo";
    char* appArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int appArgc = 1;
    QApplication app(appArgc, appArgv);

    platform::SingleInstance instance(name);
    if (instance.isAlreadyRunning()) {
        ui::DialogService::instance().message(nullptr, QString(),
                                              QStringLiteral("既に起動されています。"),
                                              ui::Buttons::Ok, ui::Icon::None);
        instance.activatePrevious();
        return 0;
    }

    QApplication::setApplicationDisplayName(ui::ProductName());
    QApplication::setWindowIcon(ui::ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(MIRAMO_APP_ID));

    ui::TForm1 form1;
    ui::TForm2 form2;
    ui::TForm3 form3;
    ui::TForm4 form4;
    ui::TForm5 form5;
    form1.setWindows(&form2, &form3, &form4, &form5);
    form4.attach(&form1.Options, form1.Option1->menuAction(), &form1);
    // Closing the main window ends the program, whatever else is open.
    for (QWidget* window : {static_cast<QWidget*>(&form2), static_cast<QWidget*>(&form3),
                            static_cast<QWidget*>(&form4), static_cast<QWidget*>(&form5)}) {
        window->setAttribute(Qt::WA_QuitOnClose, false);
    }
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, &form1,
                     [&form1](const QString& token) { BringForward(form1, token); });

    form1.show();
    return app.exec();
}
