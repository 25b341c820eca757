// Writing the editor text: never a substituted character, never silently over a
// file that could not be read, and the modified flag kept on any failure.

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "dialogs.h"
#include "identity.h"
#include "options.h"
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
    const Answer answer = DialogService::instance().message(
        this, ProductName(),
        path +
            QStringLiteral(" は読み込めなかったため、その内容はこの編集中の文章に入っていません。\n"
                           "上書きすると元の内容は失われます。上書きしますか？"),
        Buttons::YesNo, Icon::Question, Answer::No);  // Enter keeps the file
    return answer == Answer::Yes;
}

bool TForm4::saveTo(const QString& path) {
    if (!mayReplace(path)) {
        return false;
    }
    if (isPalindromeFile(path) && !mayOverwriteOutsideChange(path)) {
        return false;
    }
    const QString body = text();
    platform::TextEncoding encoding = encoding_;
    if (encoding == platform::TextEncoding::Cp932 && !platform::Cp932CanHold(body)) {
        const QString character = platform::FirstCharOutsideCp932(body);
        const Answer answer = DialogService::instance().message(
            this, ProductName(),
            platform::CharDescription(character) +
                QStringLiteral(" はシフトJIS（コードページ932）で保存できない文字です。\n"
                               "UTF-8（BOM付き）で保存しますか？"),
            Buttons::YesNo, Icon::Question);
        if (answer != Answer::Yes) {
            return false;
        }
        encoding = platform::TextEncoding::Utf8Bom;
    }
    const platform::WriteResult written = platform::WriteTextFile(path, body, encoding);
    if (!written.ok) {
        DialogService::instance().error(this, written.error);
        return false;
    }
    unreadPaths_.remove(pathKey(path));
    const bool palindromeFile = isPalindromeFile(path);
    if (palindromeFile) {
        encoding_ = encoding;  // the file now holds this encoding; keep it for later saves
        rememberStamp(path);
    }
    DialogService::instance().message(
        this, ProductName(), path + QStringLiteral(" に保存しました。"), Buttons::Ok, Icon::None);
    if (palindromeFile) {
        // A copy elsewhere leaves the palindrome file without these changes: the
        // text still counts as changed until the palindrome file itself is written.
        Memo1->document()->setModified(false);
    }
    return true;
}

}  // namespace miramo::ui
