/*
 * Turns the state of the windows and dialogs into plain lists for the tests to compare, and
 * supplies a scripted replacement for the engine's list builder.
 */
#include "parts_fixture.h"

#include <QPlainTextEdit>

namespace miramo::test {

QStringList PartsFixture::memoLines(const ui::PartsWindow& window) {
    QStringList lines = window.Memo1->toPlainText().split(QLatin1Char('\n'));
    // A closing break leaves an empty last piece: "a\nb\n" splits into "a", "b" and "". Just one
    // is dropped, so a blank last line still counts.
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

ui::PartsBuilder PartsFixture::fakeBuilder(std::vector<std::u16string> items) {
    return [items = std::move(items)](engine::PartsKind, std::vector<engine::Text>& parts,
                                      const engine::Progress& progress,
                                      const engine::YieldToUi& yield) {
        for (const auto& item : items) {
            parts.push_back(item);
            // Reported after the push, so the counts run 1, 2, 3.
            progress(parts.size());
            yield();
        }
    };
}

std::vector<ScriptedDialogs::Shown::Kind> PartsFixture::shownKinds() const {
    std::vector<ScriptedDialogs::Shown::Kind> kinds;
    for (const auto& shown : dialogs.shown()) {
        kinds.push_back(shown.kind);
    }
    return kinds;
}

}  // namespace miramo::test
