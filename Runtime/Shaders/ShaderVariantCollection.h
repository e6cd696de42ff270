// ShaderVariantCollection (ClassID 200): a list of shader variants to warm
// up ahead of their first use. Graphics drivers compile programs on the
// first draw that uses them; warming up applies each listed variant and
// draws a degenerate triangle with it at load time, outside any camera.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>
#include <vector>

class Shader;

class ShaderVariantCollection : public NamedObject
{
    DOROD_DECLARE_OBJECT(ShaderVariantCollection, NamedObject)
public:
    // One listed variant: its keywords and its pass type (a pass light mode,
    // 0 to 13).
    struct Variant
    {
        ShaderKeywordSet keywords;
        int32_t passType = 0;
    };
    struct ShaderEntry
    {
        PPtr<Shader> shader;
        std::vector<Variant> variants;
    };

    ShaderVariantCollection(MemLabel label, ObjectCreationMode mode);

    // Lists a variant of shader (appended to the shader's entry).
    void AddVariant(PPtr<Shader> shader, const ShaderKeywordSet& keywords, int32_t passType);
    const std::vector<ShaderEntry>& GetShaders() const { return m_Shaders; }

    // The first call warms every listed variant up: each normal pass of the
    // pass type, in every sub-shader within the global maximum LOD, is
    // applied with the variant's keywords and draws three zero vertices
    // (nothing is drawn on the null device). Later calls do nothing. Missing
    // shaders, shaders without a runtime form, pass types above 13 and
    // passes without a vertex program are skipped. Main thread.
    void WarmUp();
    bool IsWarmedUp() const { return m_WarmedUp; }

private:
    std::vector<ShaderEntry> m_Shaders;
    bool m_WarmedUp;
};

// The channel mask of the warm-up vertices (position, normal, colour, two
// texture coordinates, tangent: 60 bytes a vertex).
const uint32_t kWarmUpChannelMask = 159;
const uint32_t kWarmUpVertexStride = 60;
