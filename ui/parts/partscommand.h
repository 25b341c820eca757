#pragma once

// The main window's two support-tool commands: build a parts list into its window
// (after a question, with a progress bar) or, when the window already holds a list,
// only show it.

#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "engine.h"
#include "uiyield.h"

class QAction;
class QProgressBar;
class QWidget;

namespace miramo::ui {

class TForm2;
class TForm3;

// Builds a parts list of kind into parts, as the engine's MakeParts does.
using PartsBuilder =
    std::function<void(engine::PartsKind kind, std::vector<engine::Text>& parts,
                       const engine::Progress& progress, const engine::YieldToUi& yield)>;

struct PartsCommandContext {
    QWidget* owner = nullptr;             // the main window: parent of the question
    QProgressBar* progressBar = nullptr;  // the status bar's bar, hidden between builds
    QList<QAction*> toolActions;          // every item that starts a build, disabled meanwhile
    // What makes the list: the engine's generator, unless the caller has another. It
    // stops at its next yield once the program is to end.
    PartsBuilder build = [](engine::PartsKind kind, std::vector<engine::Text>& parts,
                            const engine::Progress& progress, const engine::YieldToUi& yield) {
        engine::MakeParts(kind, parts, progress, yield, [] { return EndRequested(); });
    };
};

// Shows the window of kind (TForm2 for Tomato, TForm3 for Kesasake) when its memo holds
// a list; otherwise asks, builds the list with progress and shows it with its count.
void RunPartsCommand(engine::PartsKind kind, TForm2* form2, TForm3* form3,
                     const PartsCommandContext& ctx);

// Returns whether a parts build is running (a second one is refused meanwhile).
bool PartsBuildRunning();

// Returns the progress bar's maximum for a build of kind: the complete count and a tenth.
int PartsProgressMaximum(engine::PartsKind kind);

// Returns the question asked before a build of kind.
QString PartsQuestion(engine::PartsKind kind);

// Returns the parts as memo text, every part followed by "\n".
QString JoinParts(const std::vector<engine::Text>& parts);

}  // namespace miramo::ui
