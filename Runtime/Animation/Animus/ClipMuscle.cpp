/*
 * Answers which root and motion slots a clip animates, checks a loaded muscle clip constant
 * against its own curve counts, and builds default records in a caller's allocator. The check
 * repairs what it can in place and reports the rest as a refusal. It must run after the constant
 * is read and before its indices are used to look up curve values.
 */
#include "Runtime/Animation/Animus/ClipMuscle.h"

#include <cstring>
#include <new>

namespace animus
{
namespace
{
bool AnySlotAnimated(const int32_t* slots, uint32_t first, uint32_t last)
{
    for (uint32_t i = first; i <= last; ++i)
        if (slots[i] != -1)
            return true;
    return false;
}
} // namespace

bool ClipMuscleConstant::HasMotionCurves() const
{
    return AnySlotAnimated(m_IndexArray, 0, 6);
}

bool ClipMuscleConstant::HasRootCurves() const
{
    return AnySlotAnimated(m_IndexArray, 7, 13);
}

ClipMuscleCheck CheckClipMuscleConstant(ClipMuscleConstant& constant)
{
    ClipMuscleCheck check;
    uint64_t curves = 0;
    if (Clip* clip = constant.m_Clip.Get())
    {
        // Summed in 64 bits, since three 32-bit counts can wrap. With no clip the total stays 0
        // and every index is cleared below.
        curves = uint64_t(clip->m_StreamedClip.curveCount) + clip->m_DenseClip.m_CurveCount +
                 clip->m_ConstantClip.data.count;
        if (curves > UINT32_MAX)
        {
            check.usable = false;
            check.refusal = "its curve counts overflow";
            return check;
        }
        DenseClip& dense = clip->m_DenseClip;
        if (dense.m_CurveCount != 0 &&
            (dense.m_FrameCount < 0 || uint64_t(dense.m_FrameCount) * dense.m_CurveCount != dense.m_SampleArray.count ||
             (dense.m_SampleArray.count != 0 && dense.m_SampleArray.begin() == nullptr)))
        {
            // The curve count stays, so constant curves after the dense ones keep their indices.
            dense.m_FrameCount = 0;
            dense.m_SampleArray.count = 0;
            dense.m_SampleArray.data = nullptr;
            check.denseDropped = true;
        }
    }
    // With 2 streamed, 3 dense and 1 constant curve, index 5 stays and 6 becomes -1.
    for (int32_t& index : constant.m_IndexArray)
        if (index != -1 && (index < 0 || uint64_t(index) >= curves))
        {
            index = -1;
            ++check.indicesCleared;
        }
    // Deltas are looked up by curve index, so a shorter array would be read past its end.
    if (constant.m_ValueArrayDelta.count < curves ||
        (curves != 0 && constant.m_ValueArrayDelta.begin() == nullptr))
    {
        check.usable = false;
        check.refusal = "its start and stop values do not cover its curves";
    }
    else if (constant.m_ValueArrayReferencePose.begin() != nullptr && constant.m_ValueArrayReferencePose.count < curves)
    {
        check.usable = false;
        check.refusal = "its reference pose does not cover its curves";
    }
    return check;
}

ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipMuscleConstant), 16);
    return memory == nullptr ? nullptr : new (memory) ClipMuscleConstant();
}

Clip* CreateClip(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(Clip), 8);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, sizeof(Clip));
    return new (memory) Clip();
}
} // namespace animus
