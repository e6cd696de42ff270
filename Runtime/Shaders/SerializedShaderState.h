// The serialized render state of a pass: blending per render target, depth,
// culling, offsets, stencil, fog, tags, LOD and lighting. Every numeric
// setting is a float value that is either a constant or names the material
// property that supplies it. Also the tag map that passes, sub-shaders and
// states carry.
//
// The records are plain values; their Transfer functions are instantiated for
// the five transfer kinds in the source. One thread at a time.
#pragma once

#include "Runtime/Shaders/SerializedShaderRecords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <map>

// Tags as interned ids (tag name to tag value). Serialized as the field "tags",
// a map of strings written in ascending byte order of the names; an empty
// string stands for id 0. Reading adds every stored pair to the ids already
// held (an existing key takes the stored value).
struct SerializedTagMap
{
    static const char* GetTypeString() { return "SerializedTagMap"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::map<ShaderTagID, ShaderTagID> tags;
};

// One setting: the constant val, or the property of id name (-1: constant).
// Stored as val and the property's name ("<noninit>" for -1), padded to 4.
struct SerializedShaderFloatValue
{
    static const char* GetTypeString() { return "SerializedShaderFloatValue"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    SerializedShaderFloatValue() = default;
    explicit SerializedShaderFloatValue(float value) : val(value) {}

    float val = 0.0f;
    int32_t name = -1;
};

// Four settings and the property that supplies the whole vector (-1: none).
struct SerializedShaderVectorValue
{
    static const char* GetTypeString() { return "SerializedShaderVectorValue"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    SerializedShaderFloatValue x, y, z, w;
    int32_t name = -1;
};

// Blending of one render target.
struct SerializedShaderRTBlendState
{
    static const char* GetTypeString() { return "SerializedShaderRTBlendState"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    SerializedShaderFloatValue srcBlend{1.0f};
    SerializedShaderFloatValue destBlend{0.0f};
    SerializedShaderFloatValue srcBlendAlpha{1.0f};
    SerializedShaderFloatValue destBlendAlpha{0.0f};
    SerializedShaderFloatValue blendOp{0.0f};
    SerializedShaderFloatValue blendOpAlpha{0.0f};
    SerializedShaderFloatValue colMask{15.0f};
};

// The stencil operations on pass, fail and depth fail, and the comparison.
struct SerializedStencilOp
{
    static const char* GetTypeString() { return "SerializedStencilOp"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    SerializedShaderFloatValue pass, fail, zFail, comp;
};

// Serialized version 2. The tolerant reader also takes version 1, whose one
// blend state lies directly under the state: it becomes rtBlend[0].
struct SerializedShaderState
{
    static const char* GetTypeString() { return "SerializedShaderState"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static constexpr int kRenderTargetCount = 8;

    core::string m_Name;
    SerializedShaderRTBlendState rtBlend[kRenderTargetCount];
    // False: rtBlend[0] applies to every target.
    bool rtSeparateBlend = false;
    SerializedShaderFloatValue zClip, zTest, zWrite, culling;
    SerializedShaderFloatValue offsetFactor, offsetUnits, alphaToMask;
    SerializedStencilOp stencilOp, stencilOpFront, stencilOpBack;
    SerializedShaderFloatValue stencilReadMask, stencilWriteMask, stencilRef;
    SerializedShaderFloatValue fogStart, fogEnd, fogDensity;
    SerializedShaderVectorValue fogColor;
    // -1: the pass sets no fog mode.
    int32_t fogMode = -1;
    // Handed to every GPU program created for the pass.
    int32_t gpuProgramID = -1;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    bool lighting = false;
};
