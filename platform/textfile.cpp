// Reading and writing whole text files: encoding detection, CR LF on disk, and
// saves through QSaveFile that either replace the old file completely or leave it
// as it was.

#include "textfile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <cstring>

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

// Returns the reason given for a file of size bytes, over the limit.
QString TooLargeReason(qint64 size) {
    return QStringLiteral("ファイルが大きすぎます (%1 MB。読み込めるのは %2 MB までです)")
        .arg(QString::number(static_cast<double>(size) / (1 << 20), 'f', 1))
        .arg(kMaxTextFileBytes >> 20);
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

// Returns why the file open as fd is no regular file on a disk, or an empty text.
QString IrregularReason(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return SystemErrorReason(errno);
    }
    return IrregularReasonOf(st, fd);
}

}  // namespace

QString IrregularReasonOf(const struct stat& st, int fd) {
    if (S_ISDIR(st.st_mode)) {
        return SystemErrorReason(EISDIR);
    }
    if (S_ISFIFO(st.st_mode)) {
        return QStringLiteral("通常のファイルではありません (名前付きパイプ)");
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        return QStringLiteral("通常のファイルではありません (デバイス)");
    }
    if (S_ISSOCK(st.st_mode)) {
        return QStringLiteral("通常のファイルではありません (ソケット)");
    }
    if (!S_ISREG(st.st_mode)) {
        return QStringLiteral("通常のファイルではありません");
    }
    struct statfs fs {};
    const int got = fd >= 0 ? ::fstatfs(fd, &fs) : -1;
    if (got == 0 && (fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC)) {
        return QStringLiteral("通常のファイルではありません (/proc や /sys のシステムのファイル)");
    }
    return {};
}

QString IrregularFileReason(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        struct stat st {};
        if (::stat(name.constData(), &st) != 0) {
            return {};  // no file there (or no way to look): the write itself will say
        }
        return IrregularReasonOf(st, -1);
    }
    const QString reason = IrregularReason(fd);
    ::close(fd);
    return reason;
}

namespace {}  // namespace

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

namespace {

// Reads file (of size bytes when opened) to its end into bytes, reporting progress;
// false, with the failure in result, when it cannot be read or grows past the bound.
bool ReadAllBytes(QFile& file, qint64 size, const QString& path, const ReadProgress& progress,
                  QByteArray& bytes, ReadResult& result) {
    bytes.reserve(size);
    constexpr qint64 kChunk = qint64{1} << 20;
    for (;;) {
        const qint64 before = bytes.size();
        bytes.resize(before + kChunk);
        const qint64 n = file.read(bytes.data() + before, kChunk);
        bytes.resize(before + std::max<qint64>(n, 0));
        if (n < 0 || file.error() != QFileDevice::NoError) {
            result.error = ReadFailure(path, FileErrorReason(file, errno));
            return false;
        }
        if (bytes.size() > kMaxTextFileBytes) {
            // The file grew while it was read.
            result.tooLarge = true;
            result.error = ReadFailure(path, TooLargeReason(bytes.size()));
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (progress) {
            progress(bytes.size(), std::max(size, qint64{bytes.size()}));
        }
    }
}

// Decodes the bytes of a file by the encoding they show (UTF-8 with a byte order mark,
// UTF-8, else code page 932) into result's text; false, with the failure and the first
// byte that cannot be read, when they cannot be decoded.
bool DecodeText(const QByteArray& bytes, const QString& path, ReadResult& result) {
    QString text;
    bool decoded = false;
    if (bytes.startsWith(kUtf8Bom)) {
        result.encoding = TextEncoding::Utf8Bom;
        const qint64 bad = FirstBadUtf8Offset(bytes);
        if (bad >= 0) {
            result.badOffset = bad;
            result.error = ReadFailure(
                path, QStringLiteral("%1 として読めないバイトがあります: %2")
                          .arg(EncodingName(TextEncoding::Utf8Bom), DescribeByteAt(bytes, bad)));
            return false;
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
            QString reason = QStringLiteral("%1 としても %2 としても読めないバイトがあります: %3")
                                 .arg(EncodingName(TextEncoding::Cp932),
                                      EncodingName(TextEncoding::Utf8), DescribeByteAt(bytes, bad));
            if (bad == bytes.size() - 1) {
                reason += QStringLiteral(" (ファイルの終わりで 2 バイト文字が途切れています)");
            }
            result.error = ReadFailure(path, reason);
            return false;
        }
    }
    if (!decoded) {
        result.error = ReadFailure(path, QStringLiteral("文字コードを変換できません"));
        return false;
    }
    result.text = ToEditorBreaks(text);
    return true;
}

}  // namespace

ReadResult ReadTextFile(const QString& path, const ReadProgress& progress) {
    ReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = ReadFailure(path, SystemErrorReason(ENOENT));
        return result;
    }
    result.exists = true;
    // Opened without waiting (a FIFO would wait for a writer for ever) and looked at
    // through the open descriptor, so that what is read is what was checked.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        result.error = ReadFailure(path, SystemErrorReason(error));
        return result;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.error = ReadFailure(path, FileErrorReason(file, errno));
        return result;
    }
    const QString irregular = IrregularReason(fd);
    if (!irregular.isEmpty()) {
        result.error = ReadFailure(path, irregular);
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const qint64 size = file.size();
    if (size > kMaxTextFileBytes) {
        result.tooLarge = true;
        result.error = ReadFailure(path, TooLargeReason(size));
        return result;
    }
    QByteArray bytes;
    if (!ReadAllBytes(file, size, path, progress, bytes, result)) {
        return result;
    }
    result.ok = DecodeText(bytes, path, result);
    return result;
}

QByteArray FileStamp(const QString& path) {
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || !IrregularFileReason(path).isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        return {};
    }
    return QByteArray::number(info.size()) + ' ' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
           hash.result().toHex();
}

WriteResult WriteTextFile(const QString& path, const QString& text, TextEncoding encoding) {
    const QString disk = ToDiskBreaks(text);
    QByteArray bytes;
    bool encoded = false;
    if (encoding == TextEncoding::Cp932) {
        bytes = EncodeCp932(disk, &encoded);
        if (!encoded) {
            WriteResult result;
            result.error = WriteFailure(path, QStringLiteral("%1 は%2で表せない文字です")
                                                  .arg(CharDescription(FirstCharOutsideCp932(disk)),
                                                       EncodingName(TextEncoding::Cp932)));
            return result;
        }
    } else {
        bytes = EncodeUtf8(disk, &encoded);
        if (!encoded) {
            WriteResult result;
            result.error = WriteFailure(
                path, QStringLiteral("%1 で表せない文字 (対になっていないサロゲート) があります")
                          .arg(EncodingName(TextEncoding::Utf8)));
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
    // Only regular files are replaced: renaming a new file over a device or a FIFO
    // would replace the node itself, and writing into one may block or never end.
    const QString irregular = IrregularFileReason(path);
    if (!irregular.isEmpty() && !QFileInfo(path).isDir()) {
        result.error = WriteFailure(path, irregular);
        return result;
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
