#include "journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "errorreason.h"
#include "paths.h"
#include "textfile.h"

namespace miramo::platform {

namespace {

const QByteArray kMagic("MIRAMO-JOURNAL\n1\n");
constexpr char kBaseRecord = 'B';
constexpr char kChangeRecord = 'C';
constexpr int kRecordHead = 1 + 4 + 4;  // kind, payload length, checksum

// Returns the CRC-32 (IEEE) of bytes.
quint32 Crc32(QByteArrayView bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutU32(QByteArray& out, quint32 value) {
    for (int i = 0; i < 4; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Reads a little-endian u32 at at, advancing it; false when the bytes end first.
bool GetU32(QByteArrayView in, qsizetype& at, quint32& value) {
    if (in.size() - at < 4) {
        return false;
    }
    value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= quint32(static_cast<unsigned char>(in[at + i])) << (8 * i);
    }
    at += 4;
    return true;
}

void PutBytes(QByteArray& out, QByteArrayView bytes) {
    PutU32(out, static_cast<quint32>(bytes.size()));
    out.append(bytes);
}

bool GetBytes(QByteArrayView in, qsizetype& at, QByteArray& bytes) {
    quint32 length = 0;
    if (!GetU32(in, at, length) || in.size() - at < qsizetype{length}) {
        return false;
    }
    bytes = in.sliced(at, length).toByteArray();
    at += length;
    return true;
}

// The text as UTF-16 code units, byte for byte (any text round-trips, lone
// surrogates included).
QByteArray Units(QStringView text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QString FromUnits(const QByteArray& bytes) {
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

QByteArray Record(char kind, const QByteArray& payload) {
    QByteArray out;
    out.reserve(kRecordHead + payload.size());
    out.append(kind);
    PutU32(out, static_cast<quint32>(payload.size()));
    PutU32(out, Crc32(payload));
    out.append(payload);
    return out;
}

QByteArray BasePayload(const JournalBase& base) {
    QByteArray payload;
    PutBytes(payload, base.fileName.toUtf8());
    payload.append(static_cast<char>(base.encoding));
    PutBytes(payload, base.stamp);
    PutBytes(payload, Units(base.text));
    return payload;
}

// Returns "「path」: reason" for the failure that errno holds now.
QString Failure(const QString& path) {
    return QStringLiteral("「%1」: %2").arg(path, SystemErrorReason(errno));
}

// Makes folder and the folders above it that are missing; false with the reason in
// error (the first folder that could not be made, and why).
bool MakeFolder(const QString& folder, QString* error) {
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    QString at = clean;
    while (!QFileInfo(at).exists() && !QFileInfo(at).isSymLink()) {
        missing.prepend(at);
        const QString up = QFileInfo(at).absolutePath();
        if (up == at) {
            break;
        }
        at = up;
    }
    if (missing.isEmpty() && !QFileInfo(clean).isDir()) {
        errno = ENOTDIR;
        *error = Failure(clean);
        return false;
    }
    for (const QString& one : missing) {
        if (::mkdir(QFile::encodeName(one).constData(), 0700) != 0 && errno != EEXIST) {
            *error = Failure(one);
            return false;
        }
    }
    return true;
}

// Returns the name of a file in folder that does not exist yet: stem and the time,
// then a number where that name is taken, then suffix.
QString FreshName(const QString& folder, const QString& stem, const QString& suffix) {
    const QString base =
        stem + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base + suffix;
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++n) {
        name = base + QStringLiteral("-%1").arg(n) + suffix;
    }
    return QDir(folder).filePath(name);
}

// Writes all of bytes to fd and makes them durable; false with errno set on failure.
bool WriteDurably(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += n;
    }
    return ::fdatasync(fd) == 0;
}

// Makes a rename in folder durable.
void SyncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

QString JournalFilePath(const QString& executablePath) {
    const QString name = InstanceNameOf(executablePath);
    if (IsPortable(executablePath)) {
        return QFileInfo(SettingsFilePath(executablePath)).absolutePath() + QLatin1Char('/') +
               name + QStringLiteral(".journal");
    }
    QString state = XdgBaseFolder("XDG_STATE_HOME", ".local/state");
    if (state.isEmpty()) {  // no absolute $HOME: the home folder as Qt finds it
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    }
    return QDir(state).filePath(name + QLatin1Char('/') + name + QStringLiteral(".journal"));
}

QString JournalFilePath() {
    return JournalFilePath(ExecutablePath());
}

std::optional<JournalContents> ReadJournal(const QString& path, QString* error) {
    QFile file(path);
    if (!file.exists()) {
        return std::nullopt;
    }
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = FileErrorReason(file, errno);
        }
        return std::nullopt;
    }
    const QByteArray all = file.readAll();
    if (!all.startsWith(kMagic)) {
        if (error) {
            *error = QStringLiteral("復元用の記録ではありません");
        }
        return std::nullopt;
    }
    JournalContents contents;
    bool haveBase = false;
    const QByteArrayView in(all);
    qsizetype at = kMagic.size();
    while (in.size() - at >= kRecordHead) {
        const char kind = in[at];
        qsizetype head = at + 1;
        quint32 length = 0;
        quint32 crc = 0;
        GetU32(in, head, length);
        GetU32(in, head, crc);
        if (in.size() - head < qsizetype{length}) {
            break;  // cut off by a crash: the change was never answered
        }
        const QByteArrayView payload = in.sliced(head, length);
        if (Crc32(payload) != crc) {
            break;
        }
        qsizetype p = 0;
        if (kind == kBaseRecord) {
            QByteArray name;
            QByteArray units;
            JournalBase base;
            if (!GetBytes(payload, p, name) || p >= payload.size()) {
                break;
            }
            base.fileName = QString::fromUtf8(name);
            base.encoding = static_cast<unsigned char>(payload[p++]);
            if (!GetBytes(payload, p, base.stamp) || !GetBytes(payload, p, units)) {
                break;
            }
            base.text = FromUnits(units);
            contents.base = base;
            contents.text = base.text;
            contents.changes = 0;
            haveBase = true;
        } else if (kind == kChangeRecord && haveBase) {
            quint32 position = 0;
            quint32 removed = 0;
            if (!GetU32(payload, p, position) || !GetU32(payload, p, removed) ||
                qsizetype{position} + removed > contents.text.size()) {
                break;
            }
            contents.text.replace(position, removed, FromUnits(payload.sliced(p).toByteArray()));
            ++contents.changes;
        } else {
            break;
        }
        at = head + length;
    }
    if (!haveBase) {
        if (error) {
            *error = QStringLiteral("復元用の記録が壊れています");
        }
        return std::nullopt;
    }
    return contents;
}

Journal::Journal(QString path, qint64 compactAfter)
    : path_(std::move(path)), compactAfter_(compactAfter) {}

Journal::~Journal() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool Journal::start(const JournalBase& base, QString* error) {
    started_ = true;
    base_ = base;
    return rewrite(base, base.text, error);
}

bool Journal::rewrite(const JournalBase& base, const QString& text, QString* error) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    const QString folder = QFileInfo(path_).absolutePath();
    if (!MakeFolder(folder, error)) {
        return false;
    }
    // The journal is replaced only where it may be written, and only when it is a
    // regular file: a rename would go over a read-only file or a device.
    const QByteArray name = QFile::encodeName(path_);
    const QString irregular = IrregularFileReason(path_);
    if (!irregular.isEmpty()) {
        *error = QStringLiteral("「%1」: %2").arg(path_, irregular);
        return false;
    }
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        *error = Failure(path_);
        return false;
    }
    // A new journal goes in whole or not at all: written beside, then renamed over.
    const QString fresh = path_ + QStringLiteral(".new");
    const int fd = ::open(QFile::encodeName(fresh).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = Failure(path_);  // the user knows the journal, not its draft
        return false;
    }
    JournalBase now = base;
    now.text = text;
    const QByteArray bytes = kMagic + Record(kBaseRecord, BasePayload(now));
    if (!WriteDurably(fd, bytes)) {
        *error = Failure(path_);  // the user knows the journal, not its draft
        ::close(fd);
        QFile::remove(fresh);
        return false;
    }
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path_).constData()) != 0) {
        *error = Failure(path_);
        ::close(fd);
        QFile::remove(fresh);
        return false;
    }
    SyncFolder(folder);
    fd_ = fd;
    base_ = now;
    last_ = text;
    written_ += bytes.size();
    sinceBase_ = 0;
    return true;
}

bool Journal::record(const QString& text, QString* error) {
    if (fd_ < 0) {
        if (!started_) {
            *error = QStringLiteral("復元用の記録が始まっていません");
            return false;
        }
        // A write failed earlier (its record may be cut off): the journal is written
        // anew from the present text.
        return rewrite(base_, text, error);
    }
    if (text == last_) {
        return true;
    }
    // The change as one replacement: the common start and end stay.
    const qsizetype shorter = std::min(text.size(), last_.size());
    qsizetype front = 0;
    while (front < shorter && text[front] == last_[front]) {
        ++front;
    }
    qsizetype back = 0;
    while (back < shorter - front &&
           text[text.size() - 1 - back] == last_[last_.size() - 1 - back]) {
        ++back;
    }
    const qsizetype removed = last_.size() - front - back;
    const QStringView inserted = QStringView(text).sliced(front, text.size() - front - back);
    // A journal grown well past its base is written anew from the present text.
    const qint64 baseBytes = base_.text.size() * 2;
    if (sinceBase_ > std::max<qint64>(compactAfter_, 2 * baseBytes)) {
        return rewrite(base_, text, error);
    }
    QByteArray payload;
    PutU32(payload, static_cast<quint32>(front));
    PutU32(payload, static_cast<quint32>(removed));
    payload.append(Units(inserted));
    const QByteArray bytes = Record(kChangeRecord, payload);
    if (!WriteDurably(fd_, bytes)) {
        *error = Failure(path_);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    last_ = text;
    written_ += bytes.size();
    sinceBase_ += bytes.size();
    return true;
}

void Journal::remove() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    started_ = false;
    if (QFile::exists(path_)) {
        QFile::remove(path_);
        SyncFolder(QFileInfo(path_).absolutePath());
    }
    last_.clear();
}

QString DescribeJournalFile(const QString& path) {
    const QFileInfo info(path);
    QString held = QStringLiteral("%1 バイト、最後の書き込みは %2")
                       .arg(info.size())
                       .arg(info.lastModified().toString(QStringLiteral("yyyy/M/d HH:mm")));
    // The name of the palindrome file is the first field of the first record; it is
    // made out even where the record's checksum no longer holds.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(kMagic.size() + kRecordHead + 4 + 4096);
        qsizetype at = kMagic.size() + kRecordHead;
        QByteArray name;
        if (head.startsWith(kMagic) && head.size() > at && head[kMagic.size()] == kBaseRecord &&
            GetBytes(head, at, name) && !name.isEmpty()) {
            QStringDecoder decoder(QStringConverter::Utf8);
            const QString fileName = decoder.decode(name);
            if (!decoder.hasError() && !fileName.contains(QChar(u'\0'))) {
                held += QStringLiteral("、回文ファイル %1 の編集中の文章").arg(fileName);
            }
        }
    }
    return held;
}

QString MoveJournalAside(const QString& path, QString* error) {
    const QString folder = QFileInfo(path).absolutePath();
    const QString target =
        FreshName(folder, QFileInfo(path).fileName() + QStringLiteral(".damaged-"), QString());
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = Failure(path);
        return {};
    }
    ::chmod(QFile::encodeName(target).constData(), 0600);
    SyncFolder(folder);
    return target;
}

QString SetTextAside(const QString& folder, const QString& stem, const QString& text,
                     QString* error) {
    if (!MakeFolder(folder, error)) {
        return {};
    }
    const QString path = FreshName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()),
                                   stem + QStringLiteral("-未保存-"), QStringLiteral(".txt"));
    // Made with the user's rights alone from the start, never readable by others.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = Failure(path);
        return {};
    }
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + ToDiskBreaks(text).toUtf8();
    if (!WriteDurably(fd, bytes)) {
        *error = Failure(path);
        ::close(fd);
        QFile::remove(path);
        return {};
    }
    ::close(fd);
    SyncFolder(QFileInfo(path).absolutePath());
    return path;
}

}  // namespace miramo::platform
