// The whole content of a resource file beside a serialized file ("resG",
// "res"), read into memory when the file is opened. The streamed reader's
// cursor carries the file's images, and transfers of resource data take
// their bytes from them by offset.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <cstdint>

class ResourceImage
{
public:
    // Reads the whole file at path into one buffer under label (the resource
    // label by default). A file that cannot be opened gives an empty image
    // (IsLoaded false). A short read logs "Resource image couldn't be loaded
    // completely" (error) and keeps the bytes that were read. Any thread.
    explicit ResourceImage(const core::string& path, MemLabel label = kMemResource);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    bool IsLoaded() const { return m_Loaded; }
    const core::string& GetPathName() const { return m_Path; }
    // The bytes held (those read), null when none.
    const uint8_t* GetData() const { return m_Data; }
    uint64_t GetSize() const { return m_Size; }
    // Copies [offset, offset + size) into destination; false, with nothing
    // copied, when the range is not wholly inside the image (a corrupt
    // offset from a data file).
    bool Read(uint64_t offset, uint64_t size, void* destination) const;
    // The address of [offset, offset + size) inside the image, or null when
    // the range is not wholly inside it.
    const uint8_t* GetRange(uint64_t offset, uint64_t size) const;

private:
    core::string m_Path;
    MemLabel m_Label;
    uint8_t* m_Data;
    uint64_t m_Size;
    bool m_Loaded;
};
