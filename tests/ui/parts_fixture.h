#pragma once

// A stand-in for the main window's side of the parts commands: an owner window, the
// status bar's progress bar, the four tool items, the two parts windows and a
// scripted dialog service.

#include <gtest/gtest.h>
#include <QAction>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "dialogs.h"
#include "engine.h"
#include "partscommand.h"
#include "partsforms.h"

namespace miramo::test {

class PartsFixture : public ::testing::Test {
protected:
    PartsFixture() {
        owner.setWindowTitle(QStringLiteral("ミラモ"));
        owner.setGeometry(200, 150, 600, 400);
        progressBar = new QProgressBar(&owner);
        progressBar->hide();
        for (const char* name : {"Tool1", "Tool2", "Tomato2", "Kesasake2"}) {
            auto* action = new QAction(QString::fromLatin1(name), &owner);
            tools.push_back(action);
        }
        owner.show();
    }

    // Returns the context the main window passes; build empty means the real engine.
    ui::PartsCommandContext context(ui::PartsBuilder build = {}) {
        ui::PartsCommandContext ctx;
        ctx.owner = &owner;
        ctx.progressBar = progressBar;
        ctx.toolActions = QList<QAction*>(tools.begin(), tools.end());
        ctx.build = std::move(build);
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
    std::vector<ui::ScriptedDialogs::Shown::Kind> shownKinds() const;

    ui::ScriptedDialogs dialogs;
    QWidget owner;
    QProgressBar* progressBar = nullptr;
    std::vector<QAction*> tools;
    ui::TForm2 form2;
    ui::TForm3 form3;
};

}  // namespace miramo::test
