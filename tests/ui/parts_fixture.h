#pragma once

// The program's windows for the parts commands: the main window with its status
// bar's progress bar and the four tool items, the two parts windows, and a
// scripted dialog service.

#include <gtest/gtest.h>
#include <QAction>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "engine.h"
#include "partscommand.h"
#include "partsforms.h"
#include "program.h"
#include "scripted_dialogs.h"
#include "tform1.h"

namespace miramo::test {

class PartsFixture : public ::testing::Test {
protected:
    PartsFixture()
        : program(std::make_unique<ui::Program>()),
          owner(program->form1()),
          progressBar(program->form1().ProgressBar1),
          tools{program->form1().Tool1, program->form1().Tool2, program->form1().Tomato2,
                program->form1().Kesasake2},
          form2(program->form2()),
          form3(program->form3()) {
        owner.setGeometry(200, 150, 600, 400);
        program->show();
    }

    // Returns the context the main window passes, with build in place of the engine
    // unless it is empty.
    ui::PartsCommandContext context(ui::PartsBuilder build = {}) {
        ui::PartsCommandContext ctx = program->form1().partsContext();
        if (build) {
            ctx.build = std::move(build);
        }
        return ctx;
    }

    // Returns the window that shows the list of kind.
    ui::PartsWindow& windowOf(engine::PartsKind kind) {
        return kind == engine::PartsKind::Tomato ? static_cast<ui::PartsWindow&>(form2)
                                                 : static_cast<ui::PartsWindow&>(form3);
    }

    // Answers the build question with answer and runs the command of kind.
    void run(engine::PartsKind kind, ui::Answer answer, ui::PartsBuilder build = {}) {
        dialogs.setNextAnswer(answer);
        ui::RunPartsCommand(kind, &form2, &form3, context(std::move(build)));
    }

    // Returns the memo's lines (the break after the last line starts none).
    static QStringList memoLines(const ui::PartsWindow& window);

    // Returns a builder that delivers items with a progress report and a yield each.
    static ui::PartsBuilder fakeBuilder(std::vector<std::u16string> items);

    // Returns the kinds of dialog shown so far, in order.
    std::vector<ScriptedDialogs::Shown::Kind> shownKinds() const;

    ScriptedDialogs dialogs;
    std::unique_ptr<ui::Program> program;
    ui::TForm1& owner;  // the main window
    QProgressBar* progressBar = nullptr;
    std::vector<QAction*> tools;
    ui::TForm2& form2;
    ui::TForm3& form3;
};

}  // namespace miramo::test
