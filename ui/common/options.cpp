/*
 * Takes the default palindrome file's path from the platform layer.
 */
#include "options.h"

#include "paths.h"

namespace miramo::ui {

QString Options::DefaultFileName() {
    return platform::DefaultPalindromeFilePath();
}

}  // namespace miramo::ui
