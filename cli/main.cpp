// miramo-cli: see cli.h.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "processmemory.h"

// Runs the command on the standard streams; a failed final write replaces its exit status.
int main(int argc, char** argv) {
    miramo::platform::KeepFreedMemoryLow();
    // Must come before any input or output on these streams.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = miramo::cli::RunCommand(args, std::cin, std::cout, std::cerr);
    // Flushed here because a write failing during exit could no longer change the status.
    std::cout.flush();
    if (!std::cout && status != miramo::cli::kExitOutputFailed) {
        std::cerr << "miramo-cli: 出力を書き込めません\n";
        return miramo::cli::kExitOutputFailed;
    }
    return status;
}
