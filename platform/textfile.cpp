// Reading and writing whole text files: encoding detection, CR LF on disk, and
// saves through QSaveFile that either replace the old file completely or leave it
// as it was.

#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>

#include "errorreason.h"

namespace miramo::platform {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString ReadFailure(const QString& path, const QString& reason) {
    return QStringLiteral("「%1」を読み込めません: %2").arg(path, reason);
}

QString WriteFailure(const QString& path, const QString& reason) {
    return QStringLiteral("「%1」に保存できません: %2").arg(path, reason);
}

// Returns "offset N (0xN), byte 0xBB" for the byte at offset.
QString DescribeByteAt(const QByteArray& bytes, qint64 offset) {
    const auto byte = static_cast<unsigned char>(bytes.at(offset));
    return QStringLiteral("オフセット %1 (0x%2) のバイト 0x%3")
        .arg(offset)
        .arg(QString::number(offset, 16).toUpper())
        .arg(QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

bool HasNonAscii(const QByteArray& bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

// Returns the text of bytes already known to be valid UTF-8 (a leading BOM kept as U+FEFF).
QString DecodeValidUtf8(QByteArrayView bytes, bool* ok) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    *ok = !decoder.hasError();
    return text;
}

// Returns the UTF-8 bytes of text; ok is false when it holds a broken surrogate.
QByteArray EncodeUtf8(const QString& text, bool* ok) {
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    *ok = !encoder.hasError();
    return bytes;
}

// Writes all of bytes to an open device, chunk after chunk: a short write is followed
// by another attempt, which then fails with the system's reason. Returns the count written.
qint64 WriteAll(QFileDevice& device, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            break;
        }
        done += n;
    }
    return done;
}

// Returns the reason a write of `wanted` bytes stopped after `done`.
QString ShortWriteReason(const QFileDevice& device, qint64 done, qint64 wanted) {
    if (device.error() != QFileDevice::NoError) {
        return FileErrorReason(device, errno);
    }
    return QStringLiteral("書き込みが途中で止まりました (%1 / %2 バイト)").arg(done).arg(wanted);
}

// Returns an empty text when bytes went whole into the open file, else the failure
// naming path and the reason.
QString WriteWhole(QFileDevice& file, const QString& path, const QByteArray& bytes) {
    const qint64 done = WriteAll(file, bytes);
    if (done != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        return WriteFailure(path, ShortWriteReason(file, done, bytes.size()));
    }
    return {};
}

// Writes into an existing device or pipe in place: renaming a new file over it would
// replace the device node itself.
WriteResult WriteSpecialFile(const QString& path, const QByteArray& bytes) {
    WriteResult result;
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.error = WriteFailure(path, FileErrorReason(file, errno));
        return result;
    }
    result.error = WriteWhole(file, path, bytes);
    if (!result.error.isEmpty()) {
        return result;
    }
    errno = 0;
    file.close();
    if (file.error() != QFileDevice::NoError) {
        result.error = WriteFailure(path, FileErrorReason(file, errno));
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace

QString ToEditorBreaks(const QString& text) {
    if (!text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString out(text.size(), Qt::Uninitialized);
    const QChar* in = text.constData();
    const qsizetype size = text.size();
    QChar* to = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] == QLatin1Char('\r')) {
            to[n++] = QLatin1Char('\n');
            if (i + 1 < size && in[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
        } else {
            to[n++] = in[i];
        }
    }
    out.truncate(n);
    return out;
}

QString ToDiskBreaks(const QString& text) {
    const QString lf = ToEditorBreaks(text);
    const qsizetype breaks = lf.count(QLatin1Char('\n'));
    if (breaks == 0) {
        return lf;
    }
    QString out(lf.size() + breaks, Qt::Uninitialized);
    QChar* to = out.data();
    for (const QChar c : lf) {
        if (c == QLatin1Char('\n')) {
            *to++ = QLatin1Char('\r');
        }
        *to++ = c;
    }
    return out;
}

ReadResult ReadTextFile(const QString& path) {
    ReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = ReadFailure(path, QStringLiteral("ファイルがありません"));
        return result;
    }
    result.exists = true;
    if (info.isDir()) {
        result.error = ReadFailure(path, QStringLiteral("ファイルではなくフォルダーです"));
        return result;
    }
    if (!info.isFile()) {
        result.error = ReadFailure(path, QStringLiteral("通常のファイルではありません"));
        return result;
    }
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = ReadFailure(path, FileErrorReason(file, errno));
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = ReadFailure(path, FileErrorReason(file, errno));
        return result;
    }

    QString text;
    bool decoded = false;
    if (bytes.startsWith(kUtf8Bom)) {
        result.encoding = TextEncoding::Utf8Bom;
        const qint64 bad = FirstBadUtf8Offset(bytes);
        if (bad >= 0) {
            result.badOffset = bad;
            result.error =
                ReadFailure(path, QStringLiteral("UTF-8 として読めないバイトがあります: %1")
                                      .arg(DescribeByteAt(bytes, bad)));
            return result;
        }
        text = DecodeValidUtf8(QByteArrayView(bytes).sliced(kUtf8Bom.size()), &decoded);
    } else if (HasNonAscii(bytes) && FirstBadUtf8Offset(bytes) < 0) {
        result.encoding = TextEncoding::Utf8;
        text = DecodeValidUtf8(bytes, &decoded);
    } else {
        result.encoding = TextEncoding::Cp932;
        qint64 bad = -1;
        text = DecodeCp932(bytes, &decoded, &bad);
        if (!decoded) {
            result.badOffset = bad;
            QString reason = QStringLiteral(
                                 "Shift_JIS (コードページ 932) としても UTF-8 "
                                 "としても読めないバイトがあります: %1")
                                 .arg(DescribeByteAt(bytes, bad));
            if (bad == bytes.size() - 1) {
                reason += QStringLiteral(" (ファイルの終わりで 2 バイト文字が途切れています)");
            }
            result.error = ReadFailure(path, reason);
            return result;
        }
    }
    if (!decoded) {
        result.error = ReadFailure(path, QStringLiteral("文字コードを変換できません"));
        return result;
    }
    result.text = ToEditorBreaks(text);
    result.ok = true;
    return result;
}

WriteResult WriteTextFile(const QString& path, const QString& text, TextEncoding encoding) {
    const QString disk = ToDiskBreaks(text);
    QByteArray bytes;
    bool encoded = false;
    if (encoding == TextEncoding::Cp932) {
        bytes = EncodeCp932(disk, &encoded);
        if (!encoded) {
            WriteResult result;
            result.error = WriteFailure(
                path, QStringLiteral("%1 はコードページ 932 (Shift_JIS) で表せない文字です")
                          .arg(CharDescription(FirstCharOutsideCp932(disk))));
            return result;
        }
    } else {
        bytes = EncodeUtf8(disk, &encoded);
        if (!encoded) {
            WriteResult result;
            result.error = WriteFailure(
                path,
                QStringLiteral("UTF-8 で表せない文字 (対になっていないサロゲート) があります"));
            return result;
        }
        if (encoding == TextEncoding::Utf8Bom) {
            bytes.prepend(kUtf8Bom);
        }
    }
    return WriteBytes(path, bytes);
}

WriteResult WriteBytes(const QString& path, const QByteArray& bytes) {
    WriteResult result;
    if (path.isEmpty()) {
        result.error = WriteFailure(path, QStringLiteral("ファイル名がありません"));
        return result;
    }
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        return WriteSpecialFile(path, bytes);
    }

    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.error = WriteFailure(path, FileErrorReason(file, errno));
        return result;
    }
    result.error = WriteWhole(file, path, bytes);
    if (!result.error.isEmpty()) {
        file.cancelWriting();
        return result;
    }
    errno = 0;
    if (!file.commit()) {
        result.error = WriteFailure(path, FileErrorReason(file, errno));
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace miramo::platform
