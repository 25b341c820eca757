// The main window's control tree: the input side on the left, the variation side
// on the right, the status bar at the bottom.

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "candidatebutton.h"
#include "fonts.h"
#include "tform1.h"
#include "variantlistmodel.h"

namespace miramo::ui {

namespace {

// Rows of the voicing list laid out per round of events.
constexpr int kListBox1LayoutBatch = 25000;

// The designed size of the client area (below the menu bar).
constexpr int kClientWidth = 547;
constexpr int kClientHeight = 321;
// The grid's two columns share the width 55 : 45.
constexpr int kLeftColumnShare = 550;
constexpr int kRightColumnShare = 450;

QFont WindowFont() {
    return JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 12);
}
QFont FixedFont() {
    return JapaneseFont(QStringLiteral("ＭＳ ゴシック"), 13, true);
}

// Sizes the rows of a list that carry a second line (a writing under its variant) to
// the list's width, but never narrower than the first line: a second line too long
// for the list ends in an ellipsis instead of widening every row, and the row's
// tooltip holds it whole. Rows of one line keep their own width.
class FitToListDelegate : public QStyledItemDelegate {
public:
    explicit FitToListDelegate(QListView* view) : QStyledItemDelegate(view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QStringList lines = index.data().toString().split(QLatin1Char('\n'));
        if (lines.size() < 2) {
            return size;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QFontMetrics metrics(item.font);
        int widest = 0;
        for (const QString& line : lines) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        const int margin = size.width() - widest;
        // The room beside a vertical scroll bar, whether or not it shows yet.
        int room = view_->viewport()->width();
        if (!view_->verticalScrollBar()->isVisible()) {
            room -= view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
        }
        const int first = metrics.horizontalAdvance(lines.front()) + margin;
        size.setWidth(std::min(size.width(), std::max(room, first)));
        return size;
    }

private:
    QListView* view_;
};

// Returns a status-bar panel of the given width with centred text.
QLabel* NewPanel(QWidget* parent, int width) {
    auto* panel = new QLabel(parent);
    panel->setFixedWidth(width);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

// Returns a candidate button: hand cursor, fixed font, disabled until there is input.
CandidateButton* NewCandidate(QWidget* parent, const QString& caption, const QString& tip) {
    auto* button = new CandidateButton(caption, tip, parent);
    button->setFont(FixedFont());
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(34);
    button->setMinimumWidth(60);
    button->setEnabled(false);
    return button;
}

// Returns a tab page whose one child fills it.
QWidget* NewPage(QTabWidget* tabs, const QString& caption) {
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs->addTab(page, caption);
    return page;
}

}  // namespace

void TForm1::buildLayout() {
    setFont(WindowFont());
    setContextMenuPolicy(Qt::DefaultContextMenu);
    buildStatusBar();

    GridPanel1 = new QWidget(this);
    auto* grid = new QHBoxLayout(GridPanel1);
    grid->setContentsMargins(2, 2, 2, 0);
    grid->setSpacing(0);
    setCentralWidget(GridPanel1);
    buildInputSide(grid);
    buildVariationSide(grid);

    Timer1 = new QTimer(this);
    Timer1->setInterval(5000);
    orderFocusAndNameControls();
    resize(kClientWidth, kClientHeight);
}

void TForm1::buildStatusBar() {
    // Status bar: the clock and the palindrome file, with the parts builds'
    // progress bar lying over the clock while it runs.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setFixedHeight(22);
    StatusBar1->setToolTip(QStringLiteral("現在の日時と回文ファイル名を表示しています"));
    StatusPanel0 = NewPanel(StatusBar1, 128);
    StatusPanel1 = NewPanel(StatusBar1, 300);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1);
    setStatusBar(StatusBar1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
}

void TForm1::buildInputSide(QHBoxLayout* grid) {
    // The input side.
    Panel1 = new QWidget(GridPanel1);
    // Its narrowest is what its rows need: no minimum of its own.
    auto* left = new QVBoxLayout(Panel1);
    left->setContentsMargins(4, 4, 4, 4);
    left->setSpacing(6);
    grid->addWidget(Panel1, kLeftColumnShare);

    GroupBox2 = new QGroupBox(QStringLiteral("もとの半分"), Panel1);
    GroupBox2->setFixedHeight(90);
    auto* half = new QVBoxLayout(GroupBox2);
    half->setContentsMargins(0, 0, 0, 0);
    half->setSpacing(0);
    auto* editRow = new QVBoxLayout;
    editRow->setContentsMargins(8, 4, 8, 4);
    Edit1 = new QLineEdit(GroupBox2);
    Edit1->setToolTip(QStringLiteral("ダブルクリックでクリア"));
    Edit1->setContextMenuPolicy(Qt::CustomContextMenu);
    editRow->addWidget(Edit1);
    half->addLayout(editRow, 1);

    // The random-input row: the spinner and its label, おまかせ and かきまぜ.
    Panel3 = new QWidget(GroupBox2);
    Panel3->setFixedHeight(33);
    half->addWidget(Panel3);
    UpDown1 = new QSpinBox(Panel3);
    UpDown1->setRange(0, 9);
    UpDown1->setValue(0);
    UpDown1->setGeometry(42, 3, 41, 22);
    LabeledEdit1 = UpDown1->findChild<QLineEdit*>();
    LabeledEdit1Label = new QLabel(QStringLiteral("文字"), Panel3);
    LabeledEdit1Label->setBuddy(UpDown1);
    LabeledEdit1Label->setGeometry(89, 3, 28, 22);
    LabeledEdit1Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Button5 = new QPushButton(QStringLiteral("おまかせ"), Panel3);
    Button5->setGeometry(121, 1, 71, 25);
    Button5->setEnabled(false);
    Button6 = new QPushButton(QStringLiteral("かきまぜ"), Panel3);
    Button6->setGeometry(206, 1, 71, 25);
    Button6->setEnabled(false);
    // However narrow the window, the row keeps room for its last button.
    Panel3->setMinimumWidth(Button6->geometry().right() + 1 + 4);
    left->addWidget(GroupBox2);

    // The four candidates, one above the other, widening with the window.
    GroupBox1 = new QGroupBox(QStringLiteral("できた回文"), Panel1);
    auto* candidates = new QVBoxLayout(GroupBox1);
    candidates->setContentsMargins(11, 4, 12, 4);
    candidates->setSpacing(10);
    Button1 = NewCandidate(GroupBox1, QStringLiteral("奇数句"), QStringLiteral("奇数句を作ります"));
    Button2 = NewCandidate(GroupBox1, QStringLiteral("反転奇数句"),
                           QStringLiteral("反転奇数句を作ります"));
    Button3 = NewCandidate(GroupBox1, QStringLiteral("偶数句"), QStringLiteral("偶数句を作ります"));
    Button4 = NewCandidate(GroupBox1, QStringLiteral("反転偶数句"),
                           QStringLiteral("反転偶数句を作ります"));
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) {
        candidates->addWidget(b);
    }
    candidates->addStretch(1);
    left->addWidget(GroupBox1, 1);
}

void TForm1::buildVariationSide(QHBoxLayout* grid) {
    // The variation side: the blank fillings and the voicing variants on two pages.
    Panel2 = new QWidget(GridPanel1);
    Panel2->setMinimumWidth(100);
    auto* right = new QVBoxLayout(Panel2);
    right->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(Panel2, kRightColumnShare);
    Panel2->setEnabled(false);

    GroupBox3 = new QGroupBox(QStringLiteral("バリエーション"), Panel2);
    GroupBox3->setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 13));
    auto* variations = new QVBoxLayout(GroupBox3);
    variations->setContentsMargins(3, 3, 3, 3);
    right->addWidget(GroupBox3);

    // The order of both lists: their own, or best first by how well they read.
    CheckBox1 = new QCheckBox(QStringLiteral("よく読める順(&Y)"), GroupBox3);
    CheckBox1->setToolTip(
        QStringLiteral("辞書にある言葉として自然に読めるものから順に並べ、漢字の書き方を添えます"));
    variations->addWidget(CheckBox1);

    PageControl1 = new QTabWidget(GroupBox3);
    PageControl1->setAttribute(Qt::WA_Hover);  // tabs highlight under the mouse
    variations->addWidget(PageControl1);
    TabSheet0 = NewPage(PageControl1, QStringLiteral("暫定文字展開"));
    TabSheet1 = NewPage(PageControl1, QStringLiteral("濁音半濁音展開"));

    ListBox0 = new QListWidget(TabSheet0);
    ListBox0->setSortingEnabled(true);
    ListBox0->setToolTip(QStringLiteral("ダブルクリックで濁音半濁音展開します"));
    TabSheet0->layout()->addWidget(ListBox0);

    ListBox1 = new QListView(TabSheet1);
    ListBox1Items = new VariantListModel(ListBox1);
    ListBox1->setModel(ListBox1Items);
    ListBox1->setUniformItemSizes(true);  // half a million rows lay out in an instant
    // The view lays out all its rows again whenever rows arrive: a long list is laid
    // out a batch per round of events (half a million rows at once would hold the
    // window up for tens of milliseconds), and scrolled by pixels, since scrolling by
    // items makes the view walk every row whenever its geometry changes.
    ListBox1->setLayoutMode(QListView::Batched);
    ListBox1->setBatchSize(kListBox1LayoutBatch);
    ListBox1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListBox1->setToolTip(QStringLiteral("ダブルクリックで記録に追加します"));
    ListBox1->setItemDelegate(new FitToListDelegate(ListBox1));
    TabSheet1->layout()->addWidget(ListBox1);

    for (QAbstractItemView* list :
         {static_cast<QAbstractItemView*>(ListBox0), static_cast<QAbstractItemView*>(ListBox1)}) {
        list->setFont(FixedFont());
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        setListActive(list, false);
    }
    PageControl1->setCurrentWidget(TabSheet1);
}

void TForm1::orderFocusAndNameControls() {
    // Tab order: the input, the random row, the candidates, then the page control
    // with its lists. The lists lie inside the page control and follow its tabs in
    // the order they were made; ordering them after the page control, their own
    // ancestor, would cut them out of the window's focus ring.
    QWidget::setTabOrder(Edit1, UpDown1);
    QWidget::setTabOrder(UpDown1, Button5);
    QWidget::setTabOrder(Button5, Button6);
    QWidget::setTabOrder(Button6, Button1);
    QWidget::setTabOrder(Button1, Button2);
    QWidget::setTabOrder(Button2, Button3);
    QWidget::setTabOrder(Button3, Button4);
    QWidget::setTabOrder(Button4, PageControl1);

    // What a screen reader says for the controls whose text does not name them.
    Edit1->setAccessibleName(QStringLiteral("もとの半分"));
    UpDown1->setAccessibleName(QStringLiteral("おまかせの文字数"));
    PageControl1->setAccessibleName(QStringLiteral("バリエーション"));
    ListBox0->setAccessibleName(QStringLiteral("暫定文字展開"));
    ListBox1->setAccessibleName(QStringLiteral("濁音半濁音展開"));
    StatusPanel0->setAccessibleName(QStringLiteral("現在の日時"));
    StatusPanel1->setAccessibleName(QStringLiteral("回文ファイル"));
    ProgressBar1->setAccessibleName(QStringLiteral("部品作りの進み具合"));
}

void TForm1::placeProgressBar() {
    // Panel 0's frame, less two pixels on each side, at four pixels from the top.
    const QRect panel = StatusPanel0->geometry();
    ProgressBar1->setParent(StatusBar1);
    ProgressBar1->setGeometry(panel.left() + 2, 4, panel.width() - 4, 14);
}

}  // namespace miramo::ui
