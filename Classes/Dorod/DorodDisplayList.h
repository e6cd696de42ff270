// The engine's table of displays: at most eight native display handles (the
// screens the shell drives, null for a hole left by a screen that went), the
// rendering size of each as last read, and a size-known mark beside each.
// The display manager hands it the current list of screens; the table keeps
// every remaining display at its index, puts new ones into the holes first
// and appends the rest while there is room. A size is read through the
// rendering-size query on the first lookup after the entry's mark was
// cleared (by a list update or a re-creation of the display's surface).
//
// Main thread: the shell's screen notifications, the player loop and the
// present step.
#pragma once

#include <cstdint>

constexpr int kDorodMaxDisplays = 8;

struct DorodDisplayEntry
{
    const void* handle;
    int32_t renderingWidth;
    int32_t renderingHeight;
};

// Takes the list of count handles (null or a negative count: none). Entries
// whose handle is not in the list become holes; each listed handle the table
// lacks takes the first hole, else is appended while fewer than eight
// entries exist, else is dropped. Every size mark is cleared and the list is
// marked as changed.
void DorodUpdateDisplayList(const void* const* handles, int count);
// Clears the size mark of the entry holding handle (none when absent).
void DorodDisplaySurfaceReset(const void* handle);
// The entry at index (which display is rendered is DorodIsDisplayActive's,
// DorodPlayerLoopServices.h); null for a negative index, one not below the count or
// a hole. The first lookup after its mark was cleared reads its rendering
// size (through the query; an unset query, or one that answers nothing,
// leaves the size as it was).
const DorodDisplayEntry* DorodGetDisplaySystemRenderingSize(int index);
// The handle of entry index, null for a hole or an index out of range.
const void* DorodDisplayListHandle(int index);
// Entries in the table, holes included.
int DorodDisplayListCount();
// Whether the list changed since the last call (which clears it): the
// player loop's platform-event step then tells the managed displays.
bool DorodTakeDisplayListChanged();

// The rendering size of a display handle, from the display manager; outputs
// untouched for a handle it does not know. Null: none.
typedef void (*DorodRenderingBufferSizeQuery)(const void* handle, int32_t* width, int32_t* height);
void SetDorodRenderingBufferSizeQuery(DorodRenderingBufferSizeQuery query);

// Empties the table (tests and the end of a run).
void DorodResetDisplayList();
