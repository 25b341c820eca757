/*
 * Carries one parts command from the menu click to the filled window. RunPartsCommand hands the
 * builder a vector to fill and two callbacks, then joins the parts into one text for the window's
 * memo. While the builder runs, a BuildGuard keeps a file-wide counter raised and the tool actions
 * disabled. An exception is held until the partial list is stored and the guard has finished, and
 * only then reported.
 */
#include "partscommand.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTextDocument>
#include <exception>
#include <utility>

#include "dialogs.h"
#include "partsforms.h"
#include "uiyield.h"

namespace miramo::ui {

namespace {

using engine::PartsKind;

// Counts both kinds together, so a running Tomato build also refuses a Kesasake one. It is a plain
// int, so builds must start and finish on one thread.
int buildsRunning = 0;

// Disables every tool action and the re-entry of a build for its lifetime; hides the
// progress bar and gives the actions their former state back at its end, also when
// the build ends by an exception.
class BuildGuard {
public:
    BuildGuard(QProgressBar* bar, const QList<QAction*>& actions) : bar_(bar) {
        ++buildsRunning;
        for (QAction* action : actions) {
            if (action != nullptr) {
                // The state is read before the action is disabled. An action may be listed only
                // once: a second entry would record false and, restored last, leave it disabled.
                actions_.push_back({action, action->isEnabled()});
                action->setEnabled(false);
            }
        }
    }
    BuildGuard(const BuildGuard&) = delete;
    BuildGuard& operator=(const BuildGuard&) = delete;
    ~BuildGuard() { finish(); }

    // Gives the actions back and resets and hides the bar (once).
    void finish() {
        // RunPartsCommand calls this and the destructor calls it again; without the flag the
        // counter would drop to -1.
        if (finished_) {
            return;
        }
        finished_ = true;
        for (const auto& [action, enabled] : actions_) {
            if (action) {
                action->setEnabled(enabled);
            }
        }
        if (bar_) {
            bar_->setValue(0);
            bar_->hide();
        }
        --buildsRunning;
    }

private:
    QPointer<QProgressBar> bar_;
    std::vector<std::pair<QPointer<QAction>, bool>> actions_;
    bool finished_ = false;
};

// Rethrows the stored exception to learn its type. The pointer must not be null, which the caller
// checks first.
QString ErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("不明なエラー");
    }
}

}  // namespace

bool PartsBuildRunning() {
    return buildsRunning > 0;
}

// Integer division drops the remainder: a count of 1005 gives 1105, and one below 10 gets nothing
// added.
int PartsProgressMaximum(PartsKind kind) {
    const int count = static_cast<int>(engine::CompletePartsCount(kind));
    return count + count / 10;
}

QString PartsQuestion(PartsKind kind) {
    return kind == PartsKind::Tomato ? QStringLiteral("「トマト」型部品を作ります。")
                                     : QStringLiteral("「今朝酒」型部品を作ります。");
}

QString JoinParts(const std::vector<engine::Text>& parts) {
    // Sums the sizes first so that the text is allocated once: parts of 3 and 5 units reserve 10,
    // breaks included.
    qsizetype length = 0;
    for (const engine::Text& part : parts) {
        length += static_cast<qsizetype>(part.size()) + 1;
    }
    QString text;
    text.reserve(length);
    for (const engine::Text& part : parts) {
        text.append(QStringView(part.data(), static_cast<qsizetype>(part.size())));
        text.append(QLatin1Char('\n'));
    }
    return text;
}

void RunPartsCommand(PartsKind kind, TForm2* form2, TForm3* form3, const PartsCommandContext& ctx) {
    PartsWindow* window = kind == PartsKind::Tomato ? static_cast<PartsWindow*>(form2)
                                                    : static_cast<PartsWindow*>(form3);
    if (window == nullptr) {
        return;
    }
    // The memo's present text decides, edits included, so emptying the memo makes the next command
    // build again.
    if (window->lineCount() > 0) {
        window->showList(ctx.owner);
        return;
    }
    if (PartsBuildRunning()) {
        return;  // one build at a time; its window shows when it is done
    }
    if (Ask(ctx.owner, PartsQuestion(kind), Buttons::OkCancel) != Answer::Ok) {
        return;
    }

    QPointer<QProgressBar> bar = ctx.progressBar;
    if (bar) {
        bar->setMaximum(PartsProgressMaximum(kind));
        bar->show();
    }
    QPointer<PartsWindow> target = window;
    target->Memo1->clear();

    std::exception_ptr error;
    std::size_t built = 0;
    {
        BuildGuard guard(ctx.progressBar, ctx.toolActions);
        std::vector<engine::Text> parts;
        const engine::Progress progress = [bar](std::size_t count) {
            if (bar) {
                bar->setValue(static_cast<int>(count));
            }
        };
        UiYield uiYield;
        const engine::YieldToUi yield = [&uiYield] { uiYield(); };
        try {
            // An empty build function also ends up in the catch below, as std::bad_function_call.
            ctx.build(kind, parts, progress, yield);
        } catch (...) {
            error = std::current_exception();
        }
        // The parts built so far reach the window even when the build failed.
        built = parts.size();
        // The window may have been destroyed during the build, hence the check here and again
        // before it is shown.
        if (target) {
            target->setList(JoinParts(parts));
        }
        guard.finish();
    }
    if (error) {
        ReportError(ctx.owner, QStringLiteral("部品の作成中にエラーが発生しました。\n%1\n"
                                              "作成できた%2個の部品は一覧に入っています。")
                                   .arg(ErrorText(error))
                                   .arg(built));
        return;
    }
    if (!target || EndRequested()) {
        return;  // the program is ending: no window comes up and nothing is said
    }

    // Only a fresh build moves this window; showing an existing list returned earlier. With form2
    // at (505, 90) it goes to (585, 154).
    if (kind == PartsKind::Kesasake && form2 != nullptr) {
        target->move(form2->pos() + TForm3::kOffsetFromForm2);
    }
    target->showList(ctx.owner);
    Inform(target, QString::number(target->lineCount()) + QStringLiteral("個の部品を作りました"));
    target->Memo1->document()->setModified(false);
}

}  // namespace miramo::ui
