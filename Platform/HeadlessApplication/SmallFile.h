// Whole small text files the headless shell reads itself, before the engine's
// file system exists: the input script and the user defaults.
#pragma once

#include <cstdint>
#include <string>

enum SmallFileResult
{
    kSmallFileRead,
    // Not there, not a regular file, or not readable.
    kSmallFileUnreadable,
    // Larger than the caller's limit; nothing is read.
    kSmallFileTooLarge,
};

// Replaces text with the file's bytes when it is a regular file of at most
// maxSize bytes; text is left untouched otherwise. Any thread.
SmallFileResult ReadSmallFile(const char* path, uint64_t maxSize, std::string& text);
