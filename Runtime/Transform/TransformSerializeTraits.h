// How the transfer kinds see the math types of a transform's stored pose: a
// "Quaternionf" of "x", "y", "z", "w" and a "Vector3f" of "x", "y", "z", each
// a "float", stored as their bytes in that order with nothing between them.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

template<>
struct SerializeTraits<Quaternionf>
{
    static const char* GetTypeString() { return "Quaternionf"; }

    template<class TransferFunction>
    static void Transfer(Quaternionf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template<>
struct SerializeTraits<Vector3f>
{
    static const char* GetTypeString() { return "Vector3f"; }

    template<class TransferFunction>
    static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};
