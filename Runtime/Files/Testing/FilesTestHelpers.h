// Helpers the Files tests share: engine strings as std::string, the archive
// fixtures beside these sources, the generator's data stream, and a reader
// that releases itself.
#pragma once

#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/Testing/FilesTestData.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace filestesting
{
inline std::string Std(const core::string& text)
{
    return std::string(text.c_str(), text.size());
}

// The path of the archive fixture "archive-<name>.dorod".
inline std::string FixturePath(const std::string& name)
{
    std::string path(DOROD_FILES_TESTDATA);
    path.append("/archive-").append(name).append(".dorod");
    return path;
}

// The bytes of the archive fixture "archive-<name>.dorod".
inline std::vector<uint8_t> ReadFixture(const std::string& name)
{
    std::ifstream in(FixturePath(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The generator's data stream: lines "line %06d\n", numbers modulo period.
inline std::string StreamText(int lines, int period = 0)
{
    std::string out;
    char line[32];
    for (int i = 0; i < lines; ++i)
    {
        std::snprintf(line, sizeof(line), "line %06d\n", period != 0 ? i % period : i);
        out += line;
    }
    return out;
}

struct ReaderHolder
{
    ReaderHolder() : reader(NewSharedObject<ArchiveStorageReader>(kMemFile)) {}
    ~ReaderHolder() { reader->Release(); }
    ReaderHolder(const ReaderHolder&) = delete;
    ReaderHolder& operator=(const ReaderHolder&) = delete;
    ArchiveStorageReader* operator->() { return reader; }
    ArchiveStorageReader* reader;
};
} // namespace filestesting
