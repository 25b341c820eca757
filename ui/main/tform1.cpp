// The main window's life: creation and set-up, the clock, resizing, closing,
// minimising, and the routing of mouse and key events to the handlers.

#include "tform1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <chrono>

#include "candidatebutton.h"
#include "cp932validator.h"
#include "identity.h"
#include "readingservice.h"
#include "variantlistmodel.h"

namespace miramo::ui {

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), reading_(std::make_unique<ReadingService>()) {
    buildLayout();
    buildMenus();
    bindControls();
    // The designed client area lies below the menu bar.
    resize(width(), height() + menuBar()->sizeHint().height());
    Timer1->start();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::setWindows(TForm2* form2, TForm3* form3, TForm4* form4, TForm5* form5) {
    Form2 = form2;
    Form3 = form3;
    Form4 = form4;
    Form5 = form5;
}

CandidateButton* TForm1::phraseButton(int kind) const {
    if (kind < 1 || kind > static_cast<int>(PhraseButtons.size())) {
        return nullptr;
    }
    return PhraseButtons[static_cast<std::size_t>(kind - 1)];
}

QString TForm1::countCaption(int count) {
    return QStringLiteral("バリエーション %1件").arg(count);
}

QString TForm1::partCaption(int count, const QString& total, bool ranked) {
    // A total of many digits (a long candidate may have thousands) shows as a power of ten.
    constexpr qsizetype kMostDigits = 12;
    const QString shown =
        total.size() <= kMostDigits
            ? total
            : QStringLiteral("約%1.%2×10^%3").arg(total[0]).arg(total[1]).arg(total.size() - 1);
    return (ranked ? QStringLiteral("バリエーション 上位%1件／%2件")
                   : QStringLiteral("バリエーション 先頭%1件／%2件"))
        .arg(count)
        .arg(shown);
}

void TForm1::bindControls() {
    Edit1->setValidator(new Cp932Validator(
        Edit1, [this] { return Options.BlankLetter; },
        [this](const QString& why) { refuseInput(why); }));
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
    connect(Edit1, &QLineEdit::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Edit1->mapToGlobal(pos)); });
    Edit1->installEventFilter(this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TForm1::stopList);

    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int value) {
        Options.RandomLength = value;
        UpDown1Click();
    });
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);

    connect(ListBox0, &QListWidget::doubleClicked, this, &TForm1::ListBox0DblClick);
    connect(ListBox1, &QListView::doubleClicked, this, &TForm1::ListBox1DblClick);
    ListBox0->installEventFilter(this);
    ListBox1->installEventFilter(this);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::PageControl1Change);

    StatusPanel0->installEventFilter(this);
    // A disabled control passes no context menu on to its parent; the filter
    // shows the window's menu for it (Edit1 and the spinner have menus of their own).
    for (QWidget* child : findChildren<QWidget*>()) {
        const bool ownMenu = child == Edit1 || child == UpDown1 || UpDown1->isAncestorOf(child);
        if (!ownMenu && qobject_cast<QMenu*>(child) == nullptr && child != menuBar()) {
            child->installEventFilter(this);
        }
    }
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

void TForm1::FormCreate() {
    loadSettings();

    placeListBox1();
    setUpReading();
    if (Options.FileName.trimmed().isEmpty()) {
        Options.FileName = ui::Options::DefaultFileName();
    }

    placeProgressBar();
    ProgressBar1->hide();
    StatusBar1->update();

    PhraseButtons = {Button1, Button2, Button3, Button4};
    for (int kind = 1; kind <= 4; ++kind) {
        CandidateButton* button = phraseButton(kind);
        button->setProperty("Tag", kind);
        connect(button, &QPushButton::clicked, this, [this, button] {
            if (button->isOffered()) {
                Button1Click(button);
            }
        });
    }

    setWindowTitle(ProductName());
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->clear();
    // Options.ImeOn has nothing to switch here: the desktop's input method serves
    // every box as the user has set it up.
    Timer1Timer();
    random_.seed(
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    UpDown1->setAlignment(Qt::AlignCenter);
    UpDown1->setValue(Options.RandomLength);
    UpDown1Click();
    Edit1->setFocus();
}

void TForm1::FormResize() {
    // The two columns follow the new width at once.
    GridPanel1->layout()->invalidate();
    GridPanel1->layout()->activate();
}

void TForm1::Timer1Timer() {
    // The weekday in Japanese, one kanji, like every other text of the program.
    StatusPanel0->setText(
        QLocale(QLocale::Japanese, QLocale::Japan)
            .toString(QDateTime::currentDateTime(), QStringLiteral("yyyy/MM/dd(ddd) HH:mm")));
    // A long path loses its middle, where the folders repeat least; the tooltip gives
    // it whole.
    const int room = StatusPanel1->contentsRect().width() - 2 * StatusPanel1->margin() - 4;
    StatusPanel1->setText(
        StatusPanel1->fontMetrics().elidedText(Options.FileName, Qt::ElideMiddle, room));
    StatusPanel1->setToolTip(Options.FileName);
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::Iconize1Click() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog)) {
            window->showMinimized();
        }
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    // An expansion still running under this close ends at its next yield.
    ++listsGeneration_;
    event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    // The menu bar is no control of the window's own.
    if (menuBar()->geometry().contains(event->pos())) {
        return;
    }
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && watched->isWidgetType() &&
        !static_cast<QWidget*>(watched)->isEnabled()) {
        PopupMenu1->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (watched == Edit1 && event->type() == QEvent::MouseButtonDblClick) {
        Clear1Click();
        return true;
    }
    if ((watched == ListBox0 || watched == ListBox1) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QChar typed;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            typed = QChar(13);
        } else if (!key->text().isEmpty()) {
            typed = key->text().front();
        }
        if (!typed.isNull()) {
            if (watched == ListBox0) {
                ListBox0KeyPress(typed);
            } else {
                ListBox1KeyPress(typed);
            }
        }
        return false;  // the list handles the key as well
    }
    if (watched == StatusPanel0 &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        placeProgressBar();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace miramo::ui
