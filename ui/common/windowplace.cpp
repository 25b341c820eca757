#include "windowplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace miramo::ui {

namespace {

QMargins OwnMargins(const QWidget* window) {
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Returns the available area of the screen that holds point (the primary screen's
// when none does); empty without screens.
QRect AreaAt(const QPoint& point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Waits until the window manager has put its frame around a window that was placed
// before it was known, then moves the window wholly onto its screen if the frame
// reaches off it, and goes away. Without a window manager no frame ever comes and
// nothing needs doing: the placement already held the whole window.
class FrameCheck : public QObject {
public:
    explicit FrameCheck(QWidget* window) : QObject(window), window_(window) {
        setObjectName(kName);
        window->installEventFilter(this);
    }

    static constexpr const char* kName = "miramo-frame-check";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            switch (event->type()) {
                case QEvent::Show:
                case QEvent::Move:
                case QEvent::Resize:
                    check();
                    break;
                default:
                    break;
            }
        }
        return false;
    }

private:
    void check() {
        if (!window_->isVisible() || OwnMargins(window_).isNull()) {
            return;
        }
        window_->removeEventFilter(this);
        deleteLater();
        if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            return;
        }
        const QRect frame = window_->frameGeometry();
        const QRect fitted = FitInto(frame, AreaAt(frame.center()));
        if (fitted != frame) {
            window_->move(fitted.topLeft());
        }
    }

    QWidget* window_;
};

}  // namespace

QRect FitInto(const QRect& frame, const QRect& area) {
    if (area.isEmpty()) {
        return frame;
    }
    QRect fitted = frame;
    fitted.moveLeft(
        std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
    fitted.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
    return fitted;
}

QMargins FrameMarginsOf(const QWidget* window, const QWidget* guide) {
    const QMargins own = OwnMargins(window);
    if (!own.isNull() || guide == nullptr || !guide->isVisible()) {
        return own;
    }
    return OwnMargins(guide);
}

QRect FrameCentredOver(const QWidget* window, const QWidget* over) {
    const bool overShown = over != nullptr && over->isVisible();
    const QMargins margins = FrameMarginsOf(window, overShown ? over : nullptr);
    // A layout may ask for more than the present size: the window grows to it when shown.
    const QSize client =
        window->size().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    QRect frame(QPoint(0, 0), client.grownBy(margins));
    QRect area;
    if (overShown) {
        const QRect base = over->frameGeometry();
        frame.moveCenter(base.center());
        area = AreaAt(base.center());
    } else {
        if (const QScreen* primary = QGuiApplication::primaryScreen()) {
            area = primary->availableGeometry();
        }
        // Integer halves that drop the remainder, as the first start's centring does.
        frame.moveTopLeft(QPoint(area.left() + (area.width() - frame.width()) / 2,
                                 area.top() + (area.height() - frame.height()) / 2));
    }
    return FitInto(frame, area);
}

void CentreOver(QWidget* window, const QWidget* over) {
    window->move(FrameCentredOver(window, over).topLeft());  // a window's position is its frame's
    if (OwnMargins(window).isNull() &&
        window->findChild<QObject*>(QLatin1String(FrameCheck::kName), Qt::FindDirectChildrenOnly) ==
            nullptr) {
        new FrameCheck(window);
    }
}

}  // namespace miramo::ui
