#pragma once

// The two parts windows: トマト部品 shows the X Y X list, 今朝酒部品 the X Y　Y X list.

#include <QPoint>

#include "partswindow.h"

namespace miramo::ui {

class TForm2 : public PartsWindow {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    // The frame position the window has until it is first shown.
    static constexpr QPoint kDesignedPlace{505, 90};

protected:
    // Centres the window over mainWindow.
    void placeFirstTime(QWidget* mainWindow) override;
};

class TForm3 : public PartsWindow {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);

    // The frame position the window keeps until a build moves it.
    static constexpr QPoint kDesignedPlace{581, 139};
    // Where a build puts the window, relative to the トマト window's frame position.
    static constexpr QPoint kOffsetFromForm2{80, 64};
};

}  // namespace miramo::ui
