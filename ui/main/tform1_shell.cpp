// The commands that reach outside the program: launchers, help, About, homepage.

#include "tform1.h"

namespace miramo::ui {

void TForm1::DeskTop1Click() {}

void TForm1::StartUp1Click() {}

void TForm1::Menu1Click() {}

void TForm1::Help2Click() {}

void TForm1::About1Click() {}

void TForm1::Site1Click() {}

}  // namespace miramo::ui
