// How the transfer kinds see a field's C++ type.
//
// Basic values (the fixed-size numbers and bool) are stored as their bytes;
// core::string, dynamic_array and the standard containers
// (SerializeTraitsContainers.h) have their own layout in every kind; every
// other field type is a structure: its node's type name comes from the
// static GetTypeString() of the type (or a SerializeTraits specialisation,
// as for std::pair, GUID and Hash128) and its fields from its own Transfer
// template:
//
//     struct SortingLayerEntry
//     {
//         static const char* GetTypeString() { return "SortingLayerEntry"; }
//         template<class TransferFunction> void Transfer(TransferFunction& transfer)
//         {
//             TRANSFER(name);
//             TRANSFER(uniqueID);
//         }
//         core::string name;
//         uint32_t uniqueID;
//     };
#pragma once

#include <cstdint>
#include <type_traits>

template<class T>
struct SerializeBasicType
{
    static constexpr bool kIsBasic = false;
};

#define DOROD_SERIALIZE_BASIC_TYPE(TYPE, NAME)                 \
    template<>                                                 \
    struct SerializeBasicType<TYPE>                            \
    {                                                          \
        static constexpr bool kIsBasic = true;                 \
        static const char* GetTypeString() { return NAME; }    \
    };

DOROD_SERIALIZE_BASIC_TYPE(bool, "bool")
DOROD_SERIALIZE_BASIC_TYPE(char, "char")
DOROD_SERIALIZE_BASIC_TYPE(int8_t, "SInt8")
DOROD_SERIALIZE_BASIC_TYPE(uint8_t, "UInt8")
DOROD_SERIALIZE_BASIC_TYPE(int16_t, "SInt16")
DOROD_SERIALIZE_BASIC_TYPE(uint16_t, "UInt16")
DOROD_SERIALIZE_BASIC_TYPE(int32_t, "int")
DOROD_SERIALIZE_BASIC_TYPE(uint32_t, "unsigned int")
DOROD_SERIALIZE_BASIC_TYPE(int64_t, "SInt64")
DOROD_SERIALIZE_BASIC_TYPE(uint64_t, "UInt64")
DOROD_SERIALIZE_BASIC_TYPE(float, "float")
DOROD_SERIALIZE_BASIC_TYPE(double, "double")

#undef DOROD_SERIALIZE_BASIC_TYPE

template<class T>
constexpr bool kIsSerializeBasicType = SerializeBasicType<T>::kIsBasic;

// The structure path: the type name and the fields of a nested structure.
template<class T>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// The layout version of the value being read, as the transfer finds it in
// the data (a JSON member "serializedVersion", 1 when there is none; the
// stored node's version for the tolerant binary reader), or
// current for kinds that cannot tell (they read the current layout).
template<class TransferFunction>
int GetTransferredVersion(TransferFunction& transfer, int current)
{
    if constexpr (requires { transfer.GetSerializedVersion(); })
        return transfer.GetSerializedVersion();
    else
        return current;
}

// True for the two JSON transfer kinds, where a few values carry members
// (a rectangle's version, a colour's four bytes by name) that their binary
// layout has no place for.
template<class TransferFunction>
constexpr bool kIsJSONTransfer = requires { TransferFunction::IsJSONTransfer(); };
