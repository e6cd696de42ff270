/*
 * Keeps a name as one pointer, either into the shared table of common strings or to the characters
 * of a counted heap block. IsHeapPointer tells the two apart by address alone, and the counting
 * and freeing code relies on it. Assign picks the storage, CopyFrom adds a reference and Release
 * drops one. Assign and CopyFrom secure the new text before they let go of the old one.
 */
#include "Runtime/BaseClasses/InternedString.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/CommonString.h"

#include <atomic>
#include <cstring>
#include <new>

namespace
{
// Heap block: int32 count, int32 label, then the characters and the NUL.
const size_t kHeaderSize = 8;

struct HeapHeader
{
    std::atomic<int32_t> referenceCount;
    int32_t label;
};

static_assert(sizeof(HeapHeader) == kHeaderSize, "the count and the label come before the characters");

HeapHeader* HeaderOf(const char* text)
{
    // Valid only for a pointer that passed IsHeapPointer: the eight bytes in front of a table
    // string are not a header.
    return reinterpret_cast<HeapHeader*>(const_cast<char*>(text) - kHeaderSize);
}

bool IsHeapPointer(const char* text)
{
    return text != nullptr && !IsCommonStringPointer(text);
}
}

InternedString::InternedString() : m_Name(GetCommonEmptyString())
{
}

InternedString::InternedString(const InternedString& other) : m_Name(nullptr)
{
    CopyFrom(other);
}

InternedString& InternedString::operator=(const InternedString& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

InternedString::~InternedString()
{
    Release();
}

const char* InternedString::c_str() const
{
    return m_Name != nullptr ? m_Name : "";
}

void InternedString::SetEmpty()
{
    Release();
    m_Name = GetCommonEmptyString();
}

void InternedString::Assign(const char* text, MemLabel label)
{
    if (text == nullptr)
        text = "";
    // Taking the text before releasing keeps a self-assignment of a heap
    // string from reading freed characters.
    if (IsCommonStringPointer(text))
    {
        Release();
        m_Name = text;
        return;
    }
    if (const char* common = FindCommonString(text))
    {
        Release();
        m_Name = common;
        return;
    }
    size_t length = strlen(text);
    // "Boss Turret" has 11 characters and takes 11 + 8 + 1 = 20 bytes: text, header and NUL.
    char* block = static_cast<char*>(
        MemoryAllocate(length + kHeaderSize + 1, 16, label, kAllocateOptionNone, __FILE__, __LINE__));
    if (block == nullptr)
    {
        SetEmpty();
        return;
    }
    HeapHeader* header = new (block) HeapHeader;
    header->referenceCount.store(1, std::memory_order_relaxed);
    header->label = static_cast<int32_t>(label);
    memcpy(block + kHeaderSize, text, length + 1);
    Release();
    m_Name = block + kHeaderSize;
}

void InternedString::CopyFrom(const InternedString& other)
{
    const char* shared = other.m_Name;
    if (IsHeapPointer(shared))
        HeaderOf(shared)->referenceCount.fetch_add(1, std::memory_order_relaxed);
    // The count went up first, so copying a string onto itself goes from 1 to 2 and back to 1
    // without freeing the block.
    Release();
    m_Name = shared;
}

void InternedString::Release()
{
    if (IsHeapPointer(m_Name))
    {
        HeapHeader* header = HeaderOf(m_Name);
        // fetch_sub returns the count before the subtraction, so 1 means this was the last
        // reference. The acquire-release order makes other threads' earlier use of the block
        // visible before it is freed.
        if (header->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            MemLabel label = static_cast<MemLabel>(header->label);
            header->~HeapHeader();
            MemoryFree(header, label);
        }
    }
    m_Name = nullptr;
}

bool InternedString::IsHeapString() const
{
    return IsHeapPointer(m_Name);
}

int32_t InternedString::GetReferenceCount() const
{
    return IsHeapPointer(m_Name) ? HeaderOf(m_Name)->referenceCount.load(std::memory_order_relaxed) : 0;
}
