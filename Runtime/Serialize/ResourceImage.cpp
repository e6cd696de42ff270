/*
 * Loads a file into one heap buffer in the constructor and then serves byte ranges from it. The
 * file is closed before the constructor ends, so later calls touch memory only. Both range methods
 * check against m_Size, the bytes really read, not the file's length.
 */
#include "Runtime/Serialize/ResourceImage.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

ResourceImage::ResourceImage(const core::string& path, MemLabel label)
    : m_Path(path), m_Label(label), m_Data(nullptr), m_Size(0), m_Loaded(false)
{
    File file;
    if (!file.Open(path, kFilePermissionRead))
        return;
    m_Loaded = true;
    const uint64_t length = file.GetFileLength();
    if (length > 0 && length <= SIZE_MAX)
    {
        m_Data = static_cast<uint8_t*>(
            MemoryAllocate(static_cast<size_t>(length), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    }
    if (m_Data != nullptr)
        m_Size = file.Read(0, m_Data, length);
    // Also reached when no buffer was obtained, as m_Size is then still 0; an empty file has 0 on
    // both sides and logs nothing.
    if (m_Size != length)
        LogString("Resource image couldn't be loaded completely", __FILE__, __LINE__, kLogModeError);
    file.Close();
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        MemoryFree(m_Data, m_Label);
}

const uint8_t* ResourceImage::GetRange(uint64_t offset, uint64_t size) const
{
    // The offset is tested first so that the subtraction cannot go below zero. With 5000 bytes,
    // offset 4990 leaves 10, so size 11 is refused.
    if (offset > m_Size || size > m_Size - offset || (size > 0 && m_Data == nullptr))
        return nullptr;
    return m_Data != nullptr ? m_Data + offset : nullptr;
}

bool ResourceImage::Read(uint64_t offset, uint64_t size, void* destination) const
{
    if (offset > m_Size || size > m_Size - offset)
        return false;
    if (size > 0)
        std::memcpy(destination, m_Data + offset, static_cast<size_t>(size));
    return true;
}
