// Fuzzes the text-file layer with real files: any bytes either load or are refused
// with the offset of the first bad byte inside the file; what loads and is saved
// again, in the encoding it was read as, loads to the same text.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "textfile.h"

namespace {

using miramo::platform::ReadResult;
using miramo::platform::TextEncoding;

// The folder the files live in (under TMPDIR), made once for the whole run.
const QTemporaryDir& Folder() {
    static const QTemporaryDir folder;
    MIRAMO_FUZZ_CHECK(folder.isValid());
    return folder;
}

void PutBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    MIRAMO_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    MIRAMO_FUZZ_CHECK(file.write(bytes) == bytes.size());
}

// Checks a refusal: it names the file and points inside it, at a byte after which
// nothing was read wrongly (the bytes before it decode cleanly).
void CheckRefusal(const ReadResult& read, const QByteArray& bytes, const QString& path) {
    MIRAMO_FUZZ_CHECK(read.exists);
    MIRAMO_FUZZ_CHECK(read.error.contains(path));
    MIRAMO_FUZZ_CHECK(read.badOffset >= 0 && read.badOffset < bytes.size());
    const QByteArray before = bytes.left(read.badOffset);
    if (read.encoding == TextEncoding::Cp932) {
        bool ok = false;
        miramo::platform::DecodeCp932(before, &ok);
        MIRAMO_FUZZ_CHECK(ok);
    } else {
        MIRAMO_FUZZ_CHECK(miramo::platform::FirstBadUtf8Offset(before) < 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = Folder().filePath(QStringLiteral("palindromes.csv"));
    PutBytes(path, bytes);

    const ReadResult first = miramo::platform::ReadTextFile(path);
    if (!first.ok) {
        CheckRefusal(first, bytes, path);
        return 0;
    }
    MIRAMO_FUZZ_CHECK(first.exists && first.badOffset == -1);
    MIRAMO_FUZZ_CHECK(!first.text.contains(QLatin1Char('\r')));

    // Saved over itself in the encoding it was read as, it reads back unchanged.
    const miramo::platform::WriteResult saved =
        miramo::platform::WriteTextFile(path, first.text, first.encoding);
    MIRAMO_FUZZ_CHECK(saved.ok);
    const ReadResult second = miramo::platform::ReadTextFile(path);
    MIRAMO_FUZZ_CHECK(second.ok);
    MIRAMO_FUZZ_CHECK(second.text == first.text);
    MIRAMO_FUZZ_CHECK(second.encoding == first.encoding);
    return 0;
}
