#pragma once

// Why a file or folder operation failed, as a Japanese sentence, whatever language
// the C library speaks: every reason the program shows comes from here.

#include <QString>

class QFileDevice;

namespace miramo::reading {
struct DictionaryError;
}

namespace miramo::platform {

// Returns the Japanese sentence for the system error number errnum; a number without
// a sentence of its own is named in the text.
QString SystemErrorReason(int errnum);

// Returns the Japanese reason of the last failure of device. errnum is errno as it
// was right after the failure; 0 (a failure Qt found without a system call) is
// settled from the file's state and from the device's kind of error.
QString FileErrorReason(const QFileDevice& device, int errnum);

// Returns the Japanese sentence that says which file of the dictionary could not be
// read and why.
QString DictionaryFailure(const reading::DictionaryError& error);

}  // namespace miramo::platform
