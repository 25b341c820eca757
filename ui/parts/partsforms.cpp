#include "partsforms.h"

#include <QRect>
#include <QScreen>

namespace miramo::ui {

namespace {

PartsWindowTraits Form2Traits() {
    PartsWindowTraits traits;
    traits.caption = QStringLiteral("トマト部品");
    traits.designedPlace = TForm2::kDesignedPlace;
    traits.memoFontPixels = 12;
    traits.confirmOverwrite = true;
    traits.confirmCreate = true;
    return traits;
}

PartsWindowTraits Form3Traits() {
    PartsWindowTraits traits;
    traits.caption = QStringLiteral("今朝酒部品");
    traits.designedPlace = TForm3::kDesignedPlace;
    traits.memoFontPixels = 13;
    traits.confirmOverwrite = false;
    traits.confirmCreate = false;
    return traits;
}

}  // namespace

TForm2::TForm2(QWidget* parent) : PartsWindow(Form2Traits(), parent) {
    setObjectName(QStringLiteral("Form2"));
}

void TForm2::placeFirstTime(QWidget* mainWindow) {
    if (mainWindow == nullptr) {
        return;
    }
    const QRect over = mainWindow->frameGeometry();
    // Before its first show the window's frame is unknown; the main window's frame is
    // the best guess of its size.
    QRect frame(QPoint(0, 0), size() + (over.size() - mainWindow->size()));
    frame.moveCenter(over.center());
    // Keep the title bar on the screen the main window is on.
    if (const QScreen* screen = mainWindow->screen()) {
        const QRect area = screen->availableGeometry();
        frame.moveLeft(qBound(area.left(), frame.left(),
                              qMax(area.left(), area.left() + area.width() - frame.width())));
        frame.moveTop(qBound(area.top(), frame.top(),
                             qMax(area.top(), area.top() + area.height() - frame.height())));
    }
    move(frame.topLeft());
}

TForm3::TForm3(QWidget* parent) : PartsWindow(Form3Traits(), parent) {
    setObjectName(QStringLiteral("Form3"));
}

}  // namespace miramo::ui
