// The arguments of one call from native code into a managed method, laid out
// as the runtime's invokers read them: for each argument the address of its
// value (kept in the list's own cells), or the object reference itself.
//
// The list lives on the caller's stack for the duration of the call. Because
// value arguments point into the list's own cells, it is never copied
// bytewise: copies rebuild every argument (CopyFrom).
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class ScriptingArgumentList
{
public:
    enum { kMaxArguments = 12 };
    enum Kind
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 4,
        kObject = 5,
        kStruct = 6,
        kArray = 7,
        kEnum = 8,
        kInt64 = 9,
        kIntPtr = 10,
        kOutParameter = 12,
    };

    ScriptingArgumentList();
    ScriptingArgumentList(const ScriptingArgumentList& other);
    ScriptingArgumentList& operator=(const ScriptingArgumentList& other);

    // Each adder writes at position GetCount() and increments it. A 13th
    // argument asserts in debug builds; otherwise it is logged as an error and
    // dropped. Any non-zero boolean is stored as 1.
    void AddBoolean(uint8_t value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    // Converted with ScriptingStringNew (the text is copied).
    void AddString(const char* utf8);
    void AddStringObject(ScriptingStringPtr string);
    void AddObject(ScriptingObjectPtr object);
    // The caller's value, not copied: it must outlive the call.
    void AddStruct(void* value);
    void AddArray(ScriptingArrayPtr array);
    void AddEnum(int32_t value);
    void AddInt64(int64_t value);
    void AddIntPtr(void* value);
    // The caller's slot into which the callee stores an object reference (an
    // out or ref parameter).
    void AddOutParameter(void* slot);

    void CopyFrom(const ScriptingArgumentList& other);

    int GetCount() const { return m_Count; }
    // Lowers the count (extra arguments are dropped); larger counts are
    // ignored.
    void SetCount(int count);
    void** GetArguments() { return m_Arguments; }
    void* GetArgument(int index) const { return m_Arguments[index]; }
    int GetKind(int index) const { return m_Kinds[index]; }
    const void* GetValueCell(int index) const { return &m_Values[index]; }

private:
    // Whether position m_Count may take one more argument.
    bool HasRoom();
    void AddCell(Kind kind, const void* value, size_t bytes);
    void AddPointer(Kind kind, void* pointer);

    uint64_t m_Values[kMaxArguments];
    void* m_Arguments[kMaxArguments];
    int32_t m_Kinds[kMaxArguments];
    int32_t m_Count;
};
