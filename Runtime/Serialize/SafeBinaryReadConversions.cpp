// The conversion table of the tolerant reader: a map from (stored type name,
// expected type name) to the function that reads the stored value at the
// current node, byte-swaps it when the data has the other byte order,
// converts it and stores it in the destination.
//
// The engine's conversions (79 pairs):
//   "float" -> "double"; "double" -> "float"; "int" -> "float"
//   "int", "UInt64", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8",
//   "bool" -> every integer type and "bool"
//   "int", "unsigned int", "UInt16", "SInt16" -> "Type*"
// A stored "SInt64" converts to nothing; "float" only to "double".
#include "Runtime/Serialize/SafeBinaryReader.h"

#include "Runtime/BaseClasses/TypeRegistry.h"

#include <cstring>

namespace
{
// To "bool": value != 0; between integers: the usual conversion (sign
// extension from signed types, zero extension from unsigned types and bool,
// truncation to narrower ones); between floating-point types and from "int"
// to "float": the language's conversion.
template<class Stored, class Expected>
bool ConvertValue(void* destination, SafeBinaryReader& reader)
{
    Stored value{};
    reader.ReadValue(value, reader.CurrentEntry().bytePosition);
    Expected result;
    if constexpr (std::is_same_v<Expected, bool>)
        result = value != 0;
    else
        result = static_cast<Expected>(value);
    std::memcpy(destination, &result, sizeof(Expected));
    return true;
}

// To "Type*": the type record of the stored class ID, null for the all-ones
// value (-1 in the stored width) and for IDs no class is registered under.
template<class Stored>
bool ConvertClassID(void* destination, SafeBinaryReader& reader)
{
    Stored value{};
    reader.ReadValue(value, reader.CurrentEntry().bytePosition);
    typedef std::make_unsigned_t<Stored> Bits;
    const TypeRecord* type = nullptr;
    if (static_cast<Bits>(value) != static_cast<Bits>(~Bits(0)))
        type = FindTypeByClassID(static_cast<int32_t>(value));
    std::memcpy(destination, &type, sizeof(type));
    return true;
}

struct Conversion
{
    const char* storedType;
    const char* expectedType;
    ConversionFunction function;
    uint32_t hash;
};

uint32_t HashPair(const char* storedType, const char* expectedType)
{
    uint32_t hash = 0x811C9DC5u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(storedType); *c != 0; ++c)
        hash = (hash ^ *c) * 16777619u;
    hash = (hash ^ 0xFFu) * 16777619u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(expectedType); *c != 0; ++c)
        hash = (hash ^ *c) * 16777619u;
    return hash;
}

// Open addressing over a power-of-two array, at most half full.
struct ConversionTable
{
    dynamic_array<Conversion> slots{kMemSerialization};
    size_t count = 0;
};

ConversionTable* s_Conversions = nullptr;

Conversion* FindSlot(ConversionTable& table, const char* storedType, const char* expectedType, uint32_t hash)
{
    size_t mask = table.slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
    {
        Conversion& entry = table.slots[slot];
        if (entry.storedType == nullptr)
            return &entry;
        if (entry.hash == hash && std::strcmp(entry.storedType, storedType) == 0 &&
            std::strcmp(entry.expectedType, expectedType) == 0)
            return &entry;
    }
}

bool Grow(ConversionTable& table, size_t size)
{
    dynamic_array<Conversion> old(std::move(table.slots));
    table.slots = dynamic_array<Conversion>(kMemSerialization);
    table.slots.resize_initialized(size, Conversion{nullptr, nullptr, nullptr, 0});
    if (table.slots.size() != size)
    {
        table.slots = std::move(old);
        return false;
    }
    for (const Conversion& entry : old)
    {
        if (entry.storedType != nullptr)
            *FindSlot(table, entry.storedType, entry.expectedType, entry.hash) = entry;
    }
    return true;
}

void SetConversion(ConversionTable& table, const char* storedType, const char* expectedType,
                   ConversionFunction function)
{
    if ((table.count + 1) * 2 > table.slots.size() && !Grow(table, table.slots.empty() ? 256 : table.slots.size() * 2))
        return;
    uint32_t hash = HashPair(storedType, expectedType);
    Conversion* slot = FindSlot(table, storedType, expectedType, hash);
    if (slot->storedType == nullptr)
        ++table.count;
    *slot = Conversion{storedType, expectedType, function, hash};
}

// Every stored integer type (and "bool") to every integer type and "bool".
template<class Stored>
void RegisterIntegerConversions(ConversionTable& table, const char* storedType)
{
    SetConversion(table, storedType, "UInt64", &ConvertValue<Stored, uint64_t>);
    SetConversion(table, storedType, "SInt64", &ConvertValue<Stored, int64_t>);
    SetConversion(table, storedType, "int", &ConvertValue<Stored, int32_t>);
    SetConversion(table, storedType, "unsigned int", &ConvertValue<Stored, uint32_t>);
    SetConversion(table, storedType, "UInt16", &ConvertValue<Stored, uint16_t>);
    SetConversion(table, storedType, "SInt16", &ConvertValue<Stored, int16_t>);
    SetConversion(table, storedType, "UInt8", &ConvertValue<Stored, uint8_t>);
    SetConversion(table, storedType, "SInt8", &ConvertValue<Stored, int8_t>);
    SetConversion(table, storedType, "bool", &ConvertValue<Stored, bool>);
}

void CreateConversions()
{
    void* memory =
        MemoryAllocate(sizeof(ConversionTable), alignof(ConversionTable), kMemSerialization, 0, __FILE__, __LINE__);
    s_Conversions = new (memory) ConversionTable();
    ConversionTable& table = *s_Conversions;

    SetConversion(table, "float", "double", &ConvertValue<float, double>);
    SetConversion(table, "double", "float", &ConvertValue<double, float>);
    SetConversion(table, "int", "float", &ConvertValue<int32_t, float>);

    RegisterIntegerConversions<int32_t>(table, "int");
    RegisterIntegerConversions<uint64_t>(table, "UInt64");
    RegisterIntegerConversions<uint32_t>(table, "unsigned int");
    RegisterIntegerConversions<uint16_t>(table, "UInt16");
    RegisterIntegerConversions<int16_t>(table, "SInt16");
    RegisterIntegerConversions<uint8_t>(table, "UInt8");
    RegisterIntegerConversions<int8_t>(table, "SInt8");
    RegisterIntegerConversions<bool>(table, "bool");

    SetConversion(table, "int", "Type*", &ConvertClassID<int32_t>);
    SetConversion(table, "unsigned int", "Type*", &ConvertClassID<uint32_t>);
    SetConversion(table, "UInt16", "Type*", &ConvertClassID<uint16_t>);
    SetConversion(table, "SInt16", "Type*", &ConvertClassID<int16_t>);
}

// The first lookup fills the table, once even when the loading thread and
// the main thread ask at the same time; after the engine's clean-up released
// it, the next use (tests only) fills it again.
ConversionTable& GetConversions()
{
    static const bool s_Created = (CreateConversions(), true);
    (void)s_Created;
    if (s_Conversions == nullptr)
        CreateConversions();
    return *s_Conversions;
}
} // namespace

void SafeBinaryReader::RegisterConversion(const char* storedType, const char* expectedType,
                                          ConversionFunction function)
{
    if (storedType == nullptr || expectedType == nullptr)
        return;
    SetConversion(GetConversions(), storedType, expectedType, function);
}

ConversionFunction SafeBinaryReader::FindConversion(const char* storedType, const char* expectedType)
{
    if (storedType == nullptr || expectedType == nullptr)
        return nullptr;
    ConversionTable& table = GetConversions();
    if (table.slots.empty())
        return nullptr;
    const Conversion* slot = FindSlot(table, storedType, expectedType, HashPair(storedType, expectedType));
    return slot->storedType != nullptr ? slot->function : nullptr;
}

void SafeBinaryReader::CleanupConversions()
{
    if (s_Conversions == nullptr)
        return;
    s_Conversions->~ConversionTable();
    MemoryFree(s_Conversions, kMemSerialization);
    s_Conversions = nullptr;
}
