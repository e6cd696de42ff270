/*
 * Loads a whole file into a string through one stdio handle, testing type and size on the open
 * handle rather than on the path.
 */
#include "Platform/HeadlessApplication/SmallFile.h"

#include <sys/stat.h>

#include <cstdio>

SmallFileResult ReadSmallFile(const char* path, uint64_t maxSize, std::string& text)
{
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    struct stat status;
    if (file == nullptr || fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
    {
        if (file != nullptr)
            std::fclose(file);
        return kSmallFileUnreadable;
    }
    if (static_cast<uint64_t>(status.st_size) > maxSize)
    {
        std::fclose(file);
        return kSmallFileTooLarge;
    }
    std::string bytes(static_cast<size_t>(status.st_size), '\0');
    const size_t read = bytes.empty() ? 0 : std::fread(&bytes[0], 1, bytes.size(), file);
    std::fclose(file);
    // A read that comes up short keeps the bytes that arrived and still answers kSmallFileRead.
    bytes.resize(read);
    text.swap(bytes);
    return kSmallFileRead;
}
