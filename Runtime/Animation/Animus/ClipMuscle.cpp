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
