#pragma once

// Reading desktop entries back as a desktop does: the string escapes and the Exec
// quoting of the Desktop Entry rules, to check the launchers the program writes.

#include <QString>
#include <QStringList>

namespace miramo::test {

struct UnescapeResult {
    bool ok = false;
    QString value;
    QString error;  // names the bad escape
};

// Returns value with the string escapes (\s \n \t \r \\) undone; any other escape,
// or a backslash at the end, is an error.
UnescapeResult UnescapeStringValue(const QString& value);

struct ExecSplitResult {
    bool ok = false;
    QStringList arguments;  // the program first
    QString error;          // what is wrong and where
};

// Returns the arguments of an Exec value as it stands in the file: the string
// escapes undone, then the arguments split at spaces and their quoting undone,
// then "%%" turned into "%". A reserved character outside quotes, a quote that
// does not span a whole argument, an unescaped '`' or '$' inside quotes, an
// unknown backslash escape or any field code other than "%%" is an error.
ExecSplitResult SplitExecValue(const QString& value);

}  // namespace miramo::test
