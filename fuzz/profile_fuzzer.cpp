// Fuzzes the settings-file layer: any text parses, and parse → write → parse keeps
// every section, key and value, both through text() and through a real save and
// load. What a text holds is read here a second way, line by line from the rules of
// the file, so that an entry the layer loses, invents or changes shows up as a
// difference.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "fuzz_support.h"
#include "profile.h"
#include "textfile.h"

namespace {

using miramo::platform::ProfileFile;

// Returns name with ASCII letters in lower case, as the file matches names.
QString Folded(const QString& name) {
    QString folded = name;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() - u'A' + u'a');
        }
    }
    return folded;
}

// Returns text without spaces and tabs at either end (the only blanks the file knows).
QString Stripped(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t')) {
        ++from;
    }
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t')) {
        --to;
    }
    return text.mid(from, to - from);
}

struct Entry {
    QString section;  // as first written
    QString key;
    QString value;  // the last one written
};

// Everything a settings text holds: its sections, and its entries by folded
// (section, key).
struct Contents {
    std::map<QString, QString> sections;  // folded name to name as first written
    std::map<std::pair<QString, QString>, Entry> entries;

    bool operator==(const Contents& other) const {
        if (sections.size() != other.sections.size() || entries.size() != other.entries.size()) {
            return false;
        }
        for (auto a = sections.begin(), b = other.sections.begin(); a != sections.end(); ++a, ++b) {
            if (a->first != b->first) {
                return false;
            }
        }
        for (auto a = entries.begin(), b = other.entries.begin(); a != entries.end(); ++a, ++b) {
            if (a->first != b->first || a->second.value != b->second.value) {
                return false;
            }
        }
        return true;
    }
};

// Returns what text holds, read line by line; a U+FEFF is a letter like any other
// here (the file's byte-order mark is gone once it is text). Blanks are spaces and
// tabs. A line that begins with ';' or '#' is a comment; "[name]" opens a section
// (what follows the ']' is ignored, and "[ ]" leads back to the nameless section
// that holds the keys above every header); "key=value" is an entry of the open
// section, the later of two equal keys winning. Every other line, one with a '['
// but no ']' or with a NUL too, holds nothing and changes no section.
Contents Parse(const QString& text) {
    const QString readable = miramo::platform::ToEditorBreaks(text);
    Contents contents;
    QString section;
    for (const QString& raw : readable.split(u'\n')) {
        const QString line = Stripped(raw);
        if (line.isEmpty() || line[0] == u';' || line[0] == u'#' || line.contains(QChar(u'\0'))) {
            continue;
        }
        if (line[0] == u'[') {
            const qsizetype close = line.indexOf(u']');
            if (close >= 0) {
                section = Stripped(line.mid(1, close - 1));
                if (!section.isEmpty()) {  // the nameless one exists while it holds a key
                    contents.sections.try_emplace(Folded(section), section);
                }
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        const QString key = Stripped(line.left(equals));
        if (equals < 0 || key.isEmpty()) {
            continue;
        }
        contents.sections.try_emplace(Folded(section), section);
        const QString value = Stripped(line.mid(equals + 1));
        const auto [at, added] = contents.entries.try_emplace({Folded(section), Folded(key)},
                                                              Entry{section, key, value});
        if (!added) {
            at->second.value = value;
        }
    }
    return contents;
}

// Checks that profile answers every entry of expected as the file holds it.
void CheckReads(const ProfileFile& profile, const Contents& expected) {
    const QString missing = QStringLiteral("\x01missing\x01");
    for (const auto& [folded, section] : expected.sections) {
        MIRAMO_FUZZ_CHECK(profile.hasSection(section));
    }
    for (const auto& [names, entry] : expected.entries) {
        MIRAMO_FUZZ_CHECK(profile.hasSection(entry.section));
        MIRAMO_FUZZ_CHECK(profile.hasKey(entry.section, entry.key));
        MIRAMO_FUZZ_CHECK(profile.readString(entry.section, entry.key, missing) == entry.value);
    }
}

const QTemporaryDir& Folder() {
    static const QTemporaryDir folder;
    MIRAMO_FUZZ_CHECK(folder.isValid());
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Contents expected = Parse(input);

    ProfileFile first;
    first.loadText(input);
    CheckReads(first, expected);

    // Written out and parsed again, the file holds the same. Its layout settles after
    // one write (a comment on top becomes the file's own, set off by a blank line):
    // from the second write on, writing changes nothing.
    const QString written = first.text();
    MIRAMO_FUZZ_CHECK(Parse(written) == expected);
    ProfileFile second;
    second.loadText(written);
    CheckReads(second, expected);
    const QString rewritten = second.text();
    MIRAMO_FUZZ_CHECK(Parse(rewritten) == expected);
    ProfileFile third;
    third.loadText(rewritten);
    MIRAMO_FUZZ_CHECK(third.text() == rewritten);

    // The same through a real save and load.
    const QString path = Folder().filePath(QStringLiteral("miramo.ini"));
    const miramo::platform::WriteResult saved = first.save(path);
    MIRAMO_FUZZ_CHECK(saved.ok);
    ProfileFile loaded;
    QString error;
    MIRAMO_FUZZ_CHECK(loaded.load(path, &error));
    CheckReads(loaded, expected);
    MIRAMO_FUZZ_CHECK(Parse(loaded.text()) == expected);
    return 0;
}
