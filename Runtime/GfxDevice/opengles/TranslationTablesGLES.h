// The tables that turn engine enumerations into GL values, built once when
// the call wrapper is initialised, from the capability record and the level.
// Owned by the wrapper (label 70 for its lists); read-only afterwards.
#pragma once

#include "Runtime/GfxDevice/opengles/FormatTableGLES.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

struct GraphicsCaps;

enum
{
    kTranslationVertexFormatCountGLES = 13,
    kTranslationLabelKindCountGLES = 10,
    // Texture dimensions 2..7 have lists of further targets.
    kTranslationTextureDimensionCountGLES = 6,
    kTranslationGraphicsFormatCountGLES = 146
};

enum VertexFormatFlagsGLES : uint32_t
{
    kVertexFormatIntegerGLES = 1u << 0,
    kVertexFormatNormalizedGLES = 1u << 1
};

struct VertexFormatGLES
{
    uint32_t type;
    uint32_t flags;
};

struct SamplerTypeDimensionGLES
{
    uint32_t samplerType;
    int32_t dimension;
};

struct TranslationTablesGLES
{
    TranslationTablesGLES();

    // Fills every table for a context of level from caps.
    void Build(const GraphicsCaps& caps, int level);

    // The texture dimension of a GL sampler uniform type; -1 when none.
    int32_t GetSamplerDimension(uint32_t samplerType) const;

    // Draw (0) and read (1) framebuffer targets.
    uint32_t framebufferTargets[2];
    // For each texture dimension 2..7 the further GL targets beside the
    // default one (filled by the texture layer's target probe).
    dynamic_array<uint32_t> textureTargets[kTranslationTextureDimensionCountGLES];
    // Sorted by sampler type, searched by bisection.
    dynamic_array<SamplerTypeDimensionGLES> samplerTypes;
    // The 146 rows by graphics format (FormatTableGLES.h): formatRows once
    // Build ran, null before.
    const FormatDescGLES* formats;
    FormatDescGLES formatRows[kTranslationGraphicsFormatCountGLES];
    // By VertexFormat (0..12).
    VertexFormatGLES vertexFormats[kTranslationVertexFormatCountGLES];
    // By label kind: 0 buffer, 1 shader, 2 program, 3 vertex array, 4 query,
    // 5 transform feedback, 6 sampler, 7 texture, 8 renderbuffer,
    // 9 framebuffer.
    uint32_t labelIdentifiers[kTranslationLabelKindCountGLES];
};
