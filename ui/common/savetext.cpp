/*
 * Writes a text to a file, changing the encoding only after a Yes and reporting a failed write
 * itself.
 */
#include "savetext.h"

#include "dialogs.h"

namespace miramo::ui {

std::optional<platform::TextEncoding> SaveText(QWidget* parent, const QString& path,
                                               const QString& text, platform::TextEncoding encoding,
                                               const QString& utf8Question) {
    if (encoding == platform::TextEncoding::Cp932 && !platform::Cp932CanHold(text)) {
        const QString character = platform::FirstCharOutsideCp932(text);
        // Asked before the file is touched, so a No leaves it as it was.
        if (!AskYes(parent, utf8Question.arg(platform::CharDescription(character)))) {
            return std::nullopt;
        }
        encoding = platform::TextEncoding::Utf8Bom;
    }
    const platform::WriteResult written = platform::WriteTextFile(path, text, encoding);
    if (!written.ok) {
        ReportError(parent, written.error);
        return std::nullopt;
    }
    // May differ from the encoding asked for, so the caller learns here which one the file has.
    return encoding;
}

QString SavedNote(const QString& path) {
    return path + QStringLiteral(" に保存しました。");
}

}  // namespace miramo::ui
