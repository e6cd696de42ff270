// Enums of the concise form (VoManagedEnum.h): System.FlagsAttribute and the
// names of enum values.
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

#include <cstring>
#include <string>
#include <vector>

namespace vo
{
namespace
{
struct AttributeBase : Vo2ZozObject
{
    static ClassInfo* vo_Class() { return corlib::Attribute(); }
};
} // namespace

// The class library's own, registered with it on first use.
VO_MANAGED_CLASS(FlagsAttribute, AttributeBase, "mscorlib.dll", "System", kClassPublic | kClassSealed);
VO_DEFINE_TYPE(FlagsAttribute_o);

ClassInfo* FlagsAttributeClass()
{
    // Found by name in the class library once an enum has used it.
    static ClassInfo* const s_Class = [] {
        ClassInfo* k = FlagsAttribute_o::vo_Class();
        RegisterClass(k);
        return k;
    }();
    return s_Class;
}

bool EnumIsFlags(ClassInfo* enumClass)
{
    ClassInfo* flags = FlagsAttributeClass();
    for (uint8_t i = 0; enumClass != nullptr && i < enumClass->attributeCount; ++i)
        if (enumClass->attributes[i] == flags)
            return true;
    return false;
}

namespace
{
struct NamedValue
{
    const char* name;
    uint64_t bits;
};

// The named values of the enum, in declaration order: its static literal
// fields, read from its static storage at the underlying type's size.
std::vector<NamedValue> NamedValues(ClassInfo* k, uint32_t size)
{
    std::vector<NamedValue> values;
    const auto* statics = static_cast<const unsigned char*>(k->staticFields);
    for (uint16_t i = 0; i < k->fieldCount && statics != nullptr; ++i)
    {
        const FieldInfo& f = k->fields[i];
        if ((f.flags & (kFieldStatic | kFieldLiteral)) != (kFieldStatic | kFieldLiteral) || f.offset < 0 ||
            static_cast<uint32_t>(f.offset) + size > k->staticFieldsSize)
            continue;
        uint64_t bits = 0;
        std::memcpy(&bits, statics + f.offset, size); // little-endian: the low bytes
        values.push_back({f.name, bits});
    }
    return values;
}

bool IsSigned(ClassInfo* underlying)
{
    switch (underlying->byvalType.kind)
    {
    case kTypeI1:
    case kTypeI2:
    case kTypeI4:
    case kTypeI8:
    case kTypeI:
        return true;
    default:
        return false;
    }
}

std::string Number(uint64_t bits, uint32_t size, bool isSigned)
{
    if (!isSigned)
        return std::to_string(bits);
    // Sign-extend from the underlying size.
    int shift = 64 - static_cast<int>(size) * 8;
    auto value = static_cast<int64_t>(bits << shift) >> shift;
    return std::to_string(value);
}
} // namespace

Vo2ZozString* EnumToString(ClassInfo* enumClass, uint64_t bits)
{
    ClassInfo* underlying = NullCheck(enumClass)->elementClass != nullptr ? enumClass->elementClass : corlib::Int32();
    uint32_t size = static_cast<uint32_t>(ClassArrayElementSize(underlying));
    if (size == 0 || size > 8)
        size = 8;
    uint64_t mask = size == 8 ? ~uint64_t{0} : (uint64_t{1} << (size * 8)) - 1;
    bits &= mask;
    std::vector<NamedValue> values = NamedValues(enumClass, size);
    for (const NamedValue& v : values)
        if ((v.bits & mask) == bits)
            return StringNew(v.name);
    if (EnumIsFlags(enumClass) && bits != 0)
    {
        // The largest values first take their bits; the names follow in
        // declaration order.
        std::vector<bool> used(values.size(), false);
        uint64_t left = bits;
        for (;;)
        {
            size_t best = values.size();
            for (size_t i = 0; i < values.size(); ++i)
            {
                uint64_t v = values[i].bits & mask;
                if (!used[i] && v != 0 && (v & left) == v && (best == values.size() || v > (values[best].bits & mask)))
                    best = i;
            }
            if (best == values.size())
                break;
            used[best] = true;
            left &= ~(values[best].bits & mask);
        }
        if (left == 0)
        {
            std::string text;
            for (size_t i = 0; i < values.size(); ++i)
                if (used[i])
                    text += (text.empty() ? "" : ", ") + std::string(values[i].name);
            return StringNew(text.c_str());
        }
    }
    return StringNew(Number(bits, size, IsSigned(underlying)).c_str());
}
} // namespace vo
