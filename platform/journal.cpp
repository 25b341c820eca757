#include "journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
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
#include "usersocket.h"

namespace miramo::platform {

namespace {

const QByteArray kMagic("MIRAMO-JOURNAL\n1\n");
constexpr char kBaseRecord = 'B';
constexpr char kChangeRecord = 'C';
constexpr int kRecordHead = 1 + 4 + 4;  // kind, payload length, checksum
// The marks byte after the base's text.
constexpr unsigned char kFileUnread = 0x01;
constexpr unsigned char kTextIsFile = 0x02;
constexpr char kAheadRecord = 'R';  // a record line for a file not read yet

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
    payload.append(static_cast<char>((base.fileUnread ? kFileUnread : 0) |
                                     (base.textIsFile ? kTextIsFile : 0)));
    return payload;
}

// Returns "「path」: reason" for the failure that errno holds now.
QString Failure(const QString& path) {
    return QStringLiteral("「%1」: %2").arg(path, SystemErrorReason(errno));
}

// Returns why a folder found in state cannot hold the journal, for the user.
QString FolderReason(const QString& folder, FolderState state) {
    switch (state) {
        case FolderState::Private:
        case FolderState::Missing:
            return {};
        case FolderState::NotAFolder:
            return QStringLiteral(
                       "「%1」はフォルダーではありません（ファイルかシンボリックリンクです）")
                .arg(folder);
        case FolderState::WrongOwner:
            return QStringLiteral("「%1」はほかのユーザーのフォルダーです").arg(folder);
        case FolderState::OpenToOthers:
            return QStringLiteral("「%1」はほかのユーザーも書き込めるフォルダーです").arg(folder);
        case FolderState::Unreachable:
            break;
    }
    return Failure(folder);
}

// Returns a descriptor of the journal's folder when it is fit for it, made when missing
// with create; else none, with the reason in error (empty when it is missing).
FileDescriptor OpenJournalFolder(const QString& folder, bool create, QString* error) {
    FolderState state = FolderState::Unreachable;
    errno = 0;
    FileDescriptor fd = OpenOwnFolder(folder, create, &state);
    if (!fd.isValid()) {
        *error = FolderReason(folder, state);
    }
    return fd;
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

// Returns the folder and the file name of path.
QString FolderOf(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}

QByteArray NameOf(const QString& path) {
    return QFile::encodeName(QFileInfo(path).fileName());
}

// Returns the name of a file in folder that does not exist yet: stem and the time,
// then a number where that name is taken, then suffix.
QString FreshName(const QString& folder, const QString& stem, const QString& suffix) {
    const QString base =
        stem + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base + suffix;
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)) ||
                    QFileInfo(QDir(folder).filePath(name)).isSymLink();
         ++n) {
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

// Makes a rename in the folder name of the folder open as at durable.
void SyncFolderAt(int at, const char* name) {
    const FileDescriptor fd(::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isValid()) {
        ::fsync(fd.get());
    }
}

void SyncFolder(int folder) {
    SyncFolderAt(folder, ".");
}

void SyncFolder(const QString& folder) {
    SyncFolderAt(AT_FDCWD, QFile::encodeName(folder).constData());
}

const QString kLinkReason = QStringLiteral("通常のファイルではありません (シンボリックリンク)");

// Returns why what st describes (fd: open on it, or -1) may not be a file of the
// journal's folder: a link, no regular file, another user's; empty when it may.
QString NotOwnRegularReason(const struct stat& st, int fd) {
    if (S_ISLNK(st.st_mode)) {
        return kLinkReason;
    }
    QString reason = IrregularReasonOf(st, fd);
    if (reason.isEmpty() && qint64(st.st_uid) != ThisUserId()) {
        reason = QStringLiteral("ほかのユーザーのファイルです");
    }
    return reason;
}

// Opens the file name of folder for reading when it is a regular file of this user,
// without following a link and without waiting (a FIFO would wait for a writer);
// none, with the reason in error, otherwise. st receives what it is.
FileDescriptor OpenOwnRegularFile(int folder, const QByteArray& name, const QString& path,
                                  struct stat* st, QString* error) {
    FileDescriptor fd(::openat(folder, name.constData(),
                               O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!fd.isValid()) {
        *error =
            errno == ELOOP ? QStringLiteral("「%1」: %2").arg(path, kLinkReason) : Failure(path);
        return {};
    }
    if (::fstat(fd.get(), st) != 0) {
        *error = Failure(path);
        return {};
    }
    if (const QString reason = NotOwnRegularReason(*st, fd.get()); !reason.isEmpty()) {
        *error = QStringLiteral("「%1」: %2").arg(path, reason);
        return {};
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The bytes of text set aside: UTF-8 with a byte-order mark, CR LF breaks.
QByteArray AsideBytes(const QString& text) {
    return QByteArray("\xEF\xBB\xBF") + ToDiskBreaks(text).toUtf8();
}

// Reads at most limit bytes of fd; false (errno set) when reading failed.
bool ReadAtMost(int fd, qint64 limit, QByteArray* out) {
    out->clear();
    constexpr qint64 kChunk = qint64{1} << 20;
    while (out->size() < limit) {
        const qsizetype before = out->size();
        out->resize(before + std::min(kChunk, limit - before));
        const ssize_t n = ::read(fd, out->data() + before, out->size() - before);
        if (n < 0 && errno == EINTR) {
            out->resize(before);
            continue;
        }
        if (n <= 0) {
            out->resize(before);
            return n == 0;
        }
        out->resize(before + n);
    }
    return true;
}

// Returns the journal's file name for a settings file that is not in its usual
// place: the instance's name and a digest of the settings file's path.
QString OwnJournalName(const QString& name, const QString& settingsFile) {
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(settingsFile), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return name + QLatin1Char('-') + QString::fromLatin1(key) + QStringLiteral(".journal");
}

// Returns the settings file's path with the links of its folder resolved, as the
// instance's lock names it.
QString SettingsKey(const QString& settingsFile) {
    const QFileInfo info(settingsFile);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') +
                           info.fileName());
}

}  // namespace

QString JournalFilePathFor(const QString& executablePath, const QString& settingsFile) {
    const QString name = InstanceNameOf(executablePath);
    if (IsPortable(executablePath)) {
        return QFileInfo(settingsFile).absolutePath() + QLatin1Char('/') + name +
               QStringLiteral(".journal");
    }
    QString state = XdgBaseFolder("XDG_STATE_HOME", ".local/state");
    if (state.isEmpty()) {  // no absolute $HOME: the home folder as Qt finds it
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    }
    // The settings file in its usual place keeps the journal's usual name, which
    // journals left by earlier versions have.
    const QString usual = QDir::home().filePath(QStringLiteral(".config/") + name +
                                                QLatin1Char('/') + name + QStringLiteral(".ini"));
    const QString file = SettingsKey(settingsFile) == SettingsKey(usual)
                             ? name + QStringLiteral(".journal")
                             : OwnJournalName(name, SettingsKey(settingsFile));
    return QDir(state).filePath(name + QLatin1Char('/') + file);
}

QString JournalFilePath(const QString& executablePath) {
    return JournalFilePathFor(executablePath, SettingsFilePath(executablePath));
}

QString JournalFilePath() {
    return JournalFilePath(ExecutablePath());
}

QString JournalFolderRefusal(const QString& folder) {
    QString error;
    OpenJournalFolder(folder, false, &error);
    return error;
}

bool JournalInUse(const QString& path) {
    QString error;
    const FileDescriptor folder = OpenJournalFolder(FolderOf(path), false, &error);
    if (!folder.isValid()) {
        return false;
    }
    struct stat st {};
    const FileDescriptor fd = OpenOwnRegularFile(folder.get(), NameOf(path), path, &st, &error);
    // The program that writes a journal holds a lock on it as long as it runs.
    return fd.isValid() && ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

namespace {

// How the reading of a journal's bytes ended.
enum class JournalBytes { Read, Absent, Refused };

// Reads the bytes of the journal at path into all: Absent when there is none (or its
// folder is not there), Refused with the reason in why when it may not or cannot be
// read (not the user's own regular file, too large, unreadable).
JournalBytes ReadJournalBytes(const QString& path, QByteArray& all, QString& why) {
    const QString tooLarge = QStringLiteral("%1 MB を超える大きさです").arg(kMaxJournalBytes >> 20);
    const FileDescriptor folder = OpenJournalFolder(FolderOf(path), false, &why);
    if (!folder.isValid()) {
        return why.isEmpty() ? JournalBytes::Absent : JournalBytes::Refused;
    }
    struct stat st {};
    const QByteArray name = NameOf(path);
    if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return JournalBytes::Absent;
    }
    const FileDescriptor fd = OpenOwnRegularFile(folder.get(), name, path, &st, &why);
    if (!fd.isValid()) {
        return JournalBytes::Refused;
    }
    if (st.st_size > kMaxJournalBytes) {
        why = tooLarge;
        return JournalBytes::Refused;
    }
    // Read to one byte past the bound: a file that grew since fstat is refused too.
    if (!ReadAtMost(fd.get(), kMaxJournalBytes + 1, &all)) {
        why = QStringLiteral("「%1」: %2").arg(path, SystemErrorReason(errno));
        return JournalBytes::Refused;
    }
    if (all.size() > kMaxJournalBytes) {
        why = tooLarge;
        return JournalBytes::Refused;
    }
    return JournalBytes::Read;
}

// Takes a base record: the file's name, encoding, stamp and text, then its marks.
bool TakeBase(QByteArrayView payload, JournalContents& contents) {
    qsizetype p = 0;
    QByteArray fileName;
    QByteArray units;
    JournalBase base;
    if (!GetBytes(payload, p, fileName) || p >= payload.size()) {
        return false;
    }
    base.fileName = QString::fromUtf8(fileName);
    base.encoding = static_cast<unsigned char>(payload[p++]);
    if (!GetBytes(payload, p, base.stamp) || !GetBytes(payload, p, units)) {
        return false;
    }
    // The marks after the text came later: a journal without them has none.
    if (p < payload.size()) {
        const auto marks = static_cast<unsigned char>(payload[p]);
        base.fileUnread = (marks & kFileUnread) != 0;
        base.textIsFile = (marks & kTextIsFile) != 0;
    }
    base.text = FromUnits(units);
    contents.base = base;
    contents.text = base.text;
    contents.changes = 0;
    contents.records.clear();
    return true;
}

// Applies one record of kind to contents (a base record, or, after one, a record
// ahead of the file or a change of the text); false where the journal ends.
bool ApplyRecord(char kind, QByteArrayView payload, bool& haveBase, JournalContents& contents) {
    if (kind == kBaseRecord) {
        // A base that cannot be read ends the journal, leaving what came before it.
        if (!TakeBase(payload, contents)) {
            return false;
        }
        haveBase = true;
        return true;
    }
    if (kind == kAheadRecord && haveBase && contents.base.textIsFile && payload.size() >= 1) {
        JournalRecord record;
        record.addTop = payload[0] != 0;
        record.line = FromUnits(payload.sliced(1).toByteArray());
        contents.records.push_back(record);
        ++contents.changes;
        return true;
    }
    if (kind == kChangeRecord && haveBase && !contents.base.textIsFile) {
        qsizetype p = 0;
        quint32 position = 0;
        quint32 removed = 0;
        if (!GetU32(payload, p, position) || !GetU32(payload, p, removed) ||
            qsizetype{position} + removed > contents.text.size()) {
            return false;
        }
        contents.text.replace(position, removed, FromUnits(payload.sliced(p).toByteArray()));
        ++contents.changes;
        return true;
    }
    return false;
}

}  // namespace

std::optional<JournalContents> ReadJournal(const QString& path, QString* error) {
    const auto refuse = [&](const QString& reason) -> std::optional<JournalContents> {
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    };
    QString why;
    QByteArray all;
    switch (ReadJournalBytes(path, all, why)) {
        case JournalBytes::Absent:
            return std::nullopt;
        case JournalBytes::Refused:
            return refuse(why);
        case JournalBytes::Read:
            break;
    }
    if (!all.startsWith(kMagic)) {
        return refuse(QStringLiteral("復元用の記録ではありません"));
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
        if (Crc32(payload) != crc || !ApplyRecord(kind, payload, haveBase, contents)) {
            break;
        }
        at = head + length;
    }
    if (!haveBase) {
        return refuse(QStringLiteral("復元用の記録が壊れています"));
    }
    return contents;
}

Journal::Journal(QString path, qint64 compactAfter)
    : path_(std::move(path)), name_(NameOf(path_)), compactAfter_(compactAfter) {}

Journal::~Journal() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool Journal::start(const JournalBase& base, QString* error) {
    started_ = true;
    ahead_ = false;
    base_ = base;
    return rewrite(base, base.text, error);
}

bool Journal::startAhead(const JournalBase& base, const JournalRecord& first, QString* error) {
    JournalBase ahead = base;
    ahead.textIsFile = true;
    ahead.text.clear();
    if (!start(ahead, error)) {
        return false;
    }
    QByteArray payload;
    payload.append(static_cast<char>(first.addTop ? 1 : 0));
    payload.append(Units(first.line));
    const QByteArray bytes = Record(kAheadRecord, payload);
    if (!WriteDurably(fd_, bytes)) {
        *error = Failure(path_);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    written_ += bytes.size();
    ahead_ = true;
    return true;
}

bool Journal::openFolder(QString* error) {
    if (folder_.isValid()) {
        return true;
    }
    folder_ = OpenJournalFolder(FolderOf(path_), true, error);
    if (!folder_.isValid() && error->isEmpty()) {
        *error = Failure(FolderOf(path_));
    }
    return folder_.isValid();
}

bool Journal::rewrite(const JournalBase& base, const QString& text, QString* error) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!openFolder(error)) {
        return false;
    }
    // The journal is replaced only where it may be written, and only when it is a
    // regular file of this user: a rename would go over a read-only file or a device.
    const int folder = folder_.get();
    struct stat st {};
    if (::fstatat(folder, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (const QString reason = NotOwnRegularReason(st, -1); !reason.isEmpty()) {
            *error = QStringLiteral("「%1」: %2").arg(path_, reason);
            return false;
        }
        if (::faccessat(folder, name_.constData(), W_OK, AT_EACCESS) != 0) {
            *error = Failure(path_);
            return false;
        }
    }
    // A new journal goes in whole or not at all: written beside, then renamed over.
    // Whatever stands at the draft's name (a link among them) is removed, never opened.
    const QByteArray fresh = name_ + ".new";
    if (::unlinkat(folder, fresh.constData(), 0) != 0 && errno != ENOENT) {
        *error = Failure(path_);
        return false;
    }
    const int fd = ::openat(folder, fresh.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = Failure(path_);  // the user knows the journal, not its draft
        return false;
    }
    // Held as long as this program writes it: another start does not take it as left.
    ::flock(fd, LOCK_EX | LOCK_NB);
    JournalBase now = base;
    now.text = text;
    const QByteArray bytes = kMagic + Record(kBaseRecord, BasePayload(now));
    if (!WriteDurably(fd, bytes)) {
        *error = Failure(path_);  // the user knows the journal, not its draft
        ::close(fd);
        ::unlinkat(folder, fresh.constData(), 0);
        return false;
    }
    if (::renameat(folder, fresh.constData(), folder, name_.constData()) != 0) {
        *error = Failure(path_);
        ::close(fd);
        ::unlinkat(folder, fresh.constData(), 0);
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
    if (ahead_) {
        // The file's text is in the editor now: the journal holds it whole from here.
        JournalBase whole = base_;
        whole.textIsFile = false;
        if (!rewrite(whole, text, error)) {
            return false;
        }
        ahead_ = false;
        return true;
    }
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
    ahead_ = false;
    last_.clear();
    QString error;
    if (!openFolder(&error)) {
        return;
    }
    if (::unlinkat(folder_.get(), name_.constData(), 0) == 0) {
        SyncFolder(folder_.get());
    }
}

QString DescribeJournalFile(const QString& path) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0) {
        return Failure(path);
    }
    QString held = QStringLiteral("%1 バイト、最後の書き込みは %2")
                       .arg(qint64(st.st_size))
                       .arg(QDateTime::fromSecsSinceEpoch(st.st_mtime)
                                .toString(QStringLiteral("yyyy/M/d HH:mm")));
    if (S_ISLNK(st.st_mode)) {
        return held + QStringLiteral("、シンボリックリンク");
    }
    // The name of the palindrome file is the first field of the first record; it is
    // made out even where the record's checksum no longer holds.
    QString why;
    const FileDescriptor folder = OpenJournalFolder(FolderOf(path), false, &why);
    if (!folder.isValid()) {
        return held;
    }
    const FileDescriptor fd = OpenOwnRegularFile(folder.get(), NameOf(path), path, &st, &why);
    if (!fd.isValid()) {
        return held;
    }
    QByteArray head;
    ReadAtMost(fd.get(), kMagic.size() + kRecordHead + 4 + 4096, &head);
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
    return held;
}

QString MoveJournalAside(const QString& path, QString* error) {
    const QString folderPath = FolderOf(path);
    const FileDescriptor folder = OpenJournalFolder(folderPath, false, error);
    if (!folder.isValid()) {
        if (error->isEmpty()) {
            errno = ENOENT;
            *error = Failure(path);
        }
        return {};
    }
    const QString target =
        FreshName(folderPath, QFileInfo(path).fileName() + QStringLiteral(".damaged-"), QString());
    const QByteArray targetName = NameOf(target);
    // Moved under its new name as it stands: a link stays a link.
    if (::renameat2(folder.get(), NameOf(path).constData(), folder.get(), targetName.constData(),
                    RENAME_NOREPLACE) != 0) {
        *error = Failure(path);
        return {};
    }
    // Only a regular file of this user is made readable by the user alone, through a
    // descriptor that cannot have followed a link.
    struct stat st {};
    QString why;
    if (const FileDescriptor fd = OpenOwnRegularFile(folder.get(), targetName, target, &st, &why);
        fd.isValid()) {
        ::fchmod(fd.get(), 0600);
    }
    SyncFolder(folder.get());
    return target;
}

QString MoveFileAside(const QString& path, const QString& label, QString* error) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString target =
        FreshName(FolderOf(path),
                  info.completeBaseName() + QLatin1Char('-') + label + QLatin1Char('-'), suffix);
    if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD,
                    QFile::encodeName(target).constData(), RENAME_NOREPLACE) != 0) {
        *error = Failure(path);
        return {};
    }
    SyncFolder(FolderOf(path));
    return target;
}

QString SetTextAside(const QString& folder, const QString& stem, const QString& text,
                     QString* error) {
    if (!MakeFolder(folder, error)) {
        return {};
    }
    const QString path = FreshName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()),
                                   stem + QStringLiteral("-未保存-"), QStringLiteral(".txt"));
    // Made with the user's rights alone from the start, never readable by others; a
    // link or a file at that name is never opened.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = Failure(path);
        return {};
    }
    const QByteArray bytes = AsideBytes(text);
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

bool ReplaceTextAside(const QString& path, const QString& text, QString* error) {
    const QString folder = FolderOf(path);
    const QString draft =
        FreshName(folder, QFileInfo(path).fileName() + QStringLiteral(".new-"), QString());
    const int fd = ::open(QFile::encodeName(draft).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = Failure(path);
        return false;
    }
    const QByteArray bytes = AsideBytes(text);
    const bool written = WriteDurably(fd, bytes);
    ::close(fd);
    if (!written ||
        ::rename(QFile::encodeName(draft).constData(), QFile::encodeName(path).constData()) != 0) {
        *error = Failure(path);
        QFile::remove(draft);
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace miramo::platform
