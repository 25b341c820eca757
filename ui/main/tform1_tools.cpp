// The parts tools: the トマト and 今朝酒 lists.

#include "tform1.h"

#include "partscommand.h"

namespace miramo::ui {

namespace {

// Returns the context of a build started from the main window: its progress bar and
// every menu item that starts a build (both are disabled while one runs).
PartsCommandContext ToolContext(TForm1* form) {
    PartsCommandContext ctx;
    ctx.owner = form;
    ctx.progressBar = form->ProgressBar1;
    ctx.toolActions = {form->Tool1, form->Tool2, form->Tomato2, form->Kesasake2};
    return ctx;
}

}  // namespace

void TForm1::Tool1Click() {
    RunPartsCommand(engine::PartsKind::Tomato, Form2, Form3, ToolContext(this));
}

void TForm1::Tool2Click() {
    RunPartsCommand(engine::PartsKind::Kesasake, Form2, Form3, ToolContext(this));
}

}  // namespace miramo::ui
