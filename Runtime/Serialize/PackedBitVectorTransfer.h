// The stored forms of the packed bit vectors, all of type "PackedBitVector":
// floats "m_NumItems", "m_Range", "m_Start", "m_Data" (aligned), "m_BitSize"
// (aligned); integers "m_NumItems", "m_Data" (aligned), "m_BitSize"
// (aligned); quaternions "m_NumItems", "m_Data" (aligned).
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/Math/CompressedAnimationCurve.h"
#include "Runtime/Utilities/Math/PackedBitVector.h"

// The floats pass through in this one order whatever TransferFunction is in use, so the order of
// the calls is the stored layout. Moving, renaming or dropping a line changes what existing data
// is read as.
template<>
struct SerializeTraits<PackedBitVector>
{
    // The integer and quaternion forms return this same name, so the type string alone does not
    // tell the three layouts apart.
    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    static void Transfer(PackedBitVector& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_NumItems, "m_NumItems");
        transfer.Transfer(data.m_Range, "m_Range");
        transfer.Transfer(data.m_Start, "m_Start");
        // The align flag belongs to the layout just as the names do: it sits on this field and on
        // the bit size after it, but not on the three fields before them.
        transfer.Transfer(data.m_Data, "m_Data", kAlignBytesFlag);
        transfer.Transfer(data.m_BitSize, "m_BitSize", kAlignBytesFlag);
    }
};

// Differs from the float form by having no range and no start between the count and the data.
template<>
struct SerializeTraits<PackedIntVector>
{
    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    static void Transfer(PackedIntVector& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_NumItems, "m_NumItems");
        transfer.Transfer(data.m_Data, "m_Data", kAlignBytesFlag);
        transfer.Transfer(data.m_BitSize, "m_BitSize", kAlignBytesFlag);
    }
};

// No bit size is transferred here, so stored data does not tell a reader how many bits an element
// takes.
template<>
struct SerializeTraits<PackedQuatVector>
{
    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    static void Transfer(PackedQuatVector& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_NumItems, "m_NumItems");
        transfer.Transfer(data.m_Data, "m_Data", kAlignBytesFlag);
    }
};

// "CompressedAnimationCurve": "m_Path", "m_Times", "m_Values", "m_Slopes",
// "m_PreInfinity", "m_PostInfinity".
template<>
struct SerializeTraits<CompressedAnimationCurve>
{
    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template<class TransferFunction>
    static void Transfer(CompressedAnimationCurve& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Path, "m_Path");
        transfer.Transfer(data.m_Times, "m_Times");
        transfer.Transfer(data.m_Values, "m_Values");
        transfer.Transfer(data.m_Slopes, "m_Slopes");
        transfer.Transfer(data.m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(data.m_PostInfinity, "m_PostInfinity");
    }
};
