#pragma once

// miramo-cli run in-process: the arguments and standard input in, the exit status
// and both output streams out.

#include <sstream>
#include <string>
#include <vector>

#include "cli.h"

namespace miramo::cli::test {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Returns what the command line args, given input on standard input, answered.
inline Result RunCli(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.status = RunCommand(args, in, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace miramo::cli::test
