// Conversions between text and code page 932 bytes, and the UTF-8 check that
// decides how a file is read. Every conversion checks for errors; nothing is ever
// silently substituted.

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <vector>

#include "textfile.h"
#include "utf8.h"

namespace miramo::platform {

namespace {

constexpr const char* kCp932Name = "windows-31j";

// Returns whether b starts a two-byte character of code page 932.
bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Returns whether bytes decode as code page 932 without an error.
bool DecodesCleanly(const char* data, qsizetype size) {
    QStringDecoder decoder(kCp932Name, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        return false;
    }
    const QString text = decoder.decode(QByteArrayView(data, size));
    Q_UNUSED(text);
    return !decoder.hasError();
}

// Returns whether text encodes as code page 932 without an error.
bool EncodesCleanly(QStringView text) {
    QStringEncoder encoder(kCp932Name, QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) {
        return false;
    }
    const QByteArray bytes = encoder.encode(text);
    Q_UNUSED(bytes);
    return !encoder.hasError();
}

// Returns the length in UTF-16 code units of the code point that starts at i.
qsizetype CodePointLength(const QString& text, qsizetype i) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        return 2;
    }
    return 1;
}

// Returns the index of the first unit (character) that does not convert, where
// starts holds where each unit begins and clean(from, to) converts the units between
// two such offsets on their own. Units convert independently, so chunks are tried in
// turn and the first failing chunk is searched by halving: about one conversion of
// the whole in all.
template <typename Clean>
std::size_t FirstFailingUnit(const std::vector<qsizetype>& starts, qsizetype total, Clean clean) {
    const auto end = [&](std::size_t unit) { return unit < starts.size() ? starts[unit] : total; };
    constexpr std::size_t kChunk = 4096;
    for (std::size_t from = 0; from < starts.size(); from += kChunk) {
        const std::size_t to = std::min(from + kChunk, starts.size());
        if (clean(starts[from], end(to))) {
            continue;
        }
        std::size_t good = from;  // units from..good convert
        std::size_t bad = to;     // units from..bad do not
        while (bad - good > 1) {
            const std::size_t mid = good + (bad - good) / 2;
            if (clean(starts[from], end(mid))) {
                good = mid;
            } else {
                bad = mid;
            }
        }
        return bad - 1;
    }
    return starts.empty() ? 0 : starts.size() - 1;
}

// Returns the offset of the first code point of text that code page 932 cannot hold, or -1.
qsizetype FirstUnholdableIndex(const QString& text) {
    if (EncodesCleanly(text)) {
        return -1;
    }
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); i += CodePointLength(text, i)) {
        starts.push_back(i);
    }
    return starts[FirstFailingUnit(starts, text.size(), [&](qsizetype from, qsizetype to) {
        return EncodesCleanly(QStringView(text).mid(from, to - from));
    })];
}

}  // namespace

bool Cp932CanHold(const QString& text) {
    return EncodesCleanly(text);
}

QString FirstCharOutsideCp932(const QString& text) {
    const qsizetype index = FirstUnholdableIndex(text);
    if (index < 0) {
        return QString();
    }
    return text.mid(index, CodePointLength(text, index));
}

QString KeepCp932Only(const QString& text) {
    if (EncodesCleanly(text)) {
        return text;
    }
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = CodePointLength(text, i);
        const QStringView one = QStringView(text).mid(i, length);
        if (EncodesCleanly(one)) {
            kept.append(one);
        }
        i += length;
    }
    return kept;
}

QString ToCp932Kana(const QString& text) {
    QString kana = text;
    for (QChar& letter : kana) {
        switch (letter.unicode()) {
            case u'ゔ':
                letter = QChar(u'ヴ');
                break;
            case u'ゕ':
                letter = QChar(u'ヵ');
                break;
            case u'ゖ':
                letter = QChar(u'ヶ');
                break;
            default:
                break;
        }
    }
    return kana;
}

QByteArray EncodeCp932(const QString& text, bool* ok) {
    QStringEncoder encoder(kCp932Name, QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) {
        *ok = false;
        return QByteArray();
    }
    QByteArray bytes = encoder.encode(text);
    *ok = !encoder.hasError();
    return *ok ? bytes : QByteArray();
}

QString DecodeCp932(const QByteArray& bytes, bool* ok, qint64* badOffset) {
    if (badOffset != nullptr) {
        *badOffset = -1;
    }
    QStringDecoder decoder(kCp932Name, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        *ok = false;
        if (badOffset != nullptr) {
            *badOffset = 0;
        }
        return QString();
    }
    QString text = decoder.decode(bytes);
    if (!decoder.hasError()) {
        *ok = true;
        return text;
    }
    *ok = false;
    if (badOffset != nullptr) {
        // Split the bytes into characters by the lead and trail byte rule, then look for
        // the first character that does not decode.
        std::vector<qsizetype> starts;
        for (qsizetype i = 0; i < bytes.size();) {
            starts.push_back(i);
            const bool lead = IsCp932LeadByte(static_cast<unsigned char>(bytes.at(i)));
            i += (lead && i + 1 < bytes.size()) ? 2 : 1;
        }
        *badOffset =
            starts[FirstFailingUnit(starts, bytes.size(), [&](qsizetype from, qsizetype to) {
                return DecodesCleanly(bytes.constData() + from, to - from);
            })];
    }
    return QString();
}

qint64 FirstBadUtf8Offset(const QByteArray& bytes) {
    const std::size_t bad = engine::FirstBadUtf8(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return bad == std::string_view::npos ? -1 : static_cast<qint64>(bad);
}

QString CharDescription(const QString& character) {
    uint code = 0;
    if (character.size() >= 2 && character.at(0).isHighSurrogate() &&
        character.at(1).isLowSurrogate()) {
        code = QChar::surrogateToUcs4(character.at(0), character.at(1));
    } else if (!character.isEmpty()) {
        code = character.at(0).unicode();
    }
    return QStringLiteral("「%1」 (U+%2)")
        .arg(character)
        .arg(QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

}  // namespace miramo::platform
