// The parts tools: the トマト and 今朝酒 lists.

#include "tform1.h"

namespace miramo::ui {

void TForm1::Tool1Click() {}

void TForm1::Tool2Click() {}

}  // namespace miramo::ui
