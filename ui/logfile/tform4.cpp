#include "tform4.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <utility>

#include "dialogs.h"
#include "fonts.h"
#include "options.h"
#include "record.h"
#include "windowplace.h"

namespace miramo::ui {

TForm4::TForm4(Options& options, QWidget& mainWindow, QWidget* parent)
    : QMainWindow(parent), options_(options), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form4"));
    setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(JapaneseFont(QStringLiteral("ＭＳ ゴシック"), 13, true));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(false);  // Tab types a tab into the text
    setCentralWidget(Memo1);

    File1 = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    File1->setObjectName(QStringLiteral("File1"));
    Save1 = File1->addAction(QStringLiteral("上書き保存(&S)"));
    SaveAs1 = File1->addAction(QStringLiteral("名前を付けて保存(&A)"));
    Close1 = File1->addAction(QStringLiteral("閉じる(&C)"));
    Edit1 = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Copy1 = Edit1->addAction(QStringLiteral("コピー(&C)"));
    A1 = Edit1->addAction(QStringLiteral("すべてを選択(&A)"));
    // The keys a Linux desktop expects, shown in the menus beside the items.
    Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Close1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    A1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    Memo1->setAccessibleName(QStringLiteral("回文ファイルの内容"));
    Save1->setObjectName(QStringLiteral("Save1"));
    SaveAs1->setObjectName(QStringLiteral("SaveAs1"));
    Close1->setObjectName(QStringLiteral("Close1"));
    Copy1->setObjectName(QStringLiteral("Copy1"));
    A1->setObjectName(QStringLiteral("A1"));

    connect(Save1, &QAction::triggered, this, &TForm4::Save1Click);
    connect(SaveAs1, &QAction::triggered, this, &TForm4::SaveAs1Click);
    connect(Close1, &QAction::triggered, this, &TForm4::Close1Click);
    connect(Copy1, &QAction::triggered, this, &TForm4::Copy1Click);
    connect(A1, &QAction::triggered, this, &TForm4::A1Click);

    // The client area below the menu bar is 450 x 436.
    resize(450, 436 + menuBar()->sizeHint().height());
    FormCreate();
}

QString TForm4::text() const {
    QString raw = Memo1->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // Shift+Enter gives the text box's soft line break: on screen and on disk it is
    // a line break like any other (code page 932 has no such character).
    raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return raw;
}

bool TForm4::isModified() const {
    return Memo1->document()->isModified();
}

void TForm4::clearText() {
    Memo1->setPlainText(QString());
    Memo1->document()->setModified(false);
    encoding_ = platform::TextEncoding::Cp932;
    stampKnown_ = false;
    // An open editor left empty under the old caption would write that empty text
    // (and the records added to it) over the new file at the next save: it shows
    // the new file at once instead.
    if (isVisible()) {
        FormShow();
        placeCaret();
    }
}

void TForm4::showEditor() {
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
    // Activation may come later or not at all (the desktop decides): the caret
    // goes where new records go right away as well.
    placeCaret();
}

void TForm4::recordLine(const QString& line) {
    const QFileInfo file(options_.FileName);
    if (journal_ && Memo1->document()->isEmpty() && !isModified() && file.isFile() &&
        file.size() > kRecordAheadBytes) {
        // Reading a large file takes seconds: the record does not wait for it.
        platform::JournalBase base;
        base.fileName = options_.FileName;
        base.stamp = platform::FileStamp(options_.FileName);
        QString error;
        if (!journal_->startAhead(base, {line, options_.Addtop}, &error)) {
            journal_->remove();  // the whole text goes in once it is read
        }
    }
    holdReadError_ = true;
    showEditor();
    holdReadError_ = false;
    addRecord(line);
}

void TForm4::addRecord(const QString& line) {
    const RecordEdit edit = PlanRecord(text(), line, options_.Addtop);
    QTextCursor cursor(Memo1->document());
    cursor.setPosition(edit.position);
    cursor.insertText(edit.inserted);
    // Where the line itself ends, its line break not counted.
    lastRecord_ = line;
    lastRecordEnd_ = edit.position + static_cast<int>(edit.inserted.indexOf(line) + line.size());
    cursor.setPosition(edit.caret);
    Memo1->setTextCursor(cursor);
    scrollToCaret();
    // The record is on the disk before the recording returns, and before anything
    // is asked or reported.
    flushJournal();
    if (!heldReadError_.isEmpty()) {
        ReportError(this, std::exchange(heldReadError_, QString()));
    }
}

void TForm4::completeRecord(const QString& field) {
    const QString now = text();
    if (field.isEmpty() || lastRecordEnd_ < lastRecord_.size() || lastRecordEnd_ > now.size() ||
        QStringView(now).sliced(lastRecordEnd_ - lastRecord_.size(), lastRecord_.size()) !=
            lastRecord_) {
        return;  // the line changed or went meanwhile: it is the user's now
    }
    QTextCursor cursor(Memo1->document());
    cursor.setPosition(lastRecordEnd_);
    cursor.insertText(field);
    lastRecord_ += field;
    lastRecordEnd_ += static_cast<int>(field.size());
    flushJournal();
}

void TForm4::placeCaret() {
    QTextCursor cursor = Memo1->textCursor();
    cursor.movePosition(options_.Addtop ? QTextCursor::Start : QTextCursor::End);
    Memo1->setTextCursor(cursor);
    scrollToCaret();
}

void TForm4::scrollToCaret() {
    Memo1->ensureCursorVisible();
    // A window that was just shown may not have its final size yet: scroll again
    // once the pending layout has run.
    QTimer::singleShot(0, Memo1, [memo = Memo1] { memo->ensureCursorVisible(); });
}

void TForm4::FormCreate() {
    Memo1->document()->setModified(false);
}

void TForm4::FormShow() {
    if (!placed_) {
        CentreOver(this, &mainWindow_);
        placed_ = true;
    }
    const QString path = options_.FileName;
    setWindowTitle(QStringLiteral("回文ファイル - ") + path);
    if (!text().isEmpty()) {
        return;  // the editor's own text is never replaced by the file
    }
    // A large file shows how far the reading is in the caption; the window repaints,
    // but takes no input until the text is in.
    QElapsedTimer clock;
    clock.start();
    const QString caption = windowTitle();
    const auto progress = [this, &clock, &caption](qint64 done, qint64 total) {
        if (clock.elapsed() < kProgressAfterMs || total <= 0) {
            return;
        }
        setWindowTitle(caption + QStringLiteral(" (読み込み中 %1%)").arg(done * 100 / total));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const platform::ReadResult read = platform::ReadTextFile(path, progress);
    setWindowTitle(caption);
    if (!read.exists) {
        encoding_ = platform::TextEncoding::Cp932;
        rememberStamp(path);
        return;
    }
    if (!read.ok) {
        unreadPaths_.insert(pathKey(path));
        stampKnown_ = false;
        if (holdReadError_) {
            heldReadError_ = read.error;
        } else {
            ReportError(this, read.error);
        }
        return;
    }
    unreadPaths_.remove(pathKey(path));
    encoding_ = read.encoding;
    Memo1->setPlainText(read.text);
    Memo1->document()->setModified(false);
    rememberStamp(path);
}

void TForm4::Save1Click() {
    saveTo(options_.FileName);
}

void TForm4::SaveAs1Click() {
    FileDialogRequest request;
    request.title = QStringLiteral("名前を付けて保存");
    request.folder = QFileInfo(options_.FileName).absolutePath();
    request.fileName = lastSaveAsPath_;
    request.filter = QStringLiteral(
        "カンマ区切りファイル(*.csv)|*.csv|テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*."
        "*");
    request.defaultSuffix.clear();
    request.confirmOverwrite = false;
    const QString path = DialogService::instance().saveFileName(this, request);
    if (path.isEmpty()) {
        return;
    }
    lastSaveAsPath_ = path;
    saveTo(path);
}

void TForm4::Close1Click() {
    close();
}

void TForm4::Copy1Click() {
    Memo1->copy();
}

void TForm4::A1Click() {
    Memo1->selectAll();
}

void TForm4::FormCloseQuery(bool& canClose) {
    if (!isModified()) {
        return;
    }
    const Answer answer =
        Ask(this, QStringLiteral("回文ファイルが変更されています。保存しますか？"),
            Buttons::YesNoCancel);
    switch (answer) {
        case Answer::Yes:
            switch (save(options_.FileName)) {
                case SaveOutcome::Written:
                    break;
                case SaveOutcome::KeptAside:
                    // The file that could not be read stays; the text is in a file of
                    // its own, which the message named: nothing is left to keep.
                    Memo1->document()->setModified(false);
                    break;
                case SaveOutcome::NotSaved:
                    // A save that did not happen keeps the window open with its text.
                    canClose = false;
                    break;
            }
            break;
        case Answer::No:
            // The text stays in the editor; it just no longer counts as changed.
            Memo1->document()->setModified(false);
            break;
        default:
            canClose = false;
            break;
    }
}

void TForm4::FormClose() {
    Q_EMIT openChanged(false);
}

bool TForm4::closeForExit() {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        return false;
    }
    FormClose();
    hide();
    return true;
}

void TForm4::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        Q_EMIT openChanged(true);
        FormShow();
    }
    QMainWindow::showEvent(event);
}

void TForm4::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

}  // namespace miramo::ui
