// Reads a whole file for a test in one block. Reading it through
// istreambuf_iterator costs several calls per byte, which under the
// sanitizers makes loading a font of a few hundred kilobytes take longer than
// the test that uses it.
#pragma once

#include <fstream>
#include <string>
#include <vector>

// The bytes of the file at path, or nothing when it cannot be read.
template<class Bytes = std::vector<char>>
Bytes ReadTestFileBytes(const std::string& path)
{
    Bytes bytes;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return bytes;
    const std::streamoff size = file.tellg();
    if (size <= 0)
        return bytes;
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}
