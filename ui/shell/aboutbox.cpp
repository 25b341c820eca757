#include "aboutbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs.h"
#include "identity.h"
#include "shellcommands.h"
#include "windowplace.h"

namespace miramo::ui {

QString AboutBoxText() {
    const QString br = QStringLiteral("\n");
    return ProductName() + u' ' + VersionText() + br + br + CopyrightLine() + br +
           QStringLiteral("連絡先（不具合の報告）: ") + ContactAddress() + br +
           QStringLiteral("ホームページ: ") + HomepageAddress() + br;
}

QColor ColourOfValue(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QColor AboutBoxPaint(QPainter& painter, const QRect& rect, engine::RandomSource& random) {
    // Every colour but pure white: the draw stops one short of 0xFFFFFF.
    const QColor bottom = ColourOfValue(engine::Draw(random, 0xFFFFFF));
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft() + QPoint(0, 1));
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
    return bottom;
}

namespace {

// Returns the relative luminance of colour (0 black, 1 white).
qreal Luminance(const QColor& colour) {
    const auto linear = [](qreal c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The About text: drawn in the colour that stands out from the gradient behind it,
// which the box paints just before.
class AboutText : public QLabel {
public:
    AboutText(const QString& text, AboutBox* box) : QLabel(text, box), box_(box) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPalette look = palette();
        look.setBrush(QPalette::WindowText,
                      AboutTextBrush(box_->lastColour(), -y(), box_->height()));
        style()->drawItemText(&painter, contentsRect(), alignment(), look, isEnabled(), text(),
                              QPalette::WindowText);
    }

private:
    AboutBox* box_;
};

}  // namespace

QColor TextColourOver(const QColor& background) {
    const qreal l = Luminance(background);
    // The contrast ratios of black and of white text on this background.
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor GradientColourAt(const QColor& bottom, qreal t) {
    const auto mix = [t](int top, int end) { return qRound(top + (end - top) * t); };
    return QColor(mix(255, bottom.red()), mix(255, bottom.green()), mix(255, bottom.blue()));
}

QBrush AboutTextBrush(const QColor& bottom, qreal top, qreal height) {
    QLinearGradient gradient(0, top, 0, top + std::max<qreal>(height, 1));
    constexpr int kSteps = 1024;
    QColor last = TextColourOver(GradientColourAt(bottom, 0));
    gradient.setColorAt(0, last);
    for (int i = 1; i <= kSteps; ++i) {
        const qreal t = qreal(i) / kSteps;
        const QColor colour = TextColourOver(GradientColourAt(bottom, t));
        if (colour != last) {
            // A sharp step: grey text between black and white would stand out from neither.
            gradient.setColorAt(t - 0.5 / kSteps, last);
            gradient.setColorAt(t - 0.5 / kSteps + 1e-6, colour);
            last = colour;
        }
    }
    gradient.setColorAt(1, last);
    return QBrush(gradient);
}

AboutBox::AboutBox(QWidget* mainWindow, engine::RandomSource& random)
    : QDialog(mainWindow), random_(random) {
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowIcon(ApplicationIcon());

    icon_ = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon_->setPixmap(ApplicationIcon().pixmap(QSize(side, side), devicePixelRatio()));
    icon_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // The labels paint no background of their own, so the gradient shows behind them.
    message_ = new AboutText(AboutBoxText(), this);
    message_->setTextFormat(Qt::PlainText);
    message_->setAutoFillBackground(false);
    icon_->setAutoFillBackground(false);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    homePage_ = new QPushButton(QStringLiteral("&HomePage"), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(homePage_, &QPushButton::clicked, this, [this] { done(HomePage); });

    auto* text = new QHBoxLayout;
    text->addWidget(icon_, 0, Qt::AlignTop);
    text->addSpacing(12);
    text->addWidget(message_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(homePage_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK has the focus when the box opens: Enter and Escape both close it.
    setTabOrder(ok_, homePage_);
    ok_->setFocus();
}

void AboutBox::centreOver(QWidget* window) {
    centreTarget_ = window;
    placeOverTarget();
}

void AboutBox::showEvent(QShowEvent* event) {
    // Polishing at the first show can still change the size: centre again.
    placeOverTarget();
    QDialog::showEvent(event);
}

void AboutBox::placeOverTarget() {
    ensurePolished();
    adjustSize();
    QWidget* window = centreTarget_;
    if (window == nullptr) {
        return;
    }
    CentreOver(this, window);
}

void AboutBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    lastColour_ = AboutBoxPaint(painter, rect(), random_);
}

void ShowAboutBox(QWidget* mainWindow, engine::RandomSource& random) {
    AboutBox box(mainWindow, random);
    box.centreOver(mainWindow);
    if (DialogService::instance().runModal(box) == AboutBox::HomePage) {
        OpenHomepage(mainWindow);
    }
}

}  // namespace miramo::ui
