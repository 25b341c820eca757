#pragma once

#include <QFont>
#include <QString>

namespace miramo::ui {

// Returns a font of pixelSize that asks for family first and falls back to Noto CJK JP.
QFont JapaneseFont(const QString& family, int pixelSize, bool monospace = false);

}  // namespace miramo::ui
