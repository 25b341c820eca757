// Fuzzes the desktop-entry Exec quoting: any path, quoted and escaped for the
// file, comes back whole from the unquoting the desktop entry rules describe, both
// the layer's own and a second reading written here from those rules; the whole
// launcher text keeps it on its one Exec line, and so does the launcher file written
// for it when the entry can hold it. Any Exec value the layer accepts reads the same
// both ways and survives quoting again.

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "desktop_entry.h"
#include "fuzz_support.h"
#include "launcher.h"

namespace {

namespace platform = miramo::platform;

// The letters a fuzz byte picks from: those the quoting and the string escapes treat
// specially, the reserved characters of a command line, path letters and a few wide ones.
const std::u16string& Alphabet() {
    static const std::u16string alphabet =
        u" \"'\\`$%\t\n\r/~#;&*?()<>|=.-_sntraZ09ミラモ＿\u3000\u00e9\u007f" + std::u16string(1, 0);
    return alphabet;
}

QString TakeString(miramo::fuzz::ByteReader& in, std::size_t maxLetters) {
    const std::u16string text = in.takeText(Alphabet(), maxLetters);
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// Returns value with the string escapes of a desktop entry undone (\s \n \t \r \\);
// nothing for any other escape.
std::optional<QString> ReadEscapes(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            out += value[i];
            continue;
        }
        if (++i == value.size()) {
            return std::nullopt;
        }
        switch (value[i].unicode()) {
            case u's':
                out += u' ';
                break;
            case u'n':
                out += u'\n';
                break;
            case u't':
                out += u'\t';
                break;
            case u'r':
                out += u'\r';
                break;
            case u'\\':
                out += u'\\';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// Returns the arguments of an Exec value read by the desktop entry rules: string
// escapes first, then arguments separated by spaces, each either plain or wholly in
// double quotes (inside which '"', '`', '$' and '\' are taken after a backslash),
// then "%%" read as '%'. Nothing when the value breaks those rules.
std::optional<QStringList> ReadExec(const QString& value) {
    const std::optional<QString> unescaped = ReadEscapes(value);
    if (!unescaped) {
        return std::nullopt;
    }
    const QString& s = *unescaped;
    const QString escapable = QStringLiteral("\"`$\\");
    QStringList arguments;
    qsizetype i = 0;
    while (true) {
        while (i < s.size() && s[i] == u' ') {
            ++i;
        }
        if (i == s.size()) {
            break;
        }
        QString argument;
        if (s[i] == u'"') {
            for (++i;; ++i) {
                if (i == s.size()) {
                    return std::nullopt;
                }
                if (s[i] == u'"') {
                    ++i;
                    break;
                }
                if (s[i] == u'\\') {
                    if (i + 1 == s.size() || !escapable.contains(s[i + 1])) {
                        return std::nullopt;
                    }
                    ++i;
                } else if (s[i] == u'`' || s[i] == u'$') {
                    return std::nullopt;
                }
                argument += s[i];
            }
            if (i < s.size() && s[i] != u' ') {
                return std::nullopt;
            }
        } else {
            for (; i < s.size() && s[i] != u' '; ++i) {
                if (s[i] == u'"' || s[i] == u'\\') {
                    return std::nullopt;
                }
                argument += s[i];
            }
        }
        QString expanded;
        for (qsizetype k = 0; k < argument.size(); ++k) {
            if (argument[k] == u'%') {
                if (k + 1 == argument.size() || argument[k + 1] != u'%') {
                    return std::nullopt;
                }
                ++k;
            }
            expanded += argument[k];
        }
        arguments << expanded;
    }
    return arguments;
}

// Returns the value of the one line of entry that begins with key and '='; checks
// that there is exactly one.
QString ValueOf(const QStringList& lines, const QString& key) {
    const QString prefix = key + u'=';
    QString value;
    int found = 0;
    for (const QString& line : lines) {
        if (line.startsWith(prefix)) {
            value = line.mid(prefix.size());
            ++found;
        }
    }
    MIRAMO_FUZZ_CHECK(found == 1);
    return value;
}

void CheckPath(const QString& path, const QString& icon) {
    const QStringList expected{path};

    const QString escaped = platform::EscapeStringValue(path);
    MIRAMO_FUZZ_CHECK(!escaped.contains(u'\n') && !escaped.contains(u'\r'));
    MIRAMO_FUZZ_CHECK(!escaped.startsWith(u' ') && !escaped.endsWith(u' '));
    const miramo::test::UnescapeResult unescaped = miramo::test::UnescapeStringValue(escaped);
    MIRAMO_FUZZ_CHECK(unescaped.ok && unescaped.value == path);
    MIRAMO_FUZZ_CHECK(ReadEscapes(escaped) == path);

    const QString exec = platform::ExecValue(path);
    MIRAMO_FUZZ_CHECK(!exec.contains(u'\n') && !exec.contains(u'\r'));
    const miramo::test::ExecSplitResult split = miramo::test::SplitExecValue(exec);
    MIRAMO_FUZZ_CHECK(split.ok && split.arguments == expected);
    MIRAMO_FUZZ_CHECK(ReadExec(exec) == expected);

    // In the whole launcher the path stays on its own lines.
    const QStringList lines =
        platform::DesktopEntryText(path, icon).split(u'\n', Qt::SkipEmptyParts);
    MIRAMO_FUZZ_CHECK(lines.value(0) == QStringLiteral("[Desktop Entry]"));
    MIRAMO_FUZZ_CHECK(ReadExec(ValueOf(lines, QStringLiteral("Exec"))) == expected);
    MIRAMO_FUZZ_CHECK(ReadEscapes(ValueOf(lines, QStringLiteral("TryExec"))) == path);
    MIRAMO_FUZZ_CHECK(ReadEscapes(ValueOf(lines, QStringLiteral("Icon"))) == icon);
}

const QTemporaryDir& Folder() {
    static const QTemporaryDir folder;
    MIRAMO_FUZZ_CHECK(folder.isValid());
    return folder;
}

// Writes the launcher of path into a real file, as the program does, when the entry
// can hold path; the file's UTF-8 then gives path back from both its lines.
void CheckLauncherFile(const QString& path) {
    QString why;
    if (!platform::CanHoldInEntry(path, &why)) {
        MIRAMO_FUZZ_CHECK(!why.isEmpty());
        return;
    }
    const platform::LauncherWriteResult written =
        platform::WriteLauncherInto(Folder().path(), path, QStringLiteral("miramo"));
    MIRAMO_FUZZ_CHECK(written.ok);
    QFile file(written.path);
    MIRAMO_FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(file.readAll());
    MIRAMO_FUZZ_CHECK(!decoder.hasError());
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    MIRAMO_FUZZ_CHECK(ReadExec(ValueOf(lines, QStringLiteral("Exec"))) == QStringList{path});
    MIRAMO_FUZZ_CHECK(ReadEscapes(ValueOf(lines, QStringLiteral("TryExec"))) == path);
}

void CheckExecValue(const QString& value) {
    const miramo::test::ExecSplitResult split = miramo::test::SplitExecValue(value);
    if (!split.ok) {
        MIRAMO_FUZZ_CHECK(!split.error.isEmpty());
        return;
    }
    MIRAMO_FUZZ_CHECK(!split.arguments.isEmpty());
    MIRAMO_FUZZ_CHECK(ReadExec(value) == split.arguments);
    QStringList quoted;
    for (const QString& argument : split.arguments) {
        quoted << platform::QuoteExecArgument(argument);
    }
    const miramo::test::ExecSplitResult again =
        miramo::test::SplitExecValue(platform::EscapeStringValue(quoted.join(u' ')));
    MIRAMO_FUZZ_CHECK(again.ok && again.arguments == split.arguments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    miramo::fuzz::ByteReader in(data, size);
    const std::size_t iconLetters = in.take() % 16;
    const QString icon = TakeString(in, iconLetters);
    const QString text = TakeString(in, 4096);
    CheckPath(text, icon);
    CheckLauncherFile(text);
    CheckExecValue(text);
    return 0;
}
