#pragma once

// Text files as the program keeps them on disk: code page 932 (or UTF-8 when a
// character needs it), CR LF line breaks, and saves that never leave a half-written
// file behind. No widgets here.

#include <QByteArray>
#include <QString>
#include <functional>

struct stat;

namespace miramo::platform {

enum class TextEncoding {
    Cp932,    // Japanese ANSI code page (Shift-JIS, "windows-31j")
    Utf8,     // UTF-8 without a byte-order mark
    Utf8Bom,  // UTF-8 with a byte-order mark
};

// Returns whether code page 932 can hold every character of text.
bool Cp932CanHold(const QString& text);

// Returns the first character of text that code page 932 cannot hold, or an empty string.
QString FirstCharOutsideCp932(const QString& text);

// Returns text without the characters that code page 932 cannot hold.
QString KeepCp932Only(const QString& text);

// Returns text with each kana that code page 932 lacks but holds in katakana put in
// that form: ゔ to ヴ, ゕ to ヵ, ゖ to ヶ (an input method commits ゔ for "vu").
QString ToCp932Kana(const QString& text);

// Returns the code page 932 bytes of text; ok is false when a character cannot be held.
QByteArray EncodeCp932(const QString& text, bool* ok);

// Returns the text of code page 932 bytes; ok is false (and badOffset set) on a bad byte.
// badOffset is where the first character that cannot be read begins: a lead byte
// whose trail byte is wrong or missing, or a byte that stands for no character.
QString DecodeCp932(const QByteArray& bytes, bool* ok, qint64* badOffset = nullptr);

// Returns the offset of the first byte that breaks UTF-8 (the start of the broken
// sequence), or -1 when bytes are valid UTF-8.
qint64 FirstBadUtf8Offset(const QByteArray& bytes);

// Returns how error texts name one character: 「c」 (U+XXXX).
QString CharDescription(const QString& character);

// Returns text with every CR LF, lone CR and lone LF turned into "\n".
QString ToEditorBreaks(const QString& text);

// Returns text with every line break ("\n", and also CR LF or a lone CR) as CR LF.
QString ToDiskBreaks(const QString& text);

// The largest file that is read into the program (64 MiB).
inline constexpr qint64 kMaxTextFileBytes = qint64{64} << 20;

// Returns why the file at path is no regular file on a disk (a folder, a FIFO, a
// device, a socket, a file of /proc or /sys), or an empty text when it is one or
// when there is nothing at path. Never waits on a FIFO.
QString IrregularFileReason(const QString& path);

// Returns the same for the file described by st (open as fd, or -1).
QString IrregularReasonOf(const struct stat& st, int fd);

// Receives the bytes read so far and the file's size while a file is read.
using ReadProgress = std::function<void(qint64 done, qint64 total)>;

struct ReadResult {
    bool ok = false;
    bool exists = false;  // false when no file of that name is there
    QString text;         // with "\n" line breaks
    TextEncoding encoding = TextEncoding::Cp932;
    QString error;          // names the file and the reason (or the offset of the first bad byte)
    qint64 badOffset = -1;  // offset of the first bad byte when the bytes were the reason
    bool tooLarge = false;  // the file is larger than kMaxTextFileBytes
};

// Reads a whole regular file of at most kMaxTextFileBytes: UTF-8 when it has a BOM
// or is valid UTF-8 beyond ASCII, otherwise code page 932; line breaks become "\n".
// Anything else (a FIFO, a device, a /proc file, a larger file) is refused with the
// reason. progress, when given, is called after each mebibyte read.
ReadResult ReadTextFile(const QString& path, const ReadProgress& progress = {});

// Returns the fingerprint of the file at path as it is now: its size, modification
// time and a hash of its bytes; empty when there is no regular file there.
QByteArray FileStamp(const QString& path);

struct WriteResult {
    bool ok = false;
    QString error;  // names the file and the system's reason
};

// Writes text ("\n" line breaks become CR LF) in the given encoding through a
// QSaveFile; the old file stays whole on any failure. A Cp932 write of a text that
// code page 932 cannot hold fails without touching the file.
WriteResult WriteTextFile(const QString& path, const QString& text, TextEncoding encoding);

// Writes bytes as they are, through a QSaveFile, every byte checked; only over a
// regular file (anything else at path is refused with the reason, untouched).
WriteResult WriteBytes(const QString& path, const QByteArray& bytes);

}  // namespace miramo::platform
