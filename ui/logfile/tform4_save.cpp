// Writing the editor text: never a substituted character, never silently over a
// file that could not be read, and the modified flag kept on any failure.

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "dialogs.h"
#include "errorreason.h"
#include "options.h"
#include "savetext.h"
#include "tform4.h"

namespace miramo::ui {

QString TForm4::pathKey(const QString& path) {
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool TForm4::isPalindromeFile(const QString& path) const {
    return pathKey(path) == pathKey(options_.FileName);
}

bool TForm4::mayReplace(const QString& path) {
    if (!unreadPaths_.contains(pathKey(path)) || !QFileInfo::exists(path)) {
        return true;
    }
    return AskYes(
        this,
        path +
            QStringLiteral(" は読み込めなかったため、その内容はこの編集中の文章に入っていません。\n"
                           "上書きすると元の内容は失われます。上書きしますか？"),
        Answer::No);  // Enter keeps the file
}

bool TForm4::saveTo(const QString& path) {
    if (!mayReplace(path)) {
        return false;
    }
    if (isPalindromeFile(path) && !mayOverwriteOutsideChange(path)) {
        return false;
    }
    const std::optional<platform::TextEncoding> encoding =
        SaveText(this, path, text(), encoding_,
                 QStringLiteral("%1 は") + platform::EncodingName(platform::TextEncoding::Cp932) +
                     QStringLiteral("で保存できない文字です。\n") +
                     platform::EncodingName(platform::TextEncoding::Utf8Bom) +
                     QStringLiteral("で保存しますか？"));
    if (!encoding) {
        return false;
    }
    unreadPaths_.remove(pathKey(path));
    const bool palindromeFile = isPalindromeFile(path);
    if (palindromeFile) {
        encoding_ = *encoding;  // the file now holds this encoding; keep it for later saves
        rememberStamp(path);
    }
    Inform(this, SavedNote(path));
    if (palindromeFile) {
        // A copy elsewhere leaves the palindrome file without these changes: the
        // text still counts as changed until the palindrome file itself is written.
        Memo1->document()->setModified(false);
    }
    return true;
}

}  // namespace miramo::ui
