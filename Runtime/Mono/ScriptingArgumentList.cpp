/*
 * Builds the argument array for a call into managed code, using two forms of entry. Plain values
 * are copied into the list's own cells and the entry points at the cell, while references, structs
 * and out slots are stored as the pointer given. Both ways check for room first and then advance
 * the shared count. Copying therefore replays each argument through the same paths instead of
 * duplicating pointers.
 */
#include "Runtime/Mono/ScriptingArgumentList.h"

#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Utilities/Log.h"

#include <cassert>
#include <cstring>

namespace
{
// Clears the argument pointers in 16-byte stores: a plain memset of them
// compiles to a rep stos whose start-up costs more than the rest of a call
// of a small method.
inline void ClearScriptingArgumentPointers(void** arguments, size_t bytes)
{
    static constexpr unsigned char kZeroBlock[16] = {};
    // Unrolled, or the loop is folded back into the memset.
#pragma GCC unroll 16
    for (size_t offset = 0; offset < bytes; offset += sizeof(kZeroBlock))
        std::memcpy(reinterpret_cast<unsigned char*>(arguments) + offset, kZeroBlock, sizeof(kZeroBlock));
}
} // namespace

ScriptingArgumentList::ScriptingArgumentList()
    : m_Count(0)
{
    // The clearing loop writes whole blocks and would run past the array for any other size.
    // Twelve 8-byte pointers make 96 bytes, or six blocks. Cells and kinds stay unset until an
    // argument is added.
    static_assert(sizeof(m_Arguments) % 16 == 0, "the pointers clear in whole 16-byte blocks");
    ClearScriptingArgumentPointers(m_Arguments, sizeof(m_Arguments));
}

ScriptingArgumentList::ScriptingArgumentList(const ScriptingArgumentList& other)
    : m_Count(0)
{
    ClearScriptingArgumentPointers(m_Arguments, sizeof(m_Arguments));
    CopyFrom(other);
}

ScriptingArgumentList& ScriptingArgumentList::operator=(const ScriptingArgumentList& other)
{
    // CopyFrom resets the count before reading the source, so assigning a list to itself would
    // empty it.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

bool ScriptingArgumentList::HasRoom()
{
    if (m_Count < kMaxArguments)
        return true;
    LogString("A scripting method call takes at most 12 arguments; the extra argument is dropped.", __FILE__,
              __LINE__, kLogModeError);
    // A negated string literal is false, so this fires whenever it is reached; the log call comes
    // first so that the message is written before a debug build stops.
    assert(!"a scripting method call takes at most 12 arguments");
    return false;
}

void ScriptingArgumentList::AddCell(Kind kind, const void* value, size_t bytes)
{
    if (!HasRoom())
        return;
    // Clears all eight bytes, because a shorter value fills only part of the cell: an int sets
    // four bytes and the rest stay 0.
    m_Values[m_Count] = 0;
    std::memcpy(&m_Values[m_Count], value, bytes);
    m_Arguments[m_Count] = &m_Values[m_Count];
    m_Kinds[m_Count] = kind;
    ++m_Count;
}

void ScriptingArgumentList::AddPointer(Kind kind, void* pointer)
{
    if (!HasRoom())
        return;
    m_Arguments[m_Count] = pointer;
    m_Kinds[m_Count] = kind;
    ++m_Count;
}

void ScriptingArgumentList::AddBoolean(uint8_t value)
{
    // Managed booleans are 0 or 1; any other byte would read as garbage.
    uint8_t normalised = value != 0 ? 1 : 0;
    AddCell(kBoolean, &normalised, 1);
}

void ScriptingArgumentList::AddInt(int32_t value) { AddCell(kInt, &value, sizeof(value)); }
void ScriptingArgumentList::AddFloat(float value) { AddCell(kFloat, &value, sizeof(value)); }
void ScriptingArgumentList::AddString(const char* utf8) { AddPointer(kString, ScriptingStringNew(utf8)); }
void ScriptingArgumentList::AddStringObject(ScriptingStringPtr string) { AddPointer(kString, string); }
void ScriptingArgumentList::AddObject(ScriptingObjectPtr object) { AddPointer(kObject, object); }
void ScriptingArgumentList::AddStruct(void* value) { AddPointer(kStruct, value); }
void ScriptingArgumentList::AddArray(ScriptingArrayPtr array) { AddPointer(kArray, array); }
void ScriptingArgumentList::AddEnum(int32_t value) { AddCell(kEnum, &value, sizeof(value)); }
void ScriptingArgumentList::AddInt64(int64_t value) { AddCell(kInt64, &value, sizeof(value)); }
// The pointer is itself the value here, so it goes into a cell and the argument is the cell's
// address, unlike AddObject, which passes the pointer directly.
void ScriptingArgumentList::AddIntPtr(void* value) { AddCell(kIntPtr, &value, sizeof(value)); }
void ScriptingArgumentList::AddOutParameter(void* slot) { AddPointer(kOutParameter, slot); }

void ScriptingArgumentList::SetCount(int count)
{
    if (count >= 0 && count < m_Count)
        m_Count = count;
}

void ScriptingArgumentList::CopyFrom(const ScriptingArgumentList& other)
{
    m_Count = 0;
    for (int i = 0; i < other.m_Count; ++i)
    {
        Kind kind = static_cast<Kind>(other.m_Kinds[i]);
        // Value kinds must be re-added so that they point into this list's cells; the source's
        // cells may be gone by the time of the call. Pointer kinds keep the same target, so both
        // lists share the caller's struct or out slot.
        switch (kind)
        {
        case kBoolean:
            AddBoolean(*static_cast<const uint8_t*>(other.GetValueCell(i)));
            break;
        case kInt:
        case kFloat:
        case kEnum:
            AddCell(kind, other.GetValueCell(i), 4);
            break;
        case kString:
        case kObject:
        case kStruct:
        case kArray:
        case kOutParameter:
            AddPointer(kind, other.m_Arguments[i]);
            break;
        default:
            // Reached by kInt64 and kIntPtr, whose values may take the full cell.
            AddCell(kind, other.GetValueCell(i), 8);
            break;
        }
    }
}
