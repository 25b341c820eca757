#pragma once

// The dictionary for the main window: opened at its first use, in a worker thread
// while the window keeps processing its events, and kept until the window closes.
// Nothing is loaded at start, so a user who never asks for it pays nothing. It is the
// process's shared reader, so 回文さがし reads with the same one.

#include <QString>
#include <functional>
#include <future>
#include <memory>

#include "reading.h"

namespace miramo::ui {

class ReadingService {
public:
    // Returns whether the dictionary's files are installed (without opening them).
    static bool Installed();
    // Returns the text that says which package brings the dictionary.
    static QString MissingText();

    // Returns the reader, opening the dictionary first when this is its first use;
    // wait runs while the worker opens it. Null when it cannot be opened.
    const reading::Reader* reader(const std::function<void()>& wait);
    // Returns the reader when it is open already, else null.
    const reading::Reader* readerIfOpen() const { return reader_.get(); }
    // Returns why the dictionary could not be opened (empty while it works).
    const QString& error() const { return error_; }

private:
    struct Opened {
        std::shared_ptr<const reading::Reader> reader;
        reading::DictionaryError error;
    };
    std::shared_ptr<const reading::Reader> reader_;
    std::shared_future<Opened> opening_;
    QString error_;
    bool failed_ = false;
};

}  // namespace miramo::ui
