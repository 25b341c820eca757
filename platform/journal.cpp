#include "journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "paths.h"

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

QString SystemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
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
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = file.errorString();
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
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("フォルダー「%1」を作成できません").arg(folder);
        return false;
    }
    // A new journal goes in whole or not at all: written beside, then renamed over.
    const QString fresh = path_ + QStringLiteral(".new");
    const int fd = ::open(QFile::encodeName(fresh).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("「%1」: %2").arg(fresh, SystemReason());
        return false;
    }
    JournalBase now = base;
    now.text = text;
    const QByteArray bytes = kMagic + Record(kBaseRecord, BasePayload(now));
    if (!WriteDurably(fd, bytes)) {
        *error = QStringLiteral("「%1」: %2").arg(fresh, SystemReason());
        ::close(fd);
        QFile::remove(fresh);
        return false;
    }
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path_).constData()) != 0) {
        *error = QStringLiteral("「%1」: %2").arg(path_, SystemReason());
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
        *error = QStringLiteral("「%1」: %2").arg(path_, SystemReason());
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

}  // namespace miramo::platform
