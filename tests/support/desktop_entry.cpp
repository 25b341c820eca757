/*
 * Splits the Exec value of a desktop entry into the program and its arguments, strictly: a value
 * that breaks the rules is refused with a message, not repaired. The text passes through three
 * stages in a fixed order: the escapes of the string value are undone, the result is split at
 * spaces with quotes resolved, and "%%" becomes "%" in each argument. Each stage works on the
 * output of the one before, so a backslash may have to be written twice. A result counts only when
 * ok is set, which happens after the last check.
 */
#include "desktop_entry.h"

namespace miramo::test {

namespace {

// Characters that an Exec argument may only hold inside quotes.
bool IsReserved(QChar c) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// Characters that must carry a backslash inside a quoted Exec argument.
bool NeedsBackslashInQuotes(QChar c) {
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

// Returns how an error names c.
QString Describe(QChar c) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
        // Control characters would be invisible in a message, so they are named by code: a tab
        // reads U+0009.
        return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return QStringLiteral("'%1'").arg(c);
}

// Replaces each "%%" of an unquoted argument by "%"; any other '%' is a field code.
bool ExpandPercent(const QString& argument, QString* out, QString* error) {
    out->clear();
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument[i] != u'%') {
            out->append(argument[i]);
            continue;
        }
        // Looks at the next character only if there is one. A pair is used up as a whole, so
        // "%%%%" gives "%%", while "%f" or a single "%" at the end is an error.
        if (i + 1 < argument.size() && argument[i + 1] == u'%') {
            out->append(u'%');
            ++i;
            continue;
        }
        *error =
            i + 1 < argument.size()
                ? QStringLiteral("field code %%1 in \"%2\"").arg(QString(argument[i + 1]), argument)
                : QStringLiteral("a lone % at the end of \"%1\"").arg(argument);
        return false;
    }
    return true;
}

}  // namespace

UnescapeResult UnescapeStringValue(const QString& value) {
    UnescapeResult result;
    result.value.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            result.value.append(value[i]);
            continue;
        }
        // Checked before the next character is read, which would otherwise lie past the end.
        if (i + 1 == value.size()) {
            result.error = QStringLiteral("a backslash at the end of the value");
            return result;
        }
        // Moves i on to the escaped character, so the error below reports i - 1, the place of the
        // backslash.
        const QChar next = value[++i];
        switch (next.unicode()) {
            case u's':
                result.value.append(u' ');
                break;
            case u'n':
                result.value.append(u'\n');
                break;
            case u't':
                result.value.append(u'\t');
                break;
            case u'r':
                result.value.append(u'\r');
                break;
            case u'\\':
                result.value.append(u'\\');
                break;
            // Any other escape is refused, not passed through as it stands.
            default:
                result.error = QStringLiteral("unknown escape \\%1 at %2").arg(next).arg(i - 1);
                return result;
        }
    }
    result.ok = true;
    return result;
}

ExecSplitResult SplitExecValue(const QString& value) {
    ExecSplitResult result;
    const UnescapeResult unescaped = UnescapeStringValue(value);
    if (!unescaped.ok) {
        result.error = unescaped.error;
        return result;
    }
    // Positions in the messages from here on count in the unescaped text, not in the value as
    // given: every escape before them has shrunk from two characters to one.
    const QString& s = unescaped.value;
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && s[i] == u' ') {
            ++i;
        }
        if (i == n) {
            break;
        }
        QString argument;
        // A quote opens an argument only at its start. In the middle of an unquoted one, as in
        // a"b", it is a reserved character and an error.
        if (s[i] == u'"') {
            const qsizetype start = i++;
            bool closed = false;
            while (i < n) {
                const QChar c = s[i];
                if (c == u'\\') {
                    // The second level of escaping. Written in the file as "a\\$b", the text
                    // arrives here as "a\$b" and gives the argument a$b. A literal backslash
                    // therefore takes four in the file.
                    if (i + 1 < n && NeedsBackslashInQuotes(s[i + 1])) {
                        argument.append(s[i + 1]);
                        i += 2;
                        continue;
                    }
                    result.error = QStringLiteral("a backslash that escapes nothing at %1").arg(i);
                    return result;
                }
                if (c == u'"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == u'`' || c == u'$') {
                    result.error =
                        QStringLiteral("%1 without a backslash at %2").arg(Describe(c)).arg(i);
                    return result;
                }
                argument.append(c);
                ++i;
            }
            if (!closed) {
                result.error = QStringLiteral("the quote at %1 is not closed").arg(start);
                return result;
            }
            // After the closing quote only a space or the end may follow, so "a"b is refused and
            // not joined into one argument.
            if (i < n && s[i] != u' ') {
                result.error =
                    QStringLiteral("the quoted argument at %1 does not end at a space").arg(start);
                return result;
            }
        } else {
            // Only a space ends the argument. A tab that came from \t is reserved and gives an
            // error here.
            while (i < n && s[i] != u' ') {
                if (IsReserved(s[i])) {
                    result.error = QStringLiteral("reserved character %1 outside quotes at %2")
                                       .arg(Describe(s[i]))
                                       .arg(i);
                    return result;
                }
                argument.append(s[i++]);
            }
        }
        QString expanded;
        // Runs for quoted and unquoted arguments alike, so quotes do not protect a "%": it has to
        // be doubled there too.
        if (!ExpandPercent(argument, &expanded, &result.error)) {
            return result;
        }
        result.arguments << expanded;
    }
    // An empty value, or one of spaces alone, leaves the loop without an argument and is refused
    // here.
    if (result.arguments.isEmpty()) {
        result.error = QStringLiteral("no program in the command line");
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace miramo::test
