#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include "Runtime/Utilities/Log.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
// Every block of the system heap starts on this alignment (16 bytes here),
// so requests up to it take the plain calls; posix_memalign with them only
// costs a detour into malloc, and an aligned resize a copy.
constexpr int kSystemHeapAlignment = static_cast<int>(alignof(std::max_align_t));

void* SystemAllocate(size_t size, int align)
{
    if (align > kSystemHeapAlignment)
    {
        void* ptr = nullptr;
        if (posix_memalign(&ptr, static_cast<size_t>(align), size) != 0)
            return nullptr;
        return ptr;
    }
    return malloc(size);
}

void LogForeignPointer(const void* ptr, const char* operation, const char* name)
{
    char message[200];
    snprintf(message, sizeof(message), "%s: pointer %p was not allocated by allocator %s; it is left untouched.", operation, ptr,
             name);
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeErrorWithPlace, 0, 0, nullptr);
}
}

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name)
{
}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator()
{
}

bool IphoneNewLabelAllocator::Record(void* ptr)
{
    return m_Bitmap.Register(ptr);
}

bool IphoneNewLabelAllocator::Forget(void* ptr)
{
    return m_Bitmap.Unregister(ptr);
}

namespace
{
struct ReallocContext
{
    void* ptr;
    size_t size;
};

// Runs while the bitmap holds the old record: another thread's new block at
// the freed old address cannot be recorded before the old record is gone.
void* MoveBySystem(void* context)
{
    ReallocContext& c = *static_cast<ReallocContext*>(context);
    return realloc(c.ptr, c.size);
}
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int align)
{
    void* ptr = SystemAllocate(size, align);
    if (ptr != nullptr && !Record(ptr))
    {
        // An untracked block could never be freed correctly: refuse it.
        if (!AddressBitmap::IsTrackable(ptr))
            AddressBitmap::LogUntrackable(ptr);
        free(ptr);
        return nullptr;
    }
    return ptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (!Contains(ptr))
    {
        LogForeignPointer(ptr, "Reallocate", m_Name);
        return nullptr;
    }
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    if (align > kSystemHeapAlignment)
    {
        void* result = Allocate(size, align);
        if (result == nullptr)
            return nullptr;
        size_t oldSize = malloc_usable_size(ptr);
        memcpy(result, ptr, oldSize < size ? oldSize : size);
        Deallocate(ptr);
        return result;
    }

    ReallocContext context = {ptr, size};
    void* result = nullptr;
    switch (m_Bitmap.Relocate(ptr, &MoveBySystem, &context, result))
    {
    case AddressBitmap::kRelocated:
        return result;
    case AddressBitmap::kNotRecorded:
        // Freed by another thread since the test above.
        LogForeignPointer(ptr, "Reallocate", m_Name);
        return nullptr;
    case AddressBitmap::kNewUntrackable:
        // Only an address outside the user address space gets here, which
        // this platform's heap never returns: the block is refused.
        free(result);
        return nullptr;
    case AddressBitmap::kNoNodes:
    case AddressBitmap::kMoveRefused:
        break;
    }
    return nullptr;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    if (!TryDeallocate(ptr))
        LogForeignPointer(ptr, "Deallocate", m_Name);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (!Forget(ptr))
        return false;
    free(ptr);
    return true;
}

bool IphoneNewLabelAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    return m_Bitmap.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr) const
{
    if (!Contains(ptr))
        return 0;
    return malloc_usable_size(const_cast<void*>(ptr));
}
