/*
 * Keeps a stack of open structures over one growing byte block and writes each value into the top
 * one. TransferPtr stores the distance to a target that is not laid out yet, so the target's
 * PushFrame has to follow with the same alignment before anything else grows the block. An error
 * stays set and only the first is logged; the layout runs on, so callers check HasError at the
 * end.
 */
#include "Runtime/Serialize/OffsetPtrBlobWriter.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstdint>

OffsetPtrBlobWriter::OffsetPtrBlobWriter(dynamic_array<uint8_t>& output, uint32_t flags, int32_t targetPlatform)
    : TransferBase(flags)
    , m_Output(output)
    , m_TargetPlatform(targetPlatform)
    , m_FrameNeeded(true)
    , m_Use64BitOffsets(targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25 || targetPlatform == -2)
    , m_Swap((flags & kSwapEndianess) != 0)
    , m_Error(false)
    , m_NextFrameAlignment(16)
    , m_Frames(kMemSerialization)
{
}

void OffsetPtrBlobWriter::PushFrame(uint64_t size, const void* source, uint64_t alignment)
{
    uint64_t start = OffsetPtrBlob::AlignUp(m_Output.size(), alignment);
    uint64_t end = start + size;
    // A size that wraps the sum or exceeds the array's limit becomes a frame of 0 bytes, in which
    // WriteBytes refuses every value.
    if (end < start || end > m_Output.max_size())
    {
        end = start;
        size = 0;
    }
    m_Output.resize_initialized(static_cast<size_t>(end), 0);
    if (m_Output.size() != end && !m_Error)
    {
        LogString(Format("OffsetPtrBlobWriter: no room for a structure of %llu bytes at %llu.",
                         static_cast<unsigned long long>(size), static_cast<unsigned long long>(start))
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        m_Error = true;
    }
    // Pushed even after a failed resize, so that each PopFrame still meets its own frame.
    m_Frames.push_back(Frame{start, 0, source, size});
    m_FrameNeeded = false;
}

void OffsetPtrBlobWriter::PopFrame()
{
    if (!m_Frames.empty())
        m_Frames.pop_back();
}

void OffsetPtrBlobWriter::AlignPosition(uint64_t alignment)
{
    if (m_Frames.empty())
        return;
    // The block position is aligned, not the one inside the frame: start 20, position 1 and
    // alignment 8 give 24 - 20 = 4.
    Frame& frame = m_Frames.back();
    frame.position = OffsetPtrBlob::AlignUp(frame.start + frame.position, alignment) - frame.start;
}

void OffsetPtrBlobWriter::TransferPtr(bool nonNull, OffsetPtrRecord& record, uint64_t alignment)
{
    m_FrameNeeded = nonNull;
    m_NextFrameAlignment = alignment;
    uint64_t sizeBefore = m_Output.size();
    // The same sum as in PushFrame, which is why the two agree. A field at 8 in a block of 16
    // bytes, with alignment 4, gives target 16 and distance 8.
    uint64_t target = OffsetPtrBlob::AlignUp(sizeBefore, alignment);
    uint64_t field = m_Frames.empty() ? 0 : m_Frames.back().start + m_Frames.back().position;
    // The target always follows the field: it starts at or after the end of
    // the block, which holds the field's structure.
    int64_t distance = nonNull ? static_cast<int64_t>(target - field) : 0;
    if (nonNull)
        record = OffsetPtrRecord{field, target, sizeBefore};
    else
        record = OffsetPtrRecord{kNullOffsetPtrRecord, kNullOffsetPtrRecord, kNullOffsetPtrRecord};
    if (m_Use64BitOffsets)
    {
        TransferBasicData(distance);
        return;
    }
    if (distance > INT32_MAX && !m_Error)
    {
        LogString("OffsetPtrBlobWriter: a pointer's target lies beyond the reach of a 4-byte offset.", __FILE__,
                  __LINE__, kLogModeError);
        m_Error = true;
    }
    // A distance too large is still written, cut to 32 bits, so that the position advances as
    // usual.
    TransferBasicData(static_cast<int32_t>(distance));
}

void OffsetPtrBlobWriter::WriteBytes(uint8_t* bytes, size_t count)
{
    if (m_Frames.empty())
    {
        if (!m_Error)
            LogString("OffsetPtrBlobWriter: a value was written outside any structure.", __FILE__, __LINE__,
                      kLogModeError);
        m_Error = true;
        return;
    }
    // The frame's size alone is not enough of a bound: after a failed resize the block can be
    // shorter than its frames claim.
    Frame& frame = m_Frames.back();
    // The sizes come from the structures' own Transfer functions; a write
    // they did not account for is dropped rather than let into the next
    // structure or past the block.
    if (frame.position + count > frame.size || frame.start + frame.position + count > m_Output.size())
    {
        if (!m_Error)
            LogString(Format("OffsetPtrBlobWriter: a value at %llu lies past the %llu bytes of its structure.",
                             static_cast<unsigned long long>(frame.position),
                             static_cast<unsigned long long>(frame.size))
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError);
        m_Error = true;
        // Counting the dropped bytes keeps later values of this structure refused too, instead of
        // letting a smaller one slip into the wrong place.
        frame.position += count;
        return;
    }
    // Reverses the local copy made by TransferBasicData, so the source value keeps its order.
    if (m_Swap)
        std::reverse(bytes, bytes + count);
    std::memcpy(m_Output.data() + frame.start + frame.position, bytes, count);
    frame.position += count;
}
