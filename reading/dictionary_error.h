#pragma once

// Why a dictionary folder could not be opened: a kind, the file it concerns and the
// system's error number. The words a user reads for it come from the program's one
// table of reasons, not from here.

#include <string>

namespace miramo::reading {

enum class DictionaryFault {
    None,
    Unreadable,     // the system would not give the file (errnum says why)
    Empty,          // the file holds nothing
    NotDictionary,  // no dictionary of the format and version this program reads
    NotUtf8,        // a dictionary in another character set
    Damaged,        // its parts do not fit the file's size or each other
    NotRegular,     // a FIFO, a device, a folder or a file of /proc: not a regular file
    TooLarge,       // larger than the file may be (kMost...Bytes of its kind)
};

struct DictionaryError {
    DictionaryFault fault = DictionaryFault::None;
    std::string file;  // the file at fault
    int errnum = 0;    // the system's error number, for Unreadable
};

}  // namespace miramo::reading
