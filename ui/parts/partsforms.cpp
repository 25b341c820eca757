/*
 * Specialises PartsWindow twice, with different captions, starting positions, font sizes and
 * save-dialog questions, and with first-time centring for TForm2 alone.
 */
#include "partsforms.h"

#include "windowplace.h"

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

// Runs once, from PartsWindow::showList() before the window becomes visible. Without a main window
// it stays at its designed place, and later showings do not try again.
void TForm2::placeFirstTime(QWidget* mainWindow) {
    if (mainWindow == nullptr) {
        return;
    }
    CentreOver(this, mainWindow);
}

TForm3::TForm3(QWidget* parent) : PartsWindow(Form3Traits(), parent) {
    setObjectName(QStringLiteral("Form3"));
}

}  // namespace miramo::ui
