#include "placement.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include "windowplace.h"

namespace miramo::ui {

namespace {

// Returns the window manager's frame around the window (nothing before it is shown).
QMargins FrameMargins(const QWidget* window) {
    return FrameMarginsOf(window);
}

QSize ClientSizeOf(const QSize& frame, const QMargins& margins) {
    return {frame.width() - margins.left() - margins.right(),
            frame.height() - margins.top() - margins.bottom()};
}

// Before a window is first shown its frame is unknown, so a stored frame size is
// given to the client area. Once the frame is known (normal state, the size still
// the one given) this takes the frame off the client size, once, and goes away; a
// size changed in the meantime is left alone.
class FrameSizeKeeper : public QObject {
public:
    FrameSizeKeeper(QWidget* window, const QSize& frame)
        : QObject(window), window_(window), frame_(frame), given_(window->size()) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) {
            return false;
        }
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                settle();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void settle() {
        if (!window_->isVisible() ||
            (window_->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
            return;
        }
        if (window_->size() != given_) {
            // A window that started minimised or maximised passes through other sizes
            // on its way back; only after the given size was seen is another one a choice.
            if (seenGiven_) {
                done();
            }
            return;
        }
        seenGiven_ = true;
        const QMargins margins = FrameMargins(window_);
        if (margins.isNull()) {
            return;  // the frame is not known yet
        }
        done();
        window_->resize(ClientSizeOf(frame_, margins));
    }

    void done() {
        window_->removeEventFilter(this);
        deleteLater();
    }

    QWidget* window_;
    QSize frame_;
    QSize given_;
    bool seenGiven_ = false;
};

// Returns the frame size the window will have once shown, as it is: its layout may
// ask for more than its present size.
QSize OwnFrameSize(const QWidget* window) {
    const QMargins margins = FrameMargins(window);
    const QSize client =
        window->size().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    return {client.width() + margins.left() + margins.right(),
            client.height() + margins.top() + margins.bottom()};
}

}  // namespace

QRect KeepOnScreens(const QRect& frame, const QList<QRect>& screens, const QRect& primary) {
    // The screen the frame lies on most; none: the primary, centred there.
    QRect target;
    qint64 most = 0;
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(frame);
        const qint64 area = qint64{common.width()} * common.height();
        if (!common.isEmpty() && area > most) {
            most = area;
            target = screen;
        }
    }
    if (target.isEmpty()) {
        if (primary.isEmpty()) {
            return frame;
        }
        QRect placed(QPoint(0, 0), frame.size().boundedTo(primary.size()));
        placed.moveCenter(primary.center());
        return placed;
    }
    // Never larger than that screen; and wholly on the screens: a frame that spans two
    // screens stays, one that hangs off their edge is moved onto its screen.
    QRect placed(frame.topLeft(), frame.size().boundedTo(target.size()));
    const QRegion uncovered = QRegion(placed).subtracted([&screens] {
        QRegion all;
        for (const QRect& screen : screens) {
            all += screen;
        }
        return all;
    }());
    if (!uncovered.isEmpty()) {
        placed.moveLeft(
            std::clamp(placed.left(), target.left(), target.right() - placed.width() + 1));
        placed.moveTop(
            std::clamp(placed.top(), target.top(), target.bottom() - placed.height() + 1));
    }
    return placed;
}

QRect CentredFrame(const QWidget* window) {
    return FrameCentredOver(window, nullptr);
}

WindowPlacement PlacementOf(const QWidget* window) {
    WindowPlacement p;
    const Qt::WindowStates states = window->windowState();
    if (states & Qt::WindowMinimized) {
        p.state = 1;
    } else if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        p.state = 2;
    }
    p.showCmd = ShowCmdOfState(p.state);
    const QRect normal = window->normalGeometry();
    if (p.state == 0 || normal.isEmpty()) {
        p.normal = window->frameGeometry();
    } else {
        p.normal = normal.marginsAdded(FrameMargins(window));
    }
    return p;
}

void ApplyPlacement(QWidget* window, const WindowPlacement& placement) {
    QRect frame = placement.normal;
    if (frame.width() <= 0 || frame.height() <= 0) {
        frame.setSize(OwnFrameSize(window));
    }
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens << screen->availableGeometry();
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    frame = KeepOnScreens(frame, screens, primary ? primary->availableGeometry() : QRect());

    const QMargins margins = FrameMargins(window);
    const bool ownSize = frame.size() == OwnFrameSize(window);
    window->move(frame.topLeft());  // a window's position is its frame's
    if (!ownSize) {
        window->resize(ClientSizeOf(frame.size(), margins));
        if (margins.isNull()) {
            new FrameSizeKeeper(window, frame.size());
        }
    }

    Qt::WindowStates states = window->windowState();
    states &= ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (placement.state == 1) {
        states |= Qt::WindowMinimized;
    } else if (placement.state == 2) {
        states |= Qt::WindowMaximized;
    }
    window->setWindowState(states);
}

}  // namespace miramo::ui
