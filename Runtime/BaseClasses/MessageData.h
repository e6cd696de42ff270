// The value sent with a message: its type, the value itself (an int, float or
// bool in the low bits, or a pointer to the object or record) and, for the one
// message whose value reaches scripts already built, a managed object.
#pragma once

#include "Runtime/Mono/ScriptingGCHandle.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

struct TypeRecord;

struct MessageData
{
    // Null when the message carries nothing.
    const TypeRecord* type = nullptr;
    // The value; see SetData.
    uint64_t data = 0;
    ScriptingObjectPtr scriptingObjectData = nullptr;

    MessageData() = default;

    // Stores a pointer, or a plain value of at most 8 bytes in the low bytes
    // (the rest zero), with its type.
    template<class T>
    void SetData(T value, const TypeRecord* valueType)
    {
        static_assert(sizeof(T) <= sizeof(uint64_t) && std::is_trivially_copyable_v<T>,
                      "a message carries a pointer or a small plain value");
        type = valueType;
        data = 0;
        if constexpr (std::is_pointer_v<T>)
            data = reinterpret_cast<uintptr_t>(value);
        else
            memcpy(&data, &value, sizeof(T));
    }

    // Reads the value back as SetData stored it.
    template<class T>
    T GetData() const
    {
        static_assert(sizeof(T) <= sizeof(uint64_t) && std::is_trivially_copyable_v<T>,
                      "a message carries a pointer or a small plain value");
        if constexpr (std::is_pointer_v<T>)
            return reinterpret_cast<T>(static_cast<uintptr_t>(data));
        else
        {
            T value;
            memcpy(&value, &data, sizeof(T));
            return value;
        }
    }

    void SetScriptingObjectData(ScriptingObjectPtr object) { scriptingObjectData = object; }
    ScriptingObjectPtr GetScriptingObjectData() const { return scriptingObjectData; }
};

static_assert(sizeof(MessageData) == 24, "three 64-bit words");
