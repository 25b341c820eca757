/*
 * Runs the window around one parts list, with the memo's document as the store of both the text
 * and its modified flag. setList() and a successful SaveAs1Click() clear the flag, and it decides
 * whether closing or exiting asks about saving. Closing goes through closeEvent() to
 * FormCloseQuery(), which lets the window hide in any case, while settleForExit() can stop the
 * exit. At exit, settleForExit() must come before closeWithoutAsking(), which turns the closing
 * question off.
 */
#include "partswindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include "dialogs.h"
#include "errorreason.h"
#include "fonts.h"
#include "paths.h"
#include "savetext.h"

namespace miramo::ui {

namespace {

const QString kSaveTitle = QStringLiteral("名前を付けて保存");
const QString kSaveFilter =
    QStringLiteral("テキストファイル(*.txt)|*.txt|CSVファイル(*.csv)|*.csv");

// Returns text with a line break after its last line, as every line of a saved list has.
QString WithFinalBreak(const QString& text) {
    // An empty memo stays empty instead of becoming one blank line, and a text that already ends
    // in a break gets no second one.
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n'))) {
        return text;
    }
    return text + QLatin1Char('\n');
}

}  // namespace

PartsWindow::PartsWindow(const PartsWindowTraits& traits, QWidget* parent)
    : QMainWindow(parent), traits_(traits) {
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_QuitOnClose, false);  // closing a parts window only hides it
    setWindowTitle(traits_.caption);
    setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(JapaneseFont(QStringLiteral("ＭＳ ゴシック"), traits_.memoFontPixels, true));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCentralWidget(Memo1);

    File1 = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    SaveAs1 = File1->addAction(QStringLiteral("名前を付けて保存(&S)"));
    Close1 = File1->addAction(QStringLiteral("閉じる(&C)"));
    Edit1 = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    Copy1 = Edit1->addAction(QStringLiteral("コピー(&C)"));
    A1 = Edit1->addAction(QStringLiteral("すべてを選択(&A)"));

    SaveAs1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Close1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    A1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    Memo1->setAccessibleName(traits_.caption + QStringLiteral("の一覧"));

    connect(SaveAs1, &QAction::triggered, this, [this] { SaveAs1Click(); });
    connect(Close1, &QAction::triggered, this, &PartsWindow::Close1Click);
    connect(Copy1, &QAction::triggered, this, &PartsWindow::Copy1Click);
    connect(A1, &QAction::triggered, this, &PartsWindow::A1Click);

    // The memo's area is 182 x 432 pixels; the menu bar sits above it.
    resize(182, 432 + menuBar()->sizeHint().height());
    move(traits_.designedPlace);
}

int PartsWindow::lineCount() const {
    const QTextDocument* document = Memo1->document();
    const int blocks = document->blockCount();
    // A block's length includes its separator, so an empty last block has length 1 and is not
    // counted. "a\nb\n" has 3 blocks and gives 2, "a\nb" also gives 2, and an empty memo gives 1 -
    // 1 = 0. Wrapped lines count once, since blocks are counted.
    return document->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

bool PartsWindow::isModified() const {
    return Memo1->document()->isModified();
}

void PartsWindow::setList(const QString& list) {
    Memo1->setPlainText(list);
    // Filling the memo is no user edit, so closing asks nothing until the text is changed.
    Memo1->document()->setModified(false);
}

void PartsWindow::showList(QWidget* mainWindow) {
    // Placing happens on the first call only; later calls leave the window where the user put it.
    if (!shownBefore_) {
        shownBefore_ = true;
        placeFirstTime(mainWindow);
    }
    // Clears just the minimised bit, so a maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void PartsWindow::placeFirstTime(QWidget*) {}

bool PartsWindow::SaveAs1Click() {
    FileDialogRequest request;
    request.title = kSaveTitle;
    request.folder = platform::DefaultDialogFolder();
    request.fileName.clear();  // never propose the last name
    request.filter = kSaveFilter;
    request.defaultSuffix = QStringLiteral("txt");
    request.confirmOverwrite = traits_.confirmOverwrite;
    request.confirmCreate = traits_.confirmCreate;

    const QString path = DialogService::instance().saveFileName(this, request);
    if (path.isEmpty()) {
        return false;
    }
    const std::optional<platform::TextEncoding> written = SaveText(
        this, path, WithFinalBreak(Memo1->toPlainText()), platform::TextEncoding::Cp932,
        QStringLiteral("この一覧には、") + platform::EncodingName(platform::TextEncoding::Cp932) +
            QStringLiteral("で保存できない文字%1が含まれています。\n") +
            platform::EncodingName(platform::TextEncoding::Utf8Bom) +
            QStringLiteral("で保存しますか？\n「いいえ」を選ぶと保存しません。"));
    // Nothing was written, so the modified flag stays set and the edits are asked about again
    // later.
    if (!written) {
        return false;
    }
    Inform(this, SavedNote(path));
    Memo1->document()->setModified(false);
    return true;
}

void PartsWindow::Close1Click() {
    close();
}

void PartsWindow::Copy1Click() {
    Memo1->copy();
}

void PartsWindow::A1Click() {
    Memo1->selectAll();
}

bool PartsWindow::FormCloseQuery() {
    if (isModified()) {
        const Answer answer =
            Ask(this, QStringLiteral("名前を付けて保存しますか？"), Buttons::YesNo);
        // The save's result is ignored: after a cancelled or failed save the window still hides,
        // and its edits remain marked for settleForExit().
        if (answer != Answer::No) {
            SaveAs1Click();
        }
    }
    return true;  // the window hides whatever the answer; the memo keeps its text
}

bool PartsWindow::settleForExit() {
    if (!isModified()) {
        return true;
    }
    const Answer answer =
        Ask(this,
            QStringLiteral("「%1」の一覧が変更されています。名前を付けて保存しますか？")
                .arg(traits_.caption),
            Buttons::YesNoCancel);
    switch (answer) {
        case Answer::Yes:
            // A save that did not go through returns false and so stops the exit, unlike in
            // FormCloseQuery().
            return SaveAs1Click();
        case Answer::No:
            // The modified flag stays set after No, so a plain close would ask again;
            // closeWithoutAsking() prevents that.
            return true;
        default:
            return false;
    }
}

void PartsWindow::closeEvent(QCloseEvent* event) {
    // exiting_ is tested first, so once it is set FormCloseQuery() is not called and no question
    // appears.
    if (exiting_ || FormCloseQuery()) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace miramo::ui
