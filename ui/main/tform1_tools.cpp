// The parts tools: the トマト and 今朝酒 lists.

#include "tform1.h"

#include "partscommand.h"

namespace miramo::ui {

// Both tool clicks below build this context afresh, so RunPartsCommand gets this window as owner,
// its progress bar and the four actions as they stand at that click.
PartsCommandContext TForm1::PartsContext() {
    PartsCommandContext ctx;
    ctx.owner = this;
    ctx.progressBar = ProgressBar1;
    ctx.toolActions = {Tool1, Tool2, Tomato2, Kesasake2};
    return ctx;
}

void TForm1::Tool1Click() {
    RunPartsCommand(engine::PartsKind::Tomato, Form2, Form3, PartsContext());
}

void TForm1::Tool2Click() {
    RunPartsCommand(engine::PartsKind::Kesasake, Form2, Form3, PartsContext());
}

}  // namespace miramo::ui
