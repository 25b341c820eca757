// The commands that reach outside the program: launchers, help, About, homepage.

#include "tform1.h"

#include "shellcommands.h"

namespace miramo::ui {

void TForm1::DeskTop1Click() {
    RegisterLauncher(this, platform::LauncherPlace::Desktop);
}

void TForm1::StartUp1Click() {
    RegisterLauncher(this, platform::LauncherPlace::Autostart);
}

void TForm1::Menu1Click() {
    RegisterLauncher(this, platform::LauncherPlace::Applications);
}

void TForm1::Help2Click() {
    OpenHelp(this);
}

void TForm1::About1Click() {
    ShowAboutBox(this, random_);
}

void TForm1::Site1Click() {
    OpenHomepage(this);
}

}  // namespace miramo::ui
