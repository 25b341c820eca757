#pragma once

// miramo-cli: the kana engine on the command line, UTF-8 in and out.

#include <iosfwd>
#include <string>
#include <vector>

namespace miramo::cli {

// Exit statuses of a run.
enum ExitStatus : int {
    kExitOk = 0,
    kExitInvalidPhrase = 1,    // check: at least one phrase fails the rules
    kExitBadInput = 2,         // bad command line or input (a text refused, or beyond a limit);
                               // one line on the error stream for each
    kExitOutputFailed = 3,     // the output could not be written
    kExitNoDictionary = 4,     // rank, read, find, reverse: the dictionary cannot be opened
    kExitInputUnreadable = 5,  // standard input could not be read
    kExitNoMemory = 6,         // the memory ran out
};

// Runs the command line args (without the program name), reading texts from in when
// the command line gives none; returns the exit status.
int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

// Returns the text that --help prints.
std::string HelpText();

// Returns the line that --version prints: the program's name and version.
std::string VersionText();

}  // namespace miramo::cli
