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

TForm4::SaveOutcome TForm4::mayReplace(const QString& path) {
    if (!unreadPaths_.contains(pathKey(path)) || !QFileInfo::exists(path)) {
        return SaveOutcome::Written;
    }
    const Answer answer =
        Ask(this,
            path + QStringLiteral(" は読み込めなかったため、その内容はこの編集中の文章に入って"
                                  "いません。\n\n"
                                  "はい: このファイルを別の名前に移して残し、編集中の文章を %1 に"
                                  "保存します。\n"
                                  "いいえ: このファイルはそのままにして、編集中の文章を別のファイル"
                                  "に残します。\n"
                                  "キャンセル: 保存しません。\n\n"
                                  "ファイルを移して保存しますか？")
                       .arg(QFileInfo(path).fileName()),
            Buttons::YesNoCancel, Answer::No);  // Enter keeps the file as it is
    if (answer == Answer::Yes) {
        if (!QFileInfo(path).isFile() || QFileInfo(path).isSymLink()) {
            return SaveOutcome::Written;  // no file to keep: the write says what stands there
        }
        QString error;
        const QString moved =
            platform::MoveFileAside(path, QStringLiteral("読み込めなかった"), &error);
        if (moved.isEmpty()) {
            ReportError(this, QStringLiteral("%1 を別の名前に移せません: %2").arg(path, error));
            return SaveOutcome::NotSaved;
        }
        movedAside_ = moved;
        return SaveOutcome::Written;
    }
    if (answer == Answer::No) {
        const QString kept = keepAside(text(), QFileInfo(path).completeBaseName());
        if (kept.isEmpty()) {
            return SaveOutcome::NotSaved;
        }
        Inform(this,
               QStringLiteral("%1 はそのままです。編集中の文章は次のファイルに残しました。\n%2")
                   .arg(path, kept));
        return SaveOutcome::KeptAside;
    }
    return SaveOutcome::NotSaved;
}

bool TForm4::saveTo(const QString& path) {
    return save(path) == SaveOutcome::Written;
}

TForm4::SaveOutcome TForm4::save(const QString& path) {
    movedAside_.clear();
    const SaveOutcome replace = mayReplace(path);
    if (replace != SaveOutcome::Written) {
        return replace;
    }
    if (isPalindromeFile(path) && movedAside_.isEmpty() && !mayOverwriteOutsideChange(path)) {
        return SaveOutcome::NotSaved;
    }
    const std::optional<platform::TextEncoding> encoding =
        SaveText(this, path, text(), encoding_,
                 QStringLiteral("%1 は") + platform::EncodingName(platform::TextEncoding::Cp932) +
                     QStringLiteral("で保存できない文字です。\n") +
                     platform::EncodingName(platform::TextEncoding::Utf8Bom) +
                     QStringLiteral("で保存しますか？"));
    if (!encoding) {
        return SaveOutcome::NotSaved;
    }
    unreadPaths_.remove(pathKey(path));
    const bool palindromeFile = isPalindromeFile(path);
    if (palindromeFile) {
        encoding_ = *encoding;  // the file now holds this encoding; keep it for later saves
        rememberStamp(path);
        // A copy elsewhere leaves the palindrome file without these changes: the
        // text still counts as changed until the palindrome file itself is written.
        // The journal goes with the change before anything is shown: a kill while
        // the message is open offers nothing back.
        Memo1->document()->setModified(false);
    }
    QString note = SavedNote(path);
    if (!movedAside_.isEmpty()) {
        note += QStringLiteral("\n読み込めなかった元のファイルは次の名前で残しました。\n") +
                movedAside_;
    }
    Inform(this, note);
    return SaveOutcome::Written;
}

}  // namespace miramo::ui
