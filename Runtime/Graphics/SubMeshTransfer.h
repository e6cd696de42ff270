// The stored form of a sub-mesh, "SubMesh" version 2: "firstByte",
// "indexCount" ("unsigned int" each), "topology" ("int"), "firstVertex",
// "vertexCount" ("unsigned int" each) and "localAABB" ("AABB"). The base
// vertex and the triangulated range are not stored. Version-1 data has no
// "topology": its "isTriStrip" ("unsigned int") gives topology 1 when it is
// not 0, else 0 (the tolerant reader only).
#pragma once

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeTraits.h"

template<>
struct SerializeTraits<SubMeshRange>
{
    static const char* GetTypeString() { return "SubMesh"; }

    template<class TransferFunction>
    static void Transfer(SubMeshRange& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.firstIndexByte, "firstByte");
        transfer.Transfer(data.indexCount, "indexCount");
        int32_t topology = int32_t(data.topology);
        bool oldVersion = false;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            oldVersion = transfer.IsVersionAtMost(1);
        if (oldVersion)
        {
            if constexpr (TransferFunction::IsSafeBinaryRead())
            {
                uint32_t isTriStrip = data.topology == kPrimitiveTriangleStrip ? 1u : 0u;
                transfer.Transfer(isTriStrip, "isTriStrip");
                topology = isTriStrip != 0 ? int32_t(kPrimitiveTriangleStrip) : int32_t(kPrimitiveTriangles);
            }
        }
        else
            transfer.Transfer(topology, "topology");
        transfer.Transfer(data.firstVertex, "firstVertex");
        transfer.Transfer(data.vertexCount, "vertexCount");
        transfer.Transfer(data.localAABB, "localAABB");
        if constexpr (TransferFunction::IsReading())
            data.topology = GfxPrimitiveType(topology);
    }
};
