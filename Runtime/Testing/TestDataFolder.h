// Where a test program finds its fixture folder at run time: ctest passes the
// folder in an environment variable; run by hand, the program looks for it at
// a path relative to its own folder, which the build gives it. No absolute
// source path is compiled in, so the test sources compile to the same
// objects in every checkout (and the compiler cache hits in a fresh clone).
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

inline std::string FindTestDataFolder(const char* variable, const char* relativeToProgram)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != 0)
        return value;
    char program[4096];
    ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    if (length <= 0)
        return relativeToProgram;
    std::string folder(program, static_cast<size_t>(length));
    size_t slash = folder.rfind('/');
    folder.resize(slash == std::string::npos ? 0 : slash + 1);
    return folder + relativeToProgram;
}
