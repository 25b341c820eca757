/*
 * Turns a text into key clicks on a widget, sent one after another in the order of the text.
 */
#include "keyboard.h"

#include <QWidget>
#include <QtTest/QTest>

namespace miramo::test {

void Type(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Letters take the code of their capital: 'a' goes out with key 0x41 (Qt::Key_A), while
        // the text sent stays "a".
        const Qt::Key key = c.unicode() >= 0x20 && c.unicode() < 0x7F
                                ? static_cast<Qt::Key>(c.toUpper().unicode())
                                : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

}  // namespace miramo::test
