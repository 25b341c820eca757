#pragma once

// The user's keyboard in widget tests.

#include <QString>

class QWidget;

namespace miramo::test {

// Types text into widget key by key, as a keyboard (or an input method committing one
// letter per key) would: "\n" presses Enter, a character beyond the BMP comes as one
// key with both halves, and printable ASCII carries its key code.
void Type(QWidget* widget, const QString& text);

}  // namespace miramo::test
