/*
 * Turns errno values, Qt file errors, dictionary faults and text encodings into fixed display
 * strings, nearly all Japanese. SystemErrorReason holds the table for error numbers, and both
 * other failure paths lean on it. FileErrorReason passes on a real errno, or picks EISDIR or
 * EACCES itself after looking at the file, and only then falls back to the sentences for Qt's
 * error kinds. DictionaryFailure uses the table for unreadable files and wraps each reason in a
 * sentence that names the file. Nothing here keeps state or reads the global errno, so a caller
 * must capture the number before another call changes it.
 */
#include "errorreason.h"

#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>

#include "dictionary_error.h"

namespace miramo::platform {

namespace {

// Returns the sentence of the failure kinds that Qt reports without an error number.
QString KindReason(QFileDevice::FileError error) {
    // Without a default label the compiler can warn when an enumerator has no case; a value
    // outside the enum drops to the return after the switch.
    switch (error) {
        case QFileDevice::NoError:
            return {};
        case QFileDevice::ReadError:
            return QStringLiteral("読み込み中にエラーが起きました");
        case QFileDevice::WriteError:
            return QStringLiteral("書き込み中にエラーが起きました");
        case QFileDevice::FatalError:
            return QStringLiteral("致命的なエラーが起きました");
        case QFileDevice::ResourceError:
            return QStringLiteral("システムの資源が足りません");
        case QFileDevice::OpenError:
            return QStringLiteral("ファイルを開けません");
        case QFileDevice::AbortError:
            return QStringLiteral("操作が中止されました");
        case QFileDevice::TimeOutError:
            return QStringLiteral("時間切れになりました");
        case QFileDevice::UnspecifiedError:
            return QStringLiteral("原因の分からないエラーが起きました");
        case QFileDevice::RemoveError:
            return QStringLiteral("ファイルを削除できません");
        case QFileDevice::RenameError:
            return QStringLiteral("ファイルの名前を変えられません");
        case QFileDevice::PositionError:
            return QStringLiteral("ファイルの読み書きの位置を変えられません");
        case QFileDevice::ResizeError:
            return QStringLiteral("ファイルの大きさを変えられません");
        case QFileDevice::PermissionsError:
            return QStringLiteral("ファイルの権限を変えられません");
        case QFileDevice::CopyError:
            return QStringLiteral("ファイルをコピーできません");
    }
    return QStringLiteral("原因の分からないエラーが起きました");
}

}  // namespace

QString SystemErrorReason(int errnum) {
    switch (errnum) {
        case ENOENT:
            return QStringLiteral("ファイルまたはフォルダーがありません");
        case EACCES:
            return QStringLiteral("アクセスする権限がありません");
        case EPERM:
            return QStringLiteral("その操作は許可されていません");
        case ENOSPC:
            return QStringLiteral("ディスクに空きがありません");
        case EDQUOT:
            return QStringLiteral("ディスクの使用量の上限に達しました");
        case EFBIG:
            return QStringLiteral("ファイルが大きすぎます");
        case EROFS:
            return QStringLiteral("読み取り専用のファイルシステムです");
        case EISDIR:
            return QStringLiteral("ファイルではなくフォルダーです");
        case ENOTDIR:
            return QStringLiteral("フォルダーのはずの場所にフォルダーではないものがあります");
        case EEXIST:
            return QStringLiteral("同じ名前のものが既にあります");
        case ENAMETOOLONG:
            return QStringLiteral("ファイル名が長すぎます");
        case ELOOP:
            return QStringLiteral("シンボリックリンクの参照が多すぎます");
        // The limit of the process (EMFILE) and that of the whole system (ENFILE) share one
        // sentence.
        case EMFILE:
        case ENFILE:
            return QStringLiteral("開いているファイルが多すぎます");
        case ENOMEM:
            return QStringLiteral("メモリーが足りません");
        case EIO:
            return QStringLiteral("入出力エラーが起きました");
        case EBUSY:
            return QStringLiteral("ファイルまたはフォルダーが使用中です");
        case ETXTBSY:
            return QStringLiteral("実行中のファイルです");
        case EXDEV:
            return QStringLiteral("別のファイルシステムをまたいで移動できません");
        case ENOTEMPTY:
            return QStringLiteral("フォルダーが空ではありません");
        case EINVAL:
            return QStringLiteral("引数が正しくありません");
        case ENXIO:
        case ENODEV:
            return QStringLiteral("そのデバイスはありません");
        // On Linux EWOULDBLOCK is the same number as EAGAIN, and ENOTSUP the same as EOPNOTSUPP,
        // so adding a case for either would be a duplicate label and not compile.
        case EAGAIN:
            return QStringLiteral("一時的に使えません。もう一度試してください");
        case EINTR:
            return QStringLiteral("操作が割り込まれました");
        case EPIPE:
            return QStringLiteral("書き込み先が閉じられています");
        case ESTALE:
            return QStringLiteral("ネットワーク上のファイルの情報が古くなっています");
        case ETIMEDOUT:
            return QStringLiteral("時間切れになりました");
        case EBADF:
            return QStringLiteral("ファイルが正しく開かれていません");
        case EOPNOTSUPP:
            return QStringLiteral("この操作には対応していません");
        default:
            // Zero lands here too and reads as error number 0, which is why FileErrorReason
            // handles 0 before calling.
            return QStringLiteral("システムのエラーです (エラー番号 %1)").arg(errnum);
    }
}

QString FileErrorReason(const QFileDevice& device, int errnum) {
    // A real error number wins outright; the file is not looked at then.
    if (errnum != 0) {
        return SystemErrorReason(errnum);
    }
    // Qt checks some things itself before it asks the system: a folder by the name,
    // or a file it may not write.
    const QString name = device.fileName();
    if (!name.isEmpty()) {
        const QFileInfo info(name);
        // Tested before the write permission, since a folder that is also read-only would
        // otherwise be reported as a lack of permission. QFileInfo follows links, so a link to a
        // folder counts as one.
        if (info.isDir()) {
            return SystemErrorReason(EISDIR);
        }
        const bool writing =
            device.error() == QFileDevice::WriteError || device.error() == QFileDevice::OpenError;
        // isWritable() is false for a missing file as well, so without exists() a failed open of a
        // missing file would be blamed on permissions.
        if (writing && info.exists() && !info.isWritable()) {
            return SystemErrorReason(EACCES);
        }
    }
    return KindReason(device.error());
}

QString EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Cp932:
            return QStringLiteral("シフトJIS（コードページ932）");
        case TextEncoding::Utf8:
            return QStringLiteral("UTF-8");
        case TextEncoding::Utf8Bom:
            return QStringLiteral("UTF-8（BOM付き）");
    }
    return {};
}

QString DictionaryFailure(const reading::DictionaryError& error) {
    using reading::DictionaryFault;
    // Stays empty if a fault has no case below, and the sentence would then end after its colon; a
    // new fault needs a case here.
    QString reason;
    switch (error.fault) {
        case DictionaryFault::None:
            // Returns before the framing sentence, so no fault gives an empty string.
            return {};
        case DictionaryFault::Unreadable:
            reason = SystemErrorReason(error.errnum);
            break;
        case DictionaryFault::Empty:
            reason = QStringLiteral("ファイルが空です");
            break;
        case DictionaryFault::NotDictionary:
            reason = QStringLiteral("このプログラムが読める形式の辞書ではありません");
            break;
        case DictionaryFault::NotUtf8:
            reason = QStringLiteral("文字コードが UTF-8 の辞書ではありません");
            break;
        case DictionaryFault::Damaged:
            reason = QStringLiteral("辞書が壊れています (各部の大きさが合いません)");
            break;
        case DictionaryFault::NotRegular:
            reason = QStringLiteral("通常のファイルではありません (名前付きパイプやデバイスなど)");
            break;
        case DictionaryFault::TooLarge:
            reason = QStringLiteral("ファイルが大きすぎます");
            break;
    }
    // Both values go into one arg call, which replaces the markers in a single pass. With chained
    // calls, a file named "a%2b" would have its own "%2" filled with the reason.
    return QStringLiteral("辞書「%1」を読み込めません: %2")
        .arg(QString::fromStdString(error.file), reason);
}

}  // namespace miramo::platform
