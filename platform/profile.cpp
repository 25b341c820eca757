// The settings file over SimpleIni. SimpleIni's case-insensitive comparison folds
// only ASCII letters byte by byte, which would also fold the ASCII-range trail bytes
// of two-byte code page 932 characters; so the library is given the file as UTF-8
// (where every byte of a multi-byte character is above 0x7F), and the conversion to
// and from the file's own encoding happens here, for the whole text at once.

#include "profile.h"

// SimpleIni on plain char strings; its member definitions are compiled here only.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <limits>

namespace miramo::platform {

namespace {

bool IsAsciiHexDigit(QChar c, unsigned* value) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        *value = u - u'0';
    } else if (u >= u'a' && u <= u'f') {
        *value = u - u'a' + 10;
    } else if (u >= u'A' && u <= u'F') {
        *value = u - u'A' + 10;
    } else {
        return false;
    }
    return true;
}

// Returns whether text cannot be stored as it is: a line break or NUL would end the
// line early, and half of a surrogate pair has no encoding at all.
bool IsUnstorable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.isNull()) {
            return true;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return true;
        }
    }
    return false;
}

bool IsValidSectionName(const QString& section) {
    return !section.isEmpty() && section.trimmed() == section &&
           !section.contains(QLatin1Char(']')) && !IsUnstorable(section);
}

bool IsValidKeyName(const QString& key) {
    if (key.isEmpty() || key.trimmed() != key || key.contains(QLatin1Char('=')) ||
        IsUnstorable(key)) {
        return false;
    }
    const QChar first = key.at(0);
    return first != QLatin1Char('[') && first != QLatin1Char(';') && first != QLatin1Char('#');
}

// Returns whether c is a blank to the parser: a space or a tab, nothing wider (a
// line that begins with a vertical tab or U+3000 is no comment and no blank line).
bool IsLineBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Returns line without the parser's blanks at either end.
QString StripBlanks(const QString& line) {
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && IsLineBlank(line.at(from))) {
        ++from;
    }
    while (to > from && IsLineBlank(line.at(to - 1))) {
        --to;
    }
    return line.mid(from, to - from);
}

// Returns whether a line is a comment line of the file (';' or '#' first).
bool IsCommentLine(const QString& line) {
    const QString stripped = StripBlanks(line);
    return stripped.startsWith(QLatin1Char(';')) || stripped.startsWith(QLatin1Char('#'));
}

// Returns the text of UTF-8 the library gives back, keeping a U+FEFF at its start
// (QString::fromUtf8 would take it for a byte-order mark and drop it).
QString FromStoredUtf8(const char* utf8) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8));
}

// Returns whether the parser would misread line, so that it must not see it: a NUL
// would end its reading of the whole file there, and a section header left open ('['
// first, no ']') would take its name on across the line break and file the keys
// below under it. Neither can hold an entry; such a line is dropped like any other
// line that holds none, and the keys below stay in the section above it.
bool IsMisreadLine(const QString& line) {
    if (line.contains(QChar(u'\0'))) {
        return true;
    }
    return StripBlanks(line).startsWith(QLatin1Char('[')) && !line.contains(QLatin1Char(']'));
}

// Returns lines [from, to) joined by "\n", without blank lines at either end.
QString JoinTrimmed(const QStringList& lines, qsizetype from, qsizetype to) {
    while (from < to && StripBlanks(lines.at(from)).isEmpty()) {
        ++from;
    }
    while (to > from && StripBlanks(lines.at(to - 1)).isEmpty()) {
        --to;
    }
    return lines.mid(from, to - from).join(QLatin1Char('\n'));
}

}  // namespace

std::optional<int> ParseProfileInteger(const QString& value) {
    const QString s = value.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (s.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        hex = true;
        i += 2;
    } else if (i < s.size() && s.at(i) == QLatin1Char('$')) {
        hex = true;
        i += 1;
    }
    if (i >= s.size()) {
        return std::nullopt;
    }
    quint64 magnitude = 0;
    const quint64 limit = hex ? 0xFFFFFFFFull : 0x80000000ull;
    for (; i < s.size(); ++i) {
        unsigned digit = 0;
        if (!IsAsciiHexDigit(s.at(i), &digit) || (!hex && digit > 9)) {
            return std::nullopt;
        }
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    if (hex) {
        // Eight hex digits fill the 32 bits: "$FFFFFFFF" is -1.
        const quint32 bits = static_cast<quint32>(magnitude);
        return static_cast<qint32>(negative ? 0u - bits : bits);
    }
    if (!negative && magnitude > static_cast<quint64>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    const qint64 signedValue =
        negative ? -static_cast<qint64>(magnitude) : static_cast<qint64>(magnitude);
    return static_cast<int>(signedValue);
}

namespace {

// Returns whether bytes hold a byte beyond ASCII.
bool HasHighByte(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

// Returns the name a broken line gives: a section header's, or a key's (the ASCII
// before "="), with U+FFFD where its own bytes cannot be read.
QString NameOfBrokenLine(const QByteArray& line) {
    const QString loose = QString::fromUtf8(line).trimmed();
    if (loose.startsWith(QLatin1Char('['))) {
        return loose.mid(1, loose.indexOf(QLatin1Char(']')) - 1).trimmed();
    }
    return loose.left(loose.indexOf(QLatin1Char('='))).trimmed();
}

// Returns the section name a readable line opens, or nothing when it opens none.
std::optional<QString> SectionOfLine(const QString& line) {
    const QString stripped = StripBlanks(line);
    if (!stripped.startsWith(QLatin1Char('[')) || !stripped.contains(QLatin1Char(']'))) {
        return std::nullopt;
    }
    return stripped.mid(1, stripped.indexOf(QLatin1Char(']')) - 1).trimmed();
}

}  // namespace

struct ProfileFile::Data {
    CSimpleIniA ini{false, false, false};
    QStringList unread;        // keys whose lines could not be read
    QString leadingComments;   // a file of comments alone: they stay on top
    QString trailingComments;  // comments after the last key, which SimpleIni drops
    TextEncoding encoding = TextEncoding::Cp932;

    Data() { ini.SetSpaces(false); }
};

ProfileFile::ProfileFile() : d_(std::make_unique<Data>()) {}
ProfileFile::~ProfileFile() = default;
ProfileFile::ProfileFile(ProfileFile&&) noexcept = default;
ProfileFile& ProfileFile::operator=(ProfileFile&&) noexcept = default;

bool ProfileFile::load(const QString& path, QString* error) {
    loadText(QString());
    const ReadResult read = ReadTextFile(path);
    if (!read.exists) {
        return true;
    }
    const bool misread = read.ok && read.text.contains(QChar(u'\0'));
    if (misread || (!read.ok && read.badOffset >= 0)) {
        // Bytes that cannot be read: the file is taken line by line.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            loadBytes(file.readAll());
            return true;
        }
    }
    if (!read.ok) {
        if (error != nullptr) {
            *error = read.error;
        }
        return false;
    }
    loadText(read.text, read.encoding);
    return true;
}

void ProfileFile::loadBytes(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF");
    const bool marked = bytes.startsWith(bom);
    const QByteArray body = marked ? bytes.mid(bom.size()) : bytes;
    QList<QByteArray> lines = body.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    // The file's encoding: UTF-8 or code page 932 where the whole file reads so (as
    // every text file is read), else the one its readable lines beyond ASCII speak most.
    bool wholeCp932 = false;
    DecodeCp932(body, &wholeCp932);
    bool utf8 = marked || (HasHighByte(body) && FirstBadUtf8Offset(body) < 0);
    if (!utf8 && !wholeCp932) {
        int utf8Lines = 0;
        int cp932Lines = 0;
        for (const QByteArray& line : lines) {
            if (!HasHighByte(line)) {
                continue;
            }
            bool ok = false;
            if (FirstBadUtf8Offset(line) < 0) {
                ++utf8Lines;
            } else if (DecodeCp932(line, &ok), ok) {
                ++cp932Lines;
            }
        }
        utf8 = utf8Lines > 0 && utf8Lines >= cp932Lines;
    }
    QStringList text;
    QStringList unread;
    QString section;
    bool sectionUnread = false;  // under a header that could not be read
    for (const QByteArray& line : lines) {
        bool ok = true;
        QString decoded;
        if (utf8) {
            ok = FirstBadUtf8Offset(line) < 0;
            decoded = ok ? QString::fromUtf8(line) : QString();
        } else {
            decoded = DecodeCp932(line, &ok);
        }
        // A NUL cannot stand in a line of text: the line was written in an encoding of
        // two bytes a letter (UTF-16), which the file cannot hold.
        ok = ok && !line.contains('\0');
        if (ok) {
            if (const std::optional<QString> opened = SectionOfLine(decoded)) {
                section = *opened;
                sectionUnread = false;
            }
            if (!sectionUnread) {
                text << decoded;
            } else if (!StripBlanks(decoded).isEmpty() && !IsCommentLine(decoded)) {
                unread << QStringLiteral("[%1] %2").arg(section, NameOfBrokenLine(line));
            }
            continue;
        }
        const QString name = NameOfBrokenLine(line);
        if (QString::fromUtf8(line).trimmed().startsWith(QLatin1Char('['))) {
            // A section whose name cannot be read: its keys cannot be told apart from
            // those of a known section, so they go with it.
            section = name;
            sectionUnread = true;
            unread << QStringLiteral("[%1]").arg(section);
        } else if (!IsCommentLine(QString::fromUtf8(line))) {
            unread << QStringLiteral("[%1] %2").arg(section, name);
        }
    }
    loadText(text.join(QLatin1Char('\n')),
             utf8 ? (marked ? TextEncoding::Utf8Bom : TextEncoding::Utf8) : TextEncoding::Cp932);
    d_->unread = unread;
}

const QStringList& ProfileFile::unreadKeys() const {
    return d_->unread;
}

void ProfileFile::loadText(const QString& text, TextEncoding encoding) {
    d_ = std::make_unique<Data>();
    d_->encoding = encoding;
    const QStringList lines = ToEditorBreaks(text).split(QLatin1Char('\n'));

    qsizetype lastEntry = -1;  // the last line that is neither blank nor a comment
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (!StripBlanks(lines.at(i)).isEmpty() && !IsCommentLine(lines.at(i))) {
            lastEntry = i;
            break;
        }
    }
    if (lastEntry < 0) {
        d_->leadingComments = JoinTrimmed(lines, 0, lines.size());
        return;
    }
    d_->trailingComments = JoinTrimmed(lines, lastEntry + 1, lines.size());
    QStringList entries = lines.mid(0, lastEntry + 1);
    entries.removeIf(IsMisreadLine);
    QByteArray body = entries.join(QLatin1Char('\n')).toUtf8();
    // The library takes a U+FEFF at the start for a byte-order mark and drops it; here
    // it is a letter of the first name (the file's own mark went with its reading), so a
    // line break, which the library skips, goes first.
    if (body.startsWith("\xEF\xBB\xBF")) {
        body.prepend('\n');
    }
    d_->ini.LoadData(body.constData(), static_cast<size_t>(body.size()));
}

bool ProfileFile::hasSection(const QString& section) const {
    return d_->ini.GetSection(section.toUtf8().constData()) != nullptr;
}

bool ProfileFile::hasKey(const QString& section, const QString& key) const {
    return d_->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData()) != nullptr;
}

QString ProfileFile::readString(const QString& section, const QString& key,
                                const QString& defaultValue) const {
    const char* value =
        d_->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return value != nullptr ? FromStoredUtf8(value) : defaultValue;
}

int ProfileFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    if (!hasKey(section, key)) {
        return defaultValue;
    }
    return ParseProfileInteger(readString(section, key, QString())).value_or(defaultValue);
}

bool ProfileFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    if (!hasKey(section, key)) {
        return defaultValue;
    }
    const std::optional<int> value = ParseProfileInteger(readString(section, key, QString()));
    return value.has_value() ? *value != 0 : defaultValue;
}

bool ProfileFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (!IsValidSectionName(section) || !IsValidKeyName(key) || IsUnstorable(value)) {
        return false;
    }
    return d_->ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(),
                            value.toUtf8().constData()) >= 0;
}

bool ProfileFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool ProfileFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileFile::eraseKey(const QString& section, const QString& key) {
    d_->ini.Delete(section.toUtf8().constData(), key.toUtf8().constData());
}

void ProfileFile::eraseSection(const QString& section) {
    d_->ini.Delete(section.toUtf8().constData(), nullptr);
}

QString ProfileFile::text() const {
    std::string saved;
    d_->ini.Save(saved, false);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString body = decoder.decode(QByteArrayView(saved.data(), qsizetype(saved.size())));
    Q_ASSERT(!decoder.hasError());  // SimpleIni gives back the UTF-8 it was given
    // SimpleIni puts two blank lines before a section; one is enough.
    while (body.contains(QLatin1String("\n\n\n"))) {
        body.replace(QLatin1String("\n\n\n"), QLatin1String("\n\n"));
    }
    // A nameless section without keys ("[ ]" alone) comes out as nothing but the blank
    // line before the next section. (One line break alone goes before a key's comment.)
    if (body.startsWith(QLatin1String("\n\n"))) {
        body.remove(0, 2);
    }

    QString out;
    const QString* blocks[] = {&d_->leadingComments, &body, &d_->trailingComments};
    for (const QString* block : blocks) {
        if (block->isEmpty()) {
            continue;
        }
        if (!out.isEmpty()) {
            out += QLatin1Char('\n');  // a blank line between the blocks
        }
        out += *block;
        if (!block->endsWith(QLatin1Char('\n'))) {
            out += QLatin1Char('\n');
        }
    }
    return out;
}

TextEncoding ProfileFile::saveEncoding() const {
    if (d_->encoding != TextEncoding::Cp932) {
        return d_->encoding;
    }
    return Cp932CanHold(text()) ? TextEncoding::Cp932 : TextEncoding::Utf8Bom;
}

WriteResult ProfileFile::save(const QString& path) const {
    const QString contents = text();
    TextEncoding encoding = d_->encoding;
    if (encoding == TextEncoding::Cp932 && !Cp932CanHold(contents)) {
        encoding = TextEncoding::Utf8Bom;
    }
    return WriteTextFile(path, contents, encoding);
}

}  // namespace miramo::platform
