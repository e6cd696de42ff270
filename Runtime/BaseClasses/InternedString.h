// The name of game objects and named objects: one pointer to NUL-terminated
// characters. It points either into the table of common type-tree strings
// (shared without counting; the table's empty string is the default) or to
// the characters of a heap block laid out as: signed 32-bit reference count,
// 32-bit MemLabel, the characters, NUL. Copies share the block.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <cstdint>

class InternedString
{
public:
    // The empty name.
    InternedString();
    // Shares other's text (counted when it is a heap block).
    InternedString(const InternedString& other);
    InternedString& operator=(const InternedString& other);
    ~InternedString();

    // The text; never null (the empty string after Release too).
    const char* c_str() const;
    bool empty() const { return c_str()[0] == '\0'; }

    // Points at the table's empty string, releasing the old value.
    void SetEmpty();
    // Releases the old value and takes text: the table's copy when text is
    // (or points into) one of the common strings, else a new counted copy
    // under label. A null text is taken as empty. Main thread or the
    // loading thread; the counts are atomic.
    void Assign(const char* text, MemLabel label);
    // Releases, then shares other's pointer.
    void CopyFrom(const InternedString& other);
    // Drops this reference (freeing the block under its stored label at the
    // last one) and leaves the pointer null.
    void Release();

    // True when the text is a counted heap block rather than a table string.
    bool IsHeapString() const;
    // The heap block's reference count; 0 for table strings and null.
    int32_t GetReferenceCount() const;

private:
    const char* m_Name;
};
