#pragma once

// Writing a text the user saves: in the encoding asked for, except that a text
// code page 932 cannot hold is written in UTF-8 with a BOM, and only when the user
// agrees. Nothing is ever written with a substituted character.

#include <QString>
#include <optional>

#include "textfile.h"

class QWidget;

namespace miramo::ui {

// Returns the encoding text was written to path in, or nothing when it was not written.
// When encoding is code page 932 and cannot hold text, utf8Question (its %1 the first
// such character, described) is asked first with Yes and No; No writes nothing. A
// failed write is reported to parent.
std::optional<platform::TextEncoding> SaveText(QWidget* parent, const QString& path,
                                               const QString& text, platform::TextEncoding encoding,
                                               const QString& utf8Question);

// Returns the note shown once path was saved.
QString SavedNote(const QString& path);

}  // namespace miramo::ui
