#include "tform5.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QValidator>
#include <QWindow>
#include <algorithm>

#include "dialogs.h"
#include "fonts.h"
#include "paths.h"
#include "radiogroup.h"
#include "textfile.h"
#include "windowplace.h"

namespace miramo::ui {

namespace {

constexpr int kClientWidth = 421;
constexpr int kClientHeight = 355;
// The blank letter's limit: one full-width letter or two half-width ones.
constexpr int kBlankLetterBytes = 2;

// Refuses an edit of the blank-letter box that would hold a character code page
// 932 cannot hold or more than two bytes of it. A value put in by the program
// (a long letter read from the settings file) stays as it is.
class BlankLetterValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        bool ok = false;
        const QByteArray bytes = platform::EncodeCp932(input, &ok);
        return ok && bytes.size() <= kBlankLetterBytes ? Acceptable : Invalid;
    }
};

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

QPushButton* NewBitButton(const QString& caption, QStyle::StandardPixmap image, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setIcon(parent->style()->standardIcon(image));
    button->setCursor(Qt::PointingHandCursor);
    // Neither button is the default: Enter in the boxes must not confirm.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Styles draw a group box's caption in different ways, and some put it above the
// frame line, lower than the given places allow for. Moves a control that would
// cross that line into the group's inner area, and widens a check box whose caption
// the present font would cut off. A control paints only the middle of its height
// that its size hint asks for.
void FitIntoGroup(QGroupBox* group) {
    const int innerTop = group->contentsRect().top();
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) {
            continue;
        }
        const QSize wanted = child->sizeHint();
        if (qobject_cast<QCheckBox*>(child) != nullptr && child->width() < wanted.width()) {
            child->resize(wanted.width(), child->height());
        }
        const int slack = std::max(0, child->height() - wanted.height()) / 2;
        if (child->y() + slack < innerTop) {
            child->move(child->x(), innerTop - slack);
        }
    }
}

}  // namespace

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("設定"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    setFixedSize(kClientWidth, kClientHeight);
    buildLayout();

    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : {static_cast<QWidget*>(LabeledEdit1), static_cast<QWidget*>(Edit1),
                       static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2)}) {
        w->installEventFilter(this);
    }
    FormCreate();
}

TForm5::~TForm5() = default;

QString TForm5::browseTitle() {
    return QStringLiteral("回文ファイル設定");
}

QString TForm5::browseFilter() {
    return QStringLiteral(
        "カンマ区切りファイル(*.csv)|*.csv|テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*."
        "*");
}

void TForm5::buildLayout() {
    GroupBox1 = new QGroupBox(QStringLiteral("変換生成"), this);
    GroupBox1->setGeometry(8, 8, 401, 118);
    LabeledEdit1 = new QLineEdit(GroupBox1);
    LabeledEdit1->setGeometry(162, 24, 34, 20);
    LabeledEdit1->setValidator(new BlankLetterValidator(LabeledEdit1));
    // The label ends 8 pixels left of its box, level with the box's bottom.
    LabeledEdit1Label = new QLabel(QStringLiteral("空白の暫定置き換え文字"), GroupBox1);
    LabeledEdit1Label->setGeometry(8, 24, 162 - 8 - 8, 20);
    LabeledEdit1Label->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    LabeledEdit1Label->setBuddy(LabeledEdit1);
    LabeledEdit1->setAccessibleName(LabeledEdit1Label->text());
    AutoFill1 = new QCheckBox(QStringLiteral("自動的に展開する"), GroupBox1);
    AutoFill1->setGeometry(230, 22, 125, 25);
    RadioGroup1 = new RadioGroup(
        QStringLiteral("次回起動時から"),
        {QStringLiteral("日本語入力 オン"), QStringLiteral("日本語入力 オフ")}, 2, GroupBox1);
    RadioGroup1->setGeometry(16, 50, 369, 55);

    GroupBox2 = new QGroupBox(QStringLiteral("回文ファイル"), this);
    GroupBox2->setGeometry(8, 132, 401, 121);
    Edit1 = new QLineEdit(GroupBox2);
    Edit1->setGeometry(16, 28, 329, 20);
    // A path wants the plain keyboard, not the Japanese input method.
    Edit1->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    Button1 = new QPushButton(QStringLiteral("…"), GroupBox2);
    Button1->setGeometry(360, 26, 25, 25);
    Button1->setAutoDefault(false);
    Edit1->setAccessibleName(QStringLiteral("回文ファイル"));
    Button1->setAccessibleName(QStringLiteral("回文ファイルを選ぶ"));
    Button1->setToolTip(QStringLiteral("回文ファイルを選びます"));
    RadioGroup2 = new RadioGroup(
        QStringLiteral("作成した回文は"),
        {QStringLiteral("ファイルの先頭に追加"), QStringLiteral("ファイルの末尾に追加")}, 2,
        GroupBox2);
    RadioGroup2->setGeometry(16, 57, 369, 49);

    GroupBox3 = new QGroupBox(QStringLiteral("終了時"), this);
    GroupBox3->setGeometry(8, 259, 401, 46);
    CloseQueryF5 = new QCheckBox(QStringLiteral("終了時に確認する"), GroupBox3);
    CloseQueryF5->setGeometry(25, 19, 121, 17);
    SaveStatusF5 = new QCheckBox(QStringLiteral("終了時の状態を保存する"), GroupBox3);
    SaveStatusF5->setGeometry(205, 19, 153, 17);

    BitBtn1 = NewBitButton(QStringLiteral("設定(&S)"), QStyle::SP_DialogApplyButton, this);
    BitBtn1->setGeometry(72, 314, 105, 33);
    BitBtn2 = NewBitButton(QStringLiteral("キャンセル(&C)"), QStyle::SP_DialogCancelButton, this);
    BitBtn2->setGeometry(229, 314, 105, 33);
    for (QGroupBox* group : {GroupBox1, GroupBox2, GroupBox3}) {
        FitIntoGroup(group);
    }

    const QList<QWidget*> order = {LabeledEdit1,
                                   AutoFill1,
                                   RadioGroup1->item(0),
                                   RadioGroup1->item(1),
                                   Edit1,
                                   Button1,
                                   RadioGroup2->item(0),
                                   RadioGroup2->item(1),
                                   CloseQueryF5,
                                   SaveStatusF5,
                                   BitBtn1,
                                   BitBtn2};
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order.at(i - 1), order.at(i));
    }
}

void TForm5::FormCreate() {
    LabeledEdit1->setAlignment(Qt::AlignCenter);
}

void TForm5::Button1Click() {
    FileDialogRequest request;
    request.title = browseTitle();
    request.folder = platform::DefaultDialogFolder();
    request.fileName = FileName;
    request.filter = browseFilter();
    request.confirmOverwrite = false;  // the file is opened, not replaced
    const QString path = DialogService::instance().openFileName(this, request);
    if (!path.isEmpty()) {
        Edit1->setText(path);
    }
}

void TForm5::LabeledEdit1KeyPress(QChar& Key) {
    if (Key == QChar(13)) {
        Key = QChar(0);
    }
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if ((watched == LabeledEdit1 || watched == Edit1) && IsEnter(key)) {
        QChar typed(13);
        LabeledEdit1KeyPress(typed);
        if (typed.isNull()) {
            return true;  // the key is dropped: no beep, no default button
        }
    }
    if ((watched == BitBtn1 || watched == BitBtn2) && IsEnter(key) &&
        key->modifiers() == Qt::NoModifier) {
        // Enter presses the button that has the focus, as Space does.
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int TForm5::run(QWidget* over) {
    if (placed_) {
        move(lastPlace_);
    } else if (over != nullptr && parentWidget() == nullptr) {
        // A dialog without a parent is not centred by the toolkit.
        CentreOver(this, over->window());
    }
    if (over != nullptr && parentWidget() == nullptr) {
        winId();  // the native window is needed to stand above the main window
        QWindow* mainWindow = over->window()->windowHandle();
        if (mainWindow != nullptr && windowHandle() != nullptr) {
            windowHandle()->setTransientParent(mainWindow);
        }
    }
    const int result = DialogService::instance().runModal(*this);
    lastPlace_ = pos();
    placed_ = true;
    return result;
}

}  // namespace miramo::ui
