/*
 * Copies three texts to the heap, then raises an atomic flag that tells readers a record exists. A
 * later record replaces the earlier copies, so a pointer handed out before it is no longer valid.
 */
#include "Runtime/Utilities/UnhandledExceptionRecord.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <atomic>
#include <cstring>

namespace
{
// Copies under the default label, never freed once the process is ending.
char* g_Texts[3] = {nullptr, nullptr, nullptr};
std::atomic<bool> g_Recorded{false};

char* CopyText(const char* text)
{
    if (text == nullptr)
        text = "";
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MemoryAllocate(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    if (copy != nullptr)
        std::memcpy(copy, text, size);
    return copy;
}
} // namespace

void RecordUnhandledException(const char* first, const char* second, const char* third)
{
    const char* texts[3] = {first, second, third};
    for (int i = 0; i < 3; ++i)
    {
        if (g_Texts[i] != nullptr)
            MemoryFree(g_Texts[i], kMemDefault);
        g_Texts[i] = CopyText(texts[i]);
    }
    // Stored last, with release order: a thread that sees true through the acquire load also sees
    // the text pointers and characters written before it.
    g_Recorded.store(true, std::memory_order_release);
}

bool HasRecordedUnhandledException()
{
    return g_Recorded.load(std::memory_order_acquire);
}

const char* GetRecordedUnhandledExceptionText(int slot)
{
    // Slots run from 0 to 2; a slot outside them or without a copy reads as empty, never null.
    if (slot < 0 || slot > 2 || g_Texts[slot] == nullptr)
        return "";
    return g_Texts[slot];
}
