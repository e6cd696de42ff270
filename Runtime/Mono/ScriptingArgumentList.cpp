#include "Runtime/Mono/ScriptingArgumentList.h"

#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Utilities/Log.h"

#include <cassert>
#include <cstring>

ScriptingArgumentList::ScriptingArgumentList()
    : m_Count(0)
{
    std::memset(m_Arguments, 0, sizeof(m_Arguments));
}

ScriptingArgumentList::ScriptingArgumentList(const ScriptingArgumentList& other)
    : m_Count(0)
{
    std::memset(m_Arguments, 0, sizeof(m_Arguments));
    CopyFrom(other);
}

ScriptingArgumentList& ScriptingArgumentList::operator=(const ScriptingArgumentList& other)
{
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
    assert(!"a scripting method call takes at most 12 arguments");
    return false;
}

void ScriptingArgumentList::AddCell(Kind kind, const void* value, size_t bytes)
{
    if (!HasRoom())
        return;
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
            AddCell(kind, other.GetValueCell(i), 8);
            break;
        }
    }
}
