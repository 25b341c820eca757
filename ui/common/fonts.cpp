/*
 * Builds a font from an ordered list of families, in which a monospaced request puts a fixed-width
 * fallback ahead of the proportional ones.
 */
#include "fonts.h"

#include <QStringList>

namespace miramo::ui {

QFont JapaneseFont(const QString& family, int pixelSize, bool monospace) {
    QFont font;
    QStringList families{family};
    if (monospace) {
        families << QStringLiteral("Noto Sans Mono CJK JP");
    }
    families << QStringLiteral("Noto Sans CJK JP") << QStringLiteral("Noto Serif CJK JP");
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace miramo::ui
