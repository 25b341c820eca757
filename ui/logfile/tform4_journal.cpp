// The editor's unsaved text kept in the recovery journal, and the palindrome file
// changed by another program before a save.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>

#include "dialogs.h"
#include "options.h"
#include "record.h"
#include "tform4.h"

namespace miramo::ui {

void TForm4::useJournal(const QString& path) {
    journal_ = std::make_unique<platform::Journal>(path);
    if (journalTimer_ == nullptr) {
        journalTimer_ = new QTimer(this);
        journalTimer_->setSingleShot(true);
        journalTimer_->setInterval(kJournalDelayMs);
        connect(journalTimer_, &QTimer::timeout, this, [this] { flushJournal(); });
        connect(Memo1->document(), &QTextDocument::contentsChanged, this, &TForm4::textEdited);
        connect(Memo1->document(), &QTextDocument::modificationChanged, this,
                [this](bool modified) {
                    if (!modified && journal_) {
                        journalTimer_->stop();
                        journal_->remove();
                    }
                });
    }
}

void TForm4::textEdited() {
    // Typing is written within a second of the first change not yet written; the
    // timer is not restarted by later keys, so steady typing cannot hold it off.
    if (journal_ && isModified() && !journalTimer_->isActive()) {
        journalTimer_->start();
    }
}

bool TForm4::flushJournal(bool quiet) {
    if (!journal_) {
        return true;
    }
    journalTimer_->stop();
    if (!isModified()) {
        return true;
    }
    QString error;
    bool ok = false;
    if (journal_->isStarted()) {
        ok = journal_->record(text(), &error);
    } else {
        platform::JournalBase base;
        base.fileName = options_.FileName;
        base.encoding = static_cast<int>(encoding_);
        base.stamp = stampKnown_ ? stamp_ : QByteArray("?");
        base.fileUnread = unreadPaths_.contains(pathKey(options_.FileName));
        base.text = text();
        ok = journal_->start(base, &error);
    }
    if (!ok) {
        keepUnjournaled(error, quiet);
    }
    return ok;
}

void TForm4::keepUnjournaled(const QString& why, bool quiet) {
    // The text goes to disk first; the user hears of it after.
    QString error;
    if (!unjournaled_.isEmpty() && !platform::ReplaceTextAside(unjournaled_, text(), &error)) {
        unjournaled_.clear();  // that file went: a new one is made below
    }
    if (unjournaled_.isEmpty()) {
        // Not in the journal's folder, which just failed.
        unjournaled_ = setAsideIn({QFileInfo(options_.FileName).absolutePath(), QDir::homePath()},
                                  text(), QFileInfo(options_.FileName).completeBaseName(), &error);
    }
    if (journalReported_ || quiet) {
        return;
    }
    journalReported_ = true;
    if (!unjournaled_.isEmpty()) {
        ReportError(this, QStringLiteral("復元用の記録を書き込めません: %1\n"
                                         "保存していない文章は、保存するまで次のファイルに"
                                         "書き込んでおきます。\n%2")
                              .arg(why, unjournaled_));
        return;
    }
    ReportError(this, QStringLiteral("復元用の記録を書き込めません: %1\n"
                                     "このまま続けられますが、保存する前にプログラムが止まると、"
                                     "保存していない変更は失われます。")
                          .arg(why));
}

void TForm4::restoreText(const platform::JournalContents& contents, const QString& fileName) {
    options_.FileName = fileName;
    encoding_ = static_cast<platform::TextEncoding>(contents.base.encoding);
    QString restored = contents.text;
    if (pathKey(fileName) == pathKey(contents.base.fileName)) {
        stampKnown_ = contents.base.stamp != "?";
        stamp_ = contents.base.stamp;
        if (contents.base.fileUnread) {
            unreadPaths_.insert(pathKey(fileName));
        }
    } else {
        // Another file, chosen for this text: it keeps what it holds, and the
        // recovered lines it does not have are added to it.
        const platform::ReadResult read = platform::ReadTextFile(fileName);
        if (read.ok) {
            encoding_ = read.encoding;
            restored = AddMissingLines(read.text, contents.text, options_.Addtop);
        } else if (read.exists) {
            unreadPaths_.insert(pathKey(fileName));
            ReportError(this, read.error);
        }
        rememberStamp(fileName);
    }
    Memo1->setPlainText(restored);
    Memo1->document()->setModified(true);
    flushJournal();
}

QString TForm4::asideFolder() const {
    const QString journal = journal_ ? journal_->path() : platform::JournalFilePath();
    return QFileInfo(journal).absolutePath();
}

QString TForm4::setAsideIn(const QStringList& folders, const QString& text, const QString& stem,
                           QString* error) const {
    const QString name = stem.isEmpty() ? QStringLiteral("回文ファイル") : stem;
    for (const QString& folder : folders) {
        const QString path = platform::SetTextAside(folder, name, text, error);
        if (!path.isEmpty()) {
            return path;
        }
    }
    return {};
}

QString TForm4::keepAside(const QString& text, const QString& stem) {
    // The state folder first; where it is unfit (another user's, or others may write
    // there) or fails, beside the palindrome file, then in the home folder.
    QStringList folders{QFileInfo(options_.FileName).absolutePath(), QDir::homePath()};
    QString error = platform::JournalFolderRefusal(asideFolder());
    if (error.isEmpty()) {
        folders.prepend(asideFolder());
    }
    const QString path = setAsideIn(folders, text, stem, &error);
    if (path.isEmpty()) {
        ReportError(this,
                    QStringLiteral("保存していない文章を別のファイルに残せません: %1").arg(error));
    }
    return path;
}

void TForm4::rememberStamp(const QString& path) {
    stamp_ = platform::FileStamp(path);
    stampKnown_ = true;
}

bool TForm4::mayOverwriteOutsideChange(const QString& path) {
    // Only a regular file that differs from the one read or saved here (or one that
    // appeared) is asked about; a file that went away, or something that is no
    // regular file, is left to the save, which makes it anew or says why it cannot.
    const QByteArray now = platform::FileStamp(path);
    if (!stampKnown_ || now == stamp_ || now.isEmpty()) {
        return true;
    }
    const Answer answer = Ask(
        this,
        path + QStringLiteral(" は、読み込んだ後（または保存した後）にほかのプログラムで"
                              "変更されています。\n\n"
                              "はい: この編集中の文章で上書きします（ほかの変更は失われます）。\n"
                              "いいえ: ファイルの内容を読み込み直します（編集中の文章は別の"
                              "ファイルに残します）。\n"
                              "キャンセル: 保存しません。\n\n上書きしますか？"),
        Buttons::YesNoCancel, Answer::Cancel);  // Enter changes nothing
    if (answer == Answer::Yes) {
        return true;
    }
    if (answer == Answer::No) {
        const QString kept = reloadKeepingText(path);
        if (!kept.isEmpty()) {
            Inform(this,
                   QStringLiteral("ファイルの内容を読み込み直しました。それまでの編集中の文章は ") +
                       kept + QStringLiteral(" に残しました。"));
        }
    }
    return false;
}

QString TForm4::reloadKeepingText(const QString& path) {
    const platform::ReadResult read = platform::ReadTextFile(path);
    if (!read.ok && read.exists) {
        ReportError(this, read.error);
        return {};
    }
    // The present text goes to disk first, into the folder of the unsaved texts.
    flushJournal();
    const QString aside = keepAside(text(), QFileInfo(path).completeBaseName());
    if (aside.isEmpty()) {
        return {};
    }
    encoding_ = read.exists ? read.encoding : platform::TextEncoding::Cp932;
    unreadPaths_.remove(pathKey(path));
    Memo1->setPlainText(read.exists ? read.text : QString());
    Memo1->document()->setModified(false);
    rememberStamp(path);
    placeCaret();
    return aside;
}

}  // namespace miramo::ui
