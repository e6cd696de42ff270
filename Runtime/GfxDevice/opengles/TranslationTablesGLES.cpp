/*
 * Fills the lookup tables from the capability record and the context level, and answers sampler
 * dimension queries from one of them. Build writes every table except textureTargets, which it
 * leaves untouched. The sampler rows are listed by dimension and then sorted by GL value, because
 * GetSamplerDimension depends on that order. The vertex format and label tables are indexed by row
 * position, so inserting or moving a row changes what every later index means.
 */
#include "Runtime/GfxDevice/opengles/TranslationTablesGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableGLES.h"

#include <algorithm>

// Until Build runs, formats is null and samplerTypes is empty, so GetSamplerDimension answers -1
// for every type.
TranslationTablesGLES::TranslationTablesGLES()
    : framebufferTargets{GL_FRAMEBUFFER, GL_FRAMEBUFFER},
      textureTargets{dynamic_array<uint32_t>(kMemDynamicArray), dynamic_array<uint32_t>(kMemDynamicArray),
                     dynamic_array<uint32_t>(kMemDynamicArray), dynamic_array<uint32_t>(kMemDynamicArray),
                     dynamic_array<uint32_t>(kMemDynamicArray), dynamic_array<uint32_t>(kMemDynamicArray)},
      samplerTypes(kMemDynamicArray), formats(nullptr), formatRows{}, vertexFormats{}, labelIdentifiers{}
{
}

void TranslationTablesGLES::Build(const GraphicsCaps& caps, int level)
{
    const GraphicsCapsGLES& gles = caps.gles;
    // Without framebuffer blit both entries name the one combined target, so callers can index by
    // draw or read without checking the capability themselves.
    if (gles.hasFramebufferBlit)
    {
        framebufferTargets[0] = GL_DRAW_FRAMEBUFFER;
        framebufferTargets[1] = GL_READ_FRAMEBUFFER;
    }
    else
    {
        framebufferTargets[0] = GL_FRAMEBUFFER;
        framebufferTargets[1] = GL_FRAMEBUFFER;
    }

    static const SamplerTypeDimensionGLES kSamplerRows[] = {
        {GL_SAMPLER_2D, 2},
        {GL_SAMPLER_2D_SHADOW, 2},
        {GL_SAMPLER_2D_MULTISAMPLE, 2},
        {GL_INT_SAMPLER_2D, 2},
        {GL_INT_SAMPLER_2D_MULTISAMPLE, 2},
        {GL_UNSIGNED_INT_SAMPLER_2D, 2},
        {GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE, 2},
        {GL_SAMPLER_3D, 3},
        {GL_INT_SAMPLER_3D, 3},
        {GL_UNSIGNED_INT_SAMPLER_3D, 3},
        {GL_SAMPLER_CUBE, 4},
        {GL_SAMPLER_CUBE_SHADOW, 4},
        {GL_INT_SAMPLER_CUBE, 4},
        {GL_UNSIGNED_INT_SAMPLER_CUBE, 4},
        {GL_SAMPLER_2D_ARRAY, 5},
        {GL_SAMPLER_CUBE_MAP_ARRAY, 6},
        {GL_SAMPLER_BUFFER, 7},
        {GL_INT_SAMPLER_BUFFER, 7},
        {GL_UNSIGNED_INT_SAMPLER_BUFFER, 7},
    };
    // Emptied first so that a repeated Build does not append the rows twice.
    samplerTypes.clear();
    for (const SamplerTypeDimensionGLES& row : kSamplerRows)
        samplerTypes.push_back(row);
    std::sort(samplerTypes.begin(), samplerTypes.end(),
              [](const SamplerTypeDimensionGLES& a, const SamplerTypeDimensionGLES& b) {
                  return a.samplerType < b.samplerType;
              });

    BuildFormatTableGLES(caps, level, formatRows);
    // Points into this same object: a member-wise copy of the struct would still refer to the
    // original's rows.
    formats = formatRows;

    // The ES 2.0 half-float extension uses a different constant from core GL, so the level decides
    // which one the half-float row carries.
    const uint32_t halfType = level == kContextLevelES20 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    // A normalized unsigned byte of 255 reaches the shader as 1.0, an integer one as 255; the
    // float rows need neither flag.
    const VertexFormatGLES vertexRows[kTranslationVertexFormatCountGLES] = {
        {GL_FLOAT, 0},
        {halfType, 0},
        {GL_UNSIGNED_BYTE, kVertexFormatNormalizedGLES},
        {GL_UNSIGNED_BYTE, kVertexFormatNormalizedGLES},
        {GL_BYTE, kVertexFormatNormalizedGLES},
        {GL_UNSIGNED_SHORT, kVertexFormatNormalizedGLES},
        {GL_SHORT, kVertexFormatNormalizedGLES},
        {GL_UNSIGNED_BYTE, kVertexFormatIntegerGLES},
        {GL_BYTE, kVertexFormatIntegerGLES},
        {GL_UNSIGNED_SHORT, kVertexFormatIntegerGLES},
        {GL_SHORT, kVertexFormatIntegerGLES},
        {GL_UNSIGNED_INT, kVertexFormatIntegerGLES},
        {GL_INT, kVertexFormatIntegerGLES},
    };
    std::copy(vertexRows, vertexRows + kTranslationVertexFormatCountGLES, vertexFormats);

    const bool khr = gles.hasDebugKHR;
    // Only the first five label kinds have separate EXT names; the rest use one constant either
    // way.
    auto pick = [khr](uint32_t withKHR, uint32_t withEXT) { return khr ? withKHR : withEXT; };
    const uint32_t labelRows[kTranslationLabelKindCountGLES] = {
        pick(GL_BUFFER, GL_BUFFER_OBJECT_EXT),
        pick(GL_SHADER, GL_SHADER_OBJECT_EXT),
        pick(GL_PROGRAM, GL_PROGRAM_OBJECT_EXT),
        pick(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_OBJECT_EXT),
        pick(GL_QUERY, GL_QUERY_OBJECT_EXT),
        GL_TRANSFORM_FEEDBACK,
        GL_SAMPLER,
        GL_TEXTURE,
        GL_RENDERBUFFER,
        GL_FRAMEBUFFER,
    };
    std::copy(labelRows, labelRows + kTranslationLabelKindCountGLES, labelIdentifiers);
}

int32_t TranslationTablesGLES::GetSamplerDimension(uint32_t samplerType) const
{
    // Finds the first row not below samplerType. With 19 rows, GL_SAMPLER_2D, the lowest value,
    // probes rows 9, 4, 2, 1 and 0 and ends with low at 0.
    size_t low = 0, high = samplerTypes.size();
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (samplerTypes[middle].samplerType < samplerType)
            low = middle + 1;
        else
            high = middle;
    }
    // A type above every row leaves low equal to the size, so the bound is tested before the row
    // is read.
    if (low < samplerTypes.size() && samplerTypes[low].samplerType == samplerType)
        return samplerTypes[low].dimension;
    return -1;
}
