// The data of a video read from a region of a file (the whole file, or a
// stretch of a bundle): the media loader reads through it by region
// position. Reads never go past the region's end. One thread at a time.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <memory>

class File;

class VideoDataProvider
{
public:
    virtual ~VideoDataProvider() = default;
    virtual bool Init(const core::string& path, uint64_t offset, uint64_t size) = 0;
    virtual uint64_t Read(uint64_t count, void* buffer) = 0;
    virtual uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t GetSize() const = 0;
    virtual uint64_t GetPosition() const = 0;
};

class VideoDataFileProvider : public VideoDataProvider
{
public:
    VideoDataFileProvider();
    ~VideoDataFileProvider() override;

    // Opens path for reading; size 0 takes the rest of the file after offset
    // (an offset past the end gives an empty region). True when it opened.
    bool Init(const core::string& path, uint64_t offset, uint64_t size) override;
    // Bytes read at the current position, at most to the region's end.
    uint64_t Read(uint64_t count, void* buffer) override;
    // Bytes read at region position, at most to the region's end: 0 for a
    // position at or beyond it, and without a file.
    uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) override;
    // Moves to region position; false without a file and beyond the region.
    bool Seek(uint64_t position) override;
    uint64_t GetSize() const override { return m_Size; }
    // 0 without a file.
    uint64_t GetPosition() const override;

private:
    void Close();

    std::unique_ptr<File> m_File;
    core::string m_Path;
    uint64_t m_Size = 0;
    uint64_t m_Offset = 0;
};
