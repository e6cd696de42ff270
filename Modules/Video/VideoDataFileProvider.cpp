/*
 * Translates positions inside a region of a file to file offsets by adding m_Offset, and limits
 * each read to m_Size. The open file's own position is the cursor: Seek sets it, GetPosition
 * converts it back to a region position, and Read passes that on to ReadAt.
 */
#include "Modules/Video/VideoDataFileProvider.h"

#include "Runtime/Files/File.h"

#include <algorithm>

VideoDataFileProvider::VideoDataFileProvider() = default;

VideoDataFileProvider::~VideoDataFileProvider()
{
    Close();
}

void VideoDataFileProvider::Close()
{
    if (m_File != nullptr)
        m_File->Close();
    m_File.reset();
}

bool VideoDataFileProvider::Init(const core::string& path, uint64_t offset, uint64_t size)
{
    // Dropping the old file and size first leaves an empty provider when the open fails: reads
    // then return 0 and seeks false.
    Close();
    m_Size = 0;
    auto file = std::make_unique<File>();
    if (!file->Open(path, kFilePermissionRead))
        return false;
    if (size == 0)
    {
        const uint64_t length = file->GetFileLength();
        size = length > offset ? length - offset : 0;
    }
    m_File = std::move(file);
    m_Size = size;
    m_Offset = offset;
    m_Path = path;
    Seek(0);
    return true;
}

uint64_t VideoDataFileProvider::ReadAt(uint64_t position, uint64_t count, void* buffer)
{
    if (m_File == nullptr || buffer == nullptr || position >= m_Size)
        return 0;
    // The test above keeps the subtraction from wrapping: with m_Size 100 and position 90, a count
    // of 50 becomes 10.
    count = std::min(count, m_Size - position);
    return m_File->Read(m_Offset + position, buffer, count);
}

uint64_t VideoDataFileProvider::Read(uint64_t count, void* buffer)
{
    return m_File != nullptr ? ReadAt(GetPosition(), count, buffer) : 0;
}

bool VideoDataFileProvider::Seek(uint64_t position)
{
    if (m_File == nullptr || position > m_Size)
        return false;
    // A read of nothing moves the file's position.
    char none = 0;
    m_File->Read(m_Offset + position, &none, 0);
    return true;
}

uint64_t VideoDataFileProvider::GetPosition() const
{
    if (m_File == nullptr)
        return 0;
    const uint64_t position = m_File->GetPosition();
    return position > m_Offset ? position - m_Offset : 0;
}
