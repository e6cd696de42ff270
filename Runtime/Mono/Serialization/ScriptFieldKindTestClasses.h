// Script classes and a fixture shared by the tests of the type-tree, tolerant
// and byte-swapped kinds: the scripting runtime with the real core-module
// classes and a mono manager over them and the tests' own image
// "FieldKindTests.dll".
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class MonoManager;

namespace fieldkindtests
{
// [Serializable] class Inner { public int m_Value; }
#define FIELDKINDTESTS_INNER_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Value, vo::kFieldPublic)
struct Inner_o : vo::Vo2ZozObject
{
    VO_FIELDS(FIELDKINDTESTS_INNER_FIELDS)
    VO_CLASS();
};

// [Serializable] struct Pair { public short m_A; public int m_B; }
#define FIELDKINDTESTS_PAIR_FIELDS(FIELD, STATIC) \
    FIELD(int16_t, m_A, vo::kFieldPublic)         \
    FIELD(int32_t, m_B, vo::kFieldPublic)
struct Pair_v
{
    VO_FIELDS(FIELDKINDTESTS_PAIR_FIELDS)
    VO_CLASS();
};

// "fixed int m_Buffer[4]": the generated buffer type, and a serializable
// struct holding such a buffer after a float.
#define FIELDKINDTESTS_FIXEDINTS_FIELDS(FIELD, STATIC) FIELD(int32_t, FixedElementField, vo::kFieldPublic)
struct FixedInts_v
{
    VO_FIELDS(FIELDKINDTESTS_FIXEDINTS_FIELDS)
    int32_t rest[3];
    VO_CLASS();
};
#define FIELDKINDTESTS_BUFFERED_FIELDS(FIELD, STATIC) \
    FIELD(float, m_Scale, vo::kFieldPublic)           \
    FIELD(FixedInts_v, m_Buffer, vo::kFieldPublic)
struct Buffered_v
{
    VO_FIELDS(FIELDKINDTESTS_BUFFERED_FIELDS)
    VO_CLASS();
};

// The small class whose type tree is written out by hand in the tests.
#define FIELDKINDTESTS_SMALL_FIELDS(FIELD, STATIC)                       \
    FIELD(int32_t, m_Count, vo::kFieldPublic)                            \
    FIELD(bool, m_Enabled, vo::kFieldPublic)                             \
    FIELD(float, m_Speed, vo::kFieldPublic)                              \
    FIELD(vo::Vo2ZozString*, m_Title, vo::kFieldPublic)                  \
    FIELD(vo::Array<int32_t>*, m_Scores, vo::kFieldPublic)               \
    FIELD(vo::Array<uint8_t>*, m_Bytes, vo::kFieldPublic)                \
    FIELD(Inner_o*, m_Inner, vo::kFieldPublic)                           \
    FIELD(DorodEngine::MonoBehaviour_o*, m_Target, vo::kFieldPublic)     \
    FIELD(int32_t, m_Hidden, vo::kFieldPrivate)
struct Small_o : DorodEngine::MonoBehaviour_o
{
    VO_FIELDS(FIELDKINDTESTS_SMALL_FIELDS)
    VO_CLASS();
};

// Every corlib row, lists, a struct, arrays of the struct and class, and a
// reference array: the byte-swapped kind's class.
#define FIELDKINDTESTS_WIDE_FIELDS(FIELD, STATIC)                             \
    FIELD(int32_t, m_Int, vo::kFieldPublic)                                   \
    FIELD(bool, m_Bool, vo::kFieldPublic)                                     \
    FIELD(float, m_Float, vo::kFieldPublic)                                   \
    FIELD(vo::Vo2ZozString*, m_Text, vo::kFieldPublic)                        \
    FIELD(uint8_t, m_Byte, vo::kFieldPublic)                                  \
    FIELD(int16_t, m_Short, vo::kFieldPublic)                                 \
    FIELD(int64_t, m_Long, vo::kFieldPublic)                                  \
    FIELD(char16_t, m_Char, vo::kFieldPublic)                                 \
    FIELD(int8_t, m_SByte, vo::kFieldPublic)                                  \
    FIELD(uint16_t, m_UShort, vo::kFieldPublic)                               \
    FIELD(uint32_t, m_UInt, vo::kFieldPublic)                                 \
    FIELD(uint64_t, m_ULong, vo::kFieldPublic)                                \
    FIELD(double, m_Double, vo::kFieldPublic)                                 \
    FIELD(vo::Array<int32_t>*, m_Ints, vo::kFieldPublic)                      \
    FIELD(vo::List<int16_t>*, m_Shorts, vo::kFieldPublic)                     \
    FIELD(vo::Array<vo::Vo2ZozString*>*, m_Texts, vo::kFieldPublic)           \
    FIELD(Pair_v, m_Pair, vo::kFieldPublic)                                   \
    FIELD(vo::Array<Pair_v>*, m_Pairs, vo::kFieldPublic)                      \
    FIELD(vo::Array<Inner_o*>*, m_Inners, vo::kFieldPublic)                   \
    FIELD(vo::Array<DorodEngine::MonoBehaviour_o*>*, m_Targets, vo::kFieldPublic) \
    FIELD(Buffered_v, m_Buffered, vo::kFieldPublic)                           \
    FIELD(int32_t, m_Last, vo::kFieldPublic)
struct Wide_o : DorodEngine::MonoBehaviour_o
{
    VO_FIELDS(FIELDKINDTESTS_WIDE_FIELDS)
    VO_CLASS();
};

// A script that records the calls of the serialization callback interface
// ("before:<value>", "after:<value>") in Receiver_o::Calls().
#define FIELDKINDTESTS_RECEIVER_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Value, vo::kFieldPublic)
struct Receiver_o : DorodEngine::MonoBehaviour_o
{
    VO_FIELDS(FIELDKINDTESTS_RECEIVER_FIELDS)
    VO_CLASS();
    static std::vector<std::string>& Calls();
};

// Starts the runtime and a mono manager that knows the tests' image, once
// for the test program; tables of the field transfer kinds are registered
// by the manager.
class ScriptFieldKindTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    template<class T>
    static T* New()
    {
        return static_cast<T*>(NewObject(T::vo_Class()));
    }
    static vo::Vo2ZozObject* NewObject(vo::ClassInfo* klass);
    static std::string Text(vo::Vo2ZozString* string);

    static MonoManager* s_Manager;
};

// Appends little- or big-endian numbers, as a stream writer of either byte
// order would lay them out.
class ByteWriter
{
public:
    explicit ByteWriter(bool bigEndian) : m_BigEndian(bigEndian) {}
    template<class T>
    void Put(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if (m_BigEndian)
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        for (uint8_t byte : bytes)
            m_Bytes.push_back(byte);
    }
    void PutText(const std::string& text)
    {
        Put<int32_t>(static_cast<int32_t>(text.size()));
        for (char c : text)
            m_Bytes.push_back(static_cast<uint8_t>(c));
        Align();
    }
    void Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }
    dynamic_array<uint8_t>& Bytes() { return m_Bytes; }

private:
    bool m_BigEndian;
    dynamic_array<uint8_t> m_Bytes;
};
} // namespace fieldkindtests
