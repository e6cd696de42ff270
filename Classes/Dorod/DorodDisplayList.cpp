/*
 * Keeps a fixed table of display handles whose indices stay stable while screens come and go. An
 * update first turns vanished handles into holes, then places new ones, then clears every size
 * mark; lookups refill sizes lazily through the installed query. Handles are only compared and
 * passed on, never dereferenced here. All functions share the same unlocked variables.
 */
#include "Classes/Dorod/DorodDisplayList.h"

namespace
{
DorodDisplayEntry g_DisplayListEntries[kDorodMaxDisplays] = {};
bool g_DisplayListSizeKnown[kDorodMaxDisplays] = {};
// Places in use, holes included; it grows on an append and drops only in DorodResetDisplayList.
int g_DisplayListCount = 0;
bool g_DisplayListChanged = false;
DorodRenderingBufferSizeQuery g_DisplayListSizeQuery = nullptr;

bool DisplayListHolds(const void* const* handles, int count, const void* handle)
{
    for (int i = 0; i < count; ++i)
        if (handles[i] == handle)
            return true;
    return false;
}

// Searching for null finds the first hole, which DorodUpdateDisplayList relies on.
int DisplayListIndexOf(const void* handle)
{
    for (int i = 0; i < g_DisplayListCount; ++i)
        if (g_DisplayListEntries[i].handle == handle)
            return i;
    return -1;
}
} // namespace

void DorodUpdateDisplayList(const void* const* handles, int count)
{
    if (handles == nullptr || count < 0)
        count = 0;
    for (int i = 0; i < g_DisplayListCount; ++i)
    {
        DorodDisplayEntry& entry = g_DisplayListEntries[i];
        // Holes are made before anything is added, so a new screen can take a place freed in the
        // same update: table 0, 1, 2 with list 0, 2, 3 puts screen 3 at index 1.
        if (entry.handle != nullptr && !DisplayListHolds(handles, count, entry.handle))
            entry = DorodDisplayEntry{};
    }
    for (int n = 0; n < count; ++n)
    {
        const void* handle = handles[n];
        // This also drops a handle listed twice, since its first occurrence is already in the
        // table.
        if (handle == nullptr || DisplayListIndexOf(handle) >= 0)
            continue;
        const int hole = DisplayListIndexOf(nullptr);
        if (hole >= 0)
            g_DisplayListEntries[hole] = DorodDisplayEntry{handle, 0, 0};
        else if (g_DisplayListCount < kDorodMaxDisplays)
            g_DisplayListEntries[g_DisplayListCount++] = DorodDisplayEntry{handle, 0, 0};
    }
    for (bool& known : g_DisplayListSizeKnown)
        known = false;
    g_DisplayListChanged = true;
}

void DorodDisplaySurfaceReset(const void* handle)
{
    // A null handle would match the first hole and clear that place's mark.
    if (handle == nullptr)
        return;
    const int index = DisplayListIndexOf(handle);
    if (index >= 0)
        g_DisplayListSizeKnown[index] = false;
}

const DorodDisplayEntry* DorodGetDisplaySystemRenderingSize(int index)
{
    if (index < 0 || index >= g_DisplayListCount)
        return nullptr;
    DorodDisplayEntry& entry = g_DisplayListEntries[index];
    if (entry.handle == nullptr)
        return nullptr;
    if (!g_DisplayListSizeKnown[index])
    {
        // Marked before the query and even without one, so a query that answers nothing is not
        // repeated until the mark is cleared again.
        g_DisplayListSizeKnown[index] = true;
        if (g_DisplayListSizeQuery != nullptr)
            g_DisplayListSizeQuery(entry.handle, &entry.renderingWidth, &entry.renderingHeight);
    }
    return &entry;
}

const void* DorodDisplayListHandle(int index)
{
    return index >= 0 && index < g_DisplayListCount ? g_DisplayListEntries[index].handle : nullptr;
}

int DorodDisplayListCount()
{
    return g_DisplayListCount;
}

bool DorodTakeDisplayListChanged()
{
    const bool changed = g_DisplayListChanged;
    g_DisplayListChanged = false;
    return changed;
}

void SetDorodRenderingBufferSizeQuery(DorodRenderingBufferSizeQuery query)
{
    g_DisplayListSizeQuery = query;
}

void DorodResetDisplayList()
{
    // The size query is left installed; only the table, its marks and the change flag are reset.
    for (int i = 0; i < kDorodMaxDisplays; ++i)
    {
        g_DisplayListEntries[i] = DorodDisplayEntry{};
        g_DisplayListSizeKnown[i] = false;
    }
    g_DisplayListCount = 0;
    g_DisplayListChanged = false;
}
