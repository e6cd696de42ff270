/*
 * Collects shader variants and draws each of them once, so that the driver builds their programs
 * before they are needed. AddVariant only fills the list; WarmUp does the work, once per
 * collection. It opens a frame if none is open, writes one tiny triangle into the dynamic vertex
 * buffer, swaps in simple matrices and lets WarmUpShaderVariants apply the matching passes and
 * draw that triangle with each. The matrices are put back before the frame is closed.
 */
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Threads/Mutex.h"

#include <cstring>
#include <utility>

DOROD_IMPLEMENT_OBJECT(ShaderVariantCollection)

namespace
{
StaticVertexFormat s_WarmUpVertexFormat(kWarmUpChannelMask);
// Shared by all collections: one warm-up at a time may change the device's matrices and use its
// dynamic buffer.
Mutex s_WarmUpMutex;

const uint32_t kWarmUpVertexCount = 3;

// The device's world, view and projection matrices, restored (projection,
// view, world) when the scope ends.
class WarmUpSavedMatrices
{
public:
    // Holds the matrices by value, as the device's own are replaced while this object lives. World
    // is kept too, although LoadWarmUpOrtho sets only the other two.
    explicit WarmUpSavedMatrices(GfxDevice& device)
        : m_Device(device)
        , m_World(device.GetWorldMatrix())
        , m_View(device.GetViewMatrix())
        , m_Projection(device.GetProjectionMatrix())
    {
    }
    ~WarmUpSavedMatrices()
    {
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }
    // A copy would restore the matrices a second time at its own end.
    WarmUpSavedMatrices(const WarmUpSavedMatrices&) = delete;
    WarmUpSavedMatrices& operator=(const WarmUpSavedMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

// An orthographic 0..1 projection with the given depth range, identity view.
void LoadWarmUpOrtho(GfxDevice& device, float zNear, float zFar)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, zNear, zFar);
    Matrix4x4f view;
    view.SetIdentity();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
}

// Goes through the sub-shaders itself and takes every one within the LOD limit, where normal
// rendering would settle on one. The caller must have filled and released the chunk and set the
// matrices.
void WarmUpShaderVariants(GfxDevice& device, const std::vector<ShaderVariantCollection::ShaderEntry>& shaders,
                          const DynamicVBO::ChunkHandle& chunk)
{
    // A copy of the global state, so the keywords assigned below stay out of the global state
    // object.
    GlobalShaderState context(kMemShader);
    context.CopyFrom(GetGlobalShaderState());
    MeshVertexFormat* format = s_WarmUpVertexFormat.GetVertexFormat();
    std::vector<std::pair<int, ShaderLab::Pass*>> passes;
    for (const ShaderVariantCollection::ShaderEntry& entry : shaders)
    {
        Shader* shader = entry.shader.Get();
        ShaderLab::ParsedShader* form = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
        if (form == nullptr)
            continue;
        for (const ShaderVariantCollection::Variant& variant : entry.variants)
        {
            // The valid range is 0 to 13, so -1 and 14 are both skipped.
            if (variant.passType < 0 || variant.passType >= kPassLightModeCount)
                continue;
            passes.clear();
            const int32_t maximumLOD = GetGlobalMaximumLOD();
            for (int s = 0; s < form->GetSubShaderCount(); ++s)
            {
                // With a maximum LOD of 200, a sub-shader of LOD 300 is skipped and one of exactly
                // 200 is kept.
                const ShaderLab::SubShader* sub = form->subShaders[size_t(s)];
                if (sub == nullptr || sub->lod > maximumLOD)
                    continue;
                for (int p = 0; p < sub->GetPassCount(); ++p)
                {
                    ShaderLab::Pass* pass = sub->GetPass(p);
                    if (pass != nullptr && pass->lightMode == variant.passType)
                        passes.emplace_back(s, pass);
                }
            }
            for (const auto& found : passes)
            {
                ShaderLab::Pass* pass = found.second;
                if (pass->kind != ShaderLab::kPassKindNormal)
                    continue;
                // Replaces the keywords copied from the global state, and does so before every
                // apply, so each pass starts from the variant's own set.
                context.keywords = variant.keywords;
                const int channels = pass->ApplyPass(0, form->GetDefaultProperties(), context, shader, nullptr,
                                                     nullptr, nullptr);
                // Must be tested before the casts below, which would turn -1 into a channel mask
                // with every bit set.
                if (channels == -1)
                    continue;
                VertexDeclaration* declaration =
                    format != nullptr ? format->GetVertexDeclaration(uint32_t(channels), nullptr, false) : nullptr;
                device.GetDynamicVBO().DrawChunk(chunk, uint32_t(channels), kWarmUpChannelMask, declaration);
            }
        }
    }
}
} // namespace

ShaderVariantCollection::ShaderVariantCollection(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_WarmedUp(false)
{
}

// A linear search keeps one entry per shader. Equal variants are not merged, so one listed twice
// is also drawn twice.
void ShaderVariantCollection::AddVariant(PPtr<Shader> shader, const ShaderKeywordSet& keywords, int32_t passType)
{
    Variant variant;
    variant.keywords = keywords;
    variant.passType = passType;
    for (ShaderEntry& entry : m_Shaders)
    {
        if (entry.shader == shader)
        {
            entry.variants.push_back(variant);
            return;
        }
    }
    m_Shaders.push_back(ShaderEntry{shader, {variant}});
}

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    // Set ahead of the early exits, so a call with an empty list or without a device also counts
    // as the one warm-up. Variants added after it are not drawn.
    m_WarmedUp = true;
    if (m_Shaders.empty() || !IsGfxDevice())
        return;
    ScopedMutexLock lock(s_WarmUpMutex);
    GfxDevice& device = *GetGfxDevice();
    // Remembers who opened the frame: a frame that was already open is left open for its owner.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            // Pairs with the BeginFrame above, since this return bypasses the EndFrame at the
            // bottom.
            device.EndFrame();
            return;
        }
    }

    // Three zero vertices, written once; nothing is drawn on the null device.
    bool haveGeometry = false;
    DynamicVBO::ChunkHandle chunk;
    if (device.GetRenderer() != kGfxRendererNull)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        if (vbo.GetChunk(kWarmUpVertexStride, kWarmUpVertexCount, 0, kPrimitiveTriangles, &chunk) &&
            chunk.vertexData != nullptr)
        {
            // 60 bytes times 3 vertices is 180 bytes. All three positions coincide, so the
            // triangle has no area and covers no pixels, whatever the matrices.
            std::memset(chunk.vertexData, 0, kWarmUpVertexStride * kWarmUpVertexCount);
            // The data is complete here; every later draw reuses the same handle without writing
            // again.
            vbo.ReleaseChunk(chunk, kWarmUpVertexCount, 0);
            haveGeometry = true;
        }
    }
    if (haveGeometry)
    {
        // Lives only to the end of this block, so the matrices are back before EndFrame.
        WarmUpSavedMatrices saved(device);
        LoadWarmUpOrtho(device, -1.0f, 100.0f);
        WarmUpShaderVariants(device, m_Shaders, chunk);
    }
    if (beganFrame)
        device.EndFrame();
}

void RegisterClass_ShaderVariantCollection()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ShaderVariantCollection>(200, "ShaderVariantCollection", "");
    RegisterEngineClass(desc);
}
