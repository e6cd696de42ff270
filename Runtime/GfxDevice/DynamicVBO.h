// The device's dynamic vertex buffer: geometry streamed anew every frame
// (immediate mode, dynamic batches, the GUI). The device keeps one; its frame
// number advances once per rendered frame. The mesh layer extends it with its
// chunk operations; back ends make their own kind.
#pragma once

#include <cstdint>

class DynamicVBO
{
public:
    DynamicVBO() = default;
    virtual ~DynamicVBO() {}
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Starts frame frameNumber: chunks of earlier frames may be reused.
    virtual void NewFrame(uint32_t frameNumber) { m_FrameNumber = frameNumber; }
    uint32_t GetFrameNumber() const { return m_FrameNumber; }

private:
    uint32_t m_FrameNumber = 0;
};
