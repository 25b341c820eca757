#include "candidatebutton.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QStatusTipEvent>
#include <QStyleOptionButton>
#include <QToolTip>

namespace miramo::ui {

CandidateButton::CandidateButton(const QString& caption, const QString& tip, QWidget* parent)
    : QPushButton(caption, parent), tip_(tip) {
    setToolTip(tip_);
    setAccessibleDescription(tip_);
}

void CandidateButton::setOffered(bool offered, const QString& reason) {
    offered_ = offered;
    reason_ = offered ? QString() : reason;
    setToolTip(offered ? tip_ : reason_);
    setAccessibleDescription(offered ? tip_ : reason_);
    setCursor(offered ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Greyed out: the look of a disabled button, while the button keeps the focus.
    // Offered: no palette of its own, so that the theme's shows through.
    QPalette look;
    if (!offered) {
        const QPalette theme = parentWidget() ? parentWidget()->palette() : palette();
        for (const auto role : {QPalette::ButtonText, QPalette::Button, QPalette::WindowText,
                                QPalette::Light, QPalette::Midlight, QPalette::Shadow}) {
            const QBrush disabled = theme.brush(QPalette::Disabled, role);
            look.setBrush(QPalette::Active, role, disabled);
            look.setBrush(QPalette::Inactive, role, disabled);
        }
    }
    setPalette(look);
}

void CandidateButton::initStyleOption(QStyleOptionButton* option) const {
    QPushButton::initStyleOption(option);
    if (!offered_) {
        option->state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On);
        option->state |= QStyle::State_Raised;
    }
}

bool CandidateButton::hitButton(const QPoint& pos) const {
    return offered_ && QPushButton::hitButton(pos);
}

void CandidateButton::keyPressEvent(QKeyEvent* event) {
    if (!offered_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select)) {
        event->accept();  // a greyed-out candidate cannot be chosen
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CandidateButton::keyReleaseEvent(QKeyEvent* event) {
    QPushButton::keyReleaseEvent(event);
    // The release of the key that brought the focus here hides every tip; the
    // reason comes back at once.
    if (!offered_ && hasFocus() &&
        (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        showReason();
    }
}

void CandidateButton::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    if (!offered_ && event->reason() != Qt::MouseFocusReason) {
        // The keyboard came here: say at once why the candidate is greyed out, at the
        // button and in the window's status bar.
        showReason();
        QStatusTipEvent tip(reason_);
        QApplication::sendEvent(window(), &tip);
    }
}

void CandidateButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    if (!offered_) {
        QStatusTipEvent tip{QString()};
        QApplication::sendEvent(window(), &tip);
    }
}

void CandidateButton::showReason() {
    QToolTip::showText(mapToGlobal(QPoint(0, height())), reason_, this);
}

}  // namespace miramo::ui
