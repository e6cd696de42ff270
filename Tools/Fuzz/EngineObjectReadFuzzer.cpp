// Fuzzes the reading of engine objects from their stored bytes: the first
// input byte picks a class, the rest is its stored data, read by the
// streamed reader and, through the class's generated type tree, by the
// tolerant reader, each into a fresh object that is then awoken. Whatever
// the bytes, nothing is touched outside the input, no container holds more
// elements than the input has bytes, and awakening keeps the object's own
// rules (a quality level inside the list, a renderer without a game object
// outside the renderer scene, a camera's clip planes in order, a sprite mesh
// of the layout render nodes draw or none, a font's grid cells bounded, its
// padding and spacing in range, a dynamic font's size positive and its
// glyphs placed inside its texture, the scene's render settings' fog mode
// and reflection values in their ranges, a mesh whose every stored range
// holds (its sub-meshes' vertex ranges holding their indices), raw,
// compressed or of version 5, a
// line of version 1 or 2 whose strip fills exactly its vertex count, a 2D
// body's type known, the 2D layer matrix 32 entries long, a light-probe
// asset whose counts and indices hold or that keeps no probes, a light's
// values in range, a particle system's main block and modules inside their
// clamps with at most eight bursts and its shape's sizes finite, born on every
// primitive shape (also when stored in the older shape and emission forms)
// and its live particles' draw colours computed by the colour modules, a
// particle renderer stored as versions 1 to 3 upgraded inside its stream
// array, an animation clip's muscle clip arrays
// bounded and sampled at a few times with its motion, its event passes
// ending and its writing without a constant reserving nothing of the stored
// size, an animator controller's constant
// passing its check or dropped, and written back, an animator's record read
// and written back). One class
// byte reads light-probe data instead: its arrays straight from the input, any
// index in them, sampled at positions the input gives, reading nothing
// outside the arrays and answering only samples inside them.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioMixerGroup.h"
#include "Modules/Audio/Public/AudioMixerSnapshot.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Modules/DorodConnect/DorodConnectSettings.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/DistanceJoint2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animus/ClipEvaluation.h"
#include "Runtime/Animation/Animus/ClipMotion.h"
#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/PlayableDirector.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/ControllerConstant.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/LineRenderer.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GI/Light.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/ParticleSystem/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/ParticleSystem/ParticleRenderer.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/CompressedMesh.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/SubMeshTransfer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>
#include <type_traits>

namespace
{
// A renderer kind of no class of its own.
class FuzzedRenderer : public Renderer
{
public:
    FuzzedRenderer() : Renderer(kRendererUnknown, kMemBaseObject, kCreateObjectDefault) {}
};

template<class T>
const TypeTree& FuzzedClassTree()
{
    static TypeTree* tree = [] {
        TypeTree* result = new TypeTree();
        T* shape = new T();
        TypeTreeGenerator generator(0, *result);
        generator.TransferRoot(*shape);
        delete shape;
        return result;
    }();
    return *tree;
}

struct FuzzedGraphicsSettings : GraphicsSettings
{
    FuzzedGraphicsSettings() : GraphicsSettings(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer()
    {
        return std::max({GetAlwaysIncludedShaders().size(), GetPreloadedShaders().size(),
                         GetShaderDefinesPerShaderCompiler().size()});
    }
    void CheckAwake() { AwakeAfterLoad(0); }
};

struct FuzzedQualitySettings : QualitySettings
{
    FuzzedQualitySettings() : QualitySettings(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer()
    {
        size_t largest = GetLevels().size();
        for (const QualitySetting& level : GetLevels())
            largest = std::max(largest, level.name.size());
        return largest;
    }
    void CheckAwake()
    {
        AwakeAfterLoad(0);
        DOROD_FUZZ_CHECK(GetLevelCount() >= 1);
        DOROD_FUZZ_CHECK(GetCurrentIndex() >= 0 && GetCurrentIndex() < GetLevelCount());
    }
};

struct FuzzedRendererHolder : FuzzedRenderer
{
    size_t LargestContainer() { return size_t(GetMaterialCount()); }
    void CheckAwake()
    {
        // Only a stored link to a live game object could attach it; the fuzz
        // process makes none, and an attached one would not list it.
        if (GetGameObjectPtr() != nullptr)
            return;
        AwakeAfterLoad(0);
        CheckConsistency();
        DOROD_FUZZ_CHECK(!IsInScene());
        DOROD_FUZZ_CHECK(GetStaticBatchSubMeshCount() <= GetMaterialCount());
    }
};

// A camera read outside any game object; it leaves the camera list when it
// goes.
struct FuzzedCameraHolder
{
    Camera camera{kMemBaseObject, kCreateObjectDefault};
    ~FuzzedCameraHolder() { camera.CleanupBeforeDestroy(); }
    const TypeRecord* GetType() const { return camera.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        camera.Transfer(transfer);
    }
    size_t LargestContainer() { return camera.GetReplacementTag().size(); }
    void CheckAwake()
    {
        if (camera.GetGameObjectPtr() != nullptr)
            return;
        camera.CheckConsistency();
        camera.AwakeAfterLoad(0);
        DOROD_FUZZ_CHECK(camera.GetRenderingPath() >= -1 && camera.GetRenderingPath() <= 3);
        const float nearPlane = camera.GetNear();
        const float farPlane = camera.GetFar();
        if (nearPlane == nearPlane && farPlane == farPlane && nearPlane < 1e30f)
            DOROD_FUZZ_CHECK(farPlane >= nearPlane + 0.01f || farPlane == nearPlane);
        // The derived values come from whatever was stored without failing.
        (void)camera.GetProjectionMatrix();
        (void)camera.GetScreenViewportRect();
        (void)camera.ScreenPointToRay(Vector2f(1, 1));
        (void)camera.IsValidToRender();
    }
};

size_t LargestRenderDataContainer(const SpriteRenderData& rd)
{
    const MeshSharedData* mesh = rd.GetMesh();
    if (mesh == nullptr)
        return 0;
    return std::max({mesh->indices.size(), mesh->subMeshes.size(), mesh->GetVertexData().GetDataSize()});
}

// A sprite read outside any scene; its id goes back when it goes.
struct FuzzedSpriteHolder
{
    Sprite sprite{kMemBaseObject, kCreateObjectDefault};
    ~FuzzedSpriteHolder() { sprite.CleanupBeforeDestroy(); }
    const TypeRecord* GetType() const { return sprite.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        sprite.Transfer(transfer);
    }
    size_t LargestContainer()
    {
        size_t largest = std::max(sprite.GetAtlasTags().size(), sprite.GetPhysicsShape().size());
        for (const core::string& tag : sprite.GetAtlasTags())
            largest = std::max(largest, tag.size());
        for (const dynamic_array<Vector2f>& outline : sprite.GetPhysicsShape())
            largest = std::max(largest, outline.size());
        return std::max(largest, LargestRenderDataContainer(sprite.GetRenderData()));
    }
    void CheckAwake()
    {
        // Whatever was stored, the mesh left is one render nodes can draw.
        DOROD_FUZZ_CHECK(sprite.GetRenderData().IsMeshLayoutValid());
        sprite.AwakeAfterLoad(0);
        (void)sprite.GetBounds(Vector2f(0, 0), true, true);
        (void)sprite.GetOuterUVs();
        (void)sprite.GetInnerUVs();
        (void)sprite.GetPadding();
        (void)sprite.PrepareRenderData(true);
    }
};

// A sprite render data on its own, stored as the one field of an object.
struct FuzzedSpriteRenderDataHolder
{
    SpriteRenderData rd;
    const TypeRecord* GetType() const { return TypeOf<Sprite>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rd, "m_RD");
    }
    size_t LargestContainer() { return LargestRenderDataContainer(rd); }
    void CheckAwake()
    {
        rd.UpdateUVs(true, Vector2f(0.5f, 0.5f), Rectf(0, 0, 1, 1));
        rd.UploadBuffers();
    }
};

// A sprite renderer read outside any game object.
struct FuzzedSpriteRendererHolder
{
    SpriteRenderer renderer{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return renderer.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        renderer.Transfer(transfer);
    }
    size_t LargestContainer() { return size_t(renderer.GetMaterialCount()); }
    void CheckAwake()
    {
        if (renderer.GetGameObjectPtr() != nullptr)
            return;
        renderer.AwakeAfterLoad(0);
        renderer.CheckConsistency();
        DOROD_FUZZ_CHECK(!renderer.IsInScene());
        for (int32_t mode = 0; mode < 3; ++mode)
            (void)renderer.GetSpriteBounds(mode);
        (void)renderer.PrepareRenderData(true);
    }
};

// A line read outside any game object, checked, then widened into its strip
// when that is of a size a frame could hold.
struct FuzzedLineRendererHolder
{
    LineRenderer line{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return line.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        line.Transfer(transfer);
    }
    size_t LargestContainer() { return line.GetPositionCount(); }
    void CheckAwake()
    {
        if (line.GetGameObjectPtr() != nullptr)
            return;
        line.CheckConsistency();
        line.AwakeAfterLoad(0);
        const LineParameters& p = line.GetParameters();
        DOROD_FUZZ_CHECK(p.numCornerVertices >= 0 && p.numCornerVertices <= 90);
        DOROD_FUZZ_CHECK(!(p.widthMultiplier < 0.0f));
        (void)line.ComputePointBounds(Vector3f(0, 0, 0));
        const uint64_t count = line.GetVertexCount();
        if (count == 0 || count > 200000)
            return;
        const size_t stride = p.generateLightingData != 0 ? kLineVertexStrideLighting : kLineVertexStridePlain;
        std::vector<uint8_t> vertices(size_t(count) * stride + 64, 0xCD);
        BuildLineStrip(vertices.data(), p, Matrix4x4f::identity, Matrix4x4f::identity, line.GetPositions(),
                          int32_t(line.GetPositionCount()) + (line.GetLoop() ? 1 : 0), line.GetLoop());
        for (size_t i = size_t(count) * stride; i < vertices.size(); ++i)
            DOROD_FUZZ_CHECK(vertices[i] == 0xCD);
    }
};

// A line as version 1 stored it: the renderer part as it is, the start and
// end widths and 32-bit colours in place of the curve and the gradient, and
// the world-space flag under its old name. Read through this stored tree,
// the tolerant reader takes the conversions.
struct FuzzedVersionOneLineShape
{
    struct Parameters
    {
        static const char* GetTypeString() { return "LineParameters"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            float startWidth = 1, endWidth = 1;
            ColorRGBA32 startColor(255, 255, 255, 255), endColor(255, 255, 255, 255);
            transfer.Transfer(startWidth, "startWidth");
            transfer.Transfer(endWidth, "endWidth");
            transfer.Transfer(startColor, "m_StartColor");
            transfer.Transfer(endColor, "m_EndColor");
        }
    };
    FuzzedRenderer renderer;
    const TypeRecord* GetType() const { return TypeOf<LineRenderer>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        renderer.Renderer::Transfer(transfer);
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        transfer.Transfer(positions, "m_Positions");
        transfer.Align();
        Parameters parameters;
        transfer.Transfer(parameters, "m_Parameters");
        bool worldSpace = true, loop = false;
        transfer.Transfer(worldSpace, "m_WorldSpace");
        transfer.Transfer(loop, "m_Loop");
    }
};

void ReadVersionOneLine(MemoryCacheReader& source, size_t size)
{
    const TypeTree& tree = FuzzedClassTree<FuzzedVersionOneLineShape>();
    FuzzedLineRendererHolder* holder = new FuzzedLineRendererHolder();
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, size);
    reader.TransferRoot(holder->line);
    reader.End();
    DOROD_FUZZ_CHECK(holder->LargestContainer() <= size);
    holder->CheckAwake();
    delete holder;
}

// A canvas, canvas group or canvas renderer read outside any game object;
// the stored values stay within their limits after the consistency check.
template<class T>
struct FuzzedUIComponentHolder
{
    T component{kMemBaseObject, kCreateObjectDefault};
    ~FuzzedUIComponentHolder() { component.CleanupBeforeDestroy(); }
    const TypeRecord* GetType() const { return component.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        component.Transfer(transfer);
    }
    size_t LargestContainer() { return 0; }
    void CheckAwake()
    {
        if (component.GetGameObjectPtr() != nullptr)
            return;
        component.CheckConsistency();
        component.AwakeAfterLoad(0);
        if constexpr (std::is_same_v<T, UI::Canvas>)
        {
            DOROD_FUZZ_CHECK(component.GetScaleFactor() >= 0.001f);
            DOROD_FUZZ_CHECK((component.GetAdditionalShaderChannels() & ~0x1F) == 0);
            const float bucket = component.GetSortingBucketNormalizedSize();
            DOROD_FUZZ_CHECK(bucket >= 0.0f && bucket <= 1.0f);
            (void)component.GetPixelRect();
            (void)component.GetSortingBucketSize();
        }
        if constexpr (std::is_same_v<T, UI::CanvasGroup>)
            DOROD_FUZZ_CHECK(component.GetAlpha() >= 0.0f && component.GetAlpha() <= 1.0f);
    }
};

// A mesh filter or mesh renderer read outside any game object, then awoken:
// the stored mesh references resolve to nothing or to a mesh.
template<class T>
struct FuzzedMeshComponentHolder
{
    T component{kMemBaseObject, kCreateObjectDefault};
    ~FuzzedMeshComponentHolder() { component.CleanupBeforeDestroy(); }
    const TypeRecord* GetType() const { return component.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        component.Transfer(transfer);
    }
    size_t LargestContainer()
    {
        if constexpr (std::is_same_v<T, MeshRenderer>)
            return size_t(component.GetMaterialCount());
        return 0;
    }
    void CheckAwake()
    {
        if (component.GetGameObjectPtr() != nullptr)
            return;
        component.CheckConsistency();
        component.AwakeAfterLoad(0);
        if constexpr (std::is_same_v<T, ParticleRenderer>)
        {
            // The sheet stays within its bound whatever the stored tiles.
            DOROD_FUZZ_CHECK(component.GetFrameCount() >= 0 && component.GetFrameCount() <= kMaxLegacyUVFrames);
            DOROD_FUZZ_CHECK(component.GetTotalFrames() >= 0);
        }
        if constexpr (std::is_same_v<T, MeshRenderer>)
        {
            if (component.GetCachedMesh() == nullptr)
                DOROD_FUZZ_CHECK(component.GetCachedLocalAABB().GetExtent() == Vector3f(0, 0, 0));
            (void)component.GetStaticBatchMeshID();
        }
    }
};

bool FuzzedFontNoSystemFont(const char*, bool, bool, SystemFonts::SystemFontMatch&)
{
    return false;
}

// A font read outside any scene, then awoken and asked for characters; the
// system lookup answers nothing, so no file of the machine is read.
struct FuzzedFontHolder
{
    TextRendering::Font font{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return font.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        font.Transfer(transfer);
    }
    size_t LargestContainer()
    {
        const TextRendering::FontImpl& impl = font.GetImpl();
        size_t largest = std::max({impl.m_FontData.size(), impl.m_FontNames.size(), impl.m_FallbackFonts.size(),
                                   impl.m_KerningValues.size()});
        for (const core::string& name : impl.m_FontNames)
            largest = std::max(largest, name.size());
        // An old grid font makes its cells from two stored counts, at most
        // 65,536 of them.
        if (impl.m_CharacterRects.size() > size_t(TextRendering::Font::kMaxGridCells))
            largest = std::max(largest, impl.m_CharacterRects.size());
        return largest;
    }
    void CheckAwake()
    {
        // A texture of its own, as a loaded font has one: a dynamic font's
        // glyphs are then placed and written into its image.
        GetGraphicsCaps().dynamicFontTexturesThroughImage = true;
        SystemFonts::SetSystemFontLookUpFunction(&FuzzedFontNoSystemFont);
        auto* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(),
                                                                kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        font.SetTexture(PPtr<Texture>(texture));
        font.AwakeAfterLoad(0);
        const TextRendering::FontImpl& impl = font.GetImpl();
        DOROD_FUZZ_CHECK(impl.m_CharacterPadding >= 0 &&
                         impl.m_CharacterPadding <= TextRendering::Font::kMaxCharacterMargin);
        DOROD_FUZZ_CHECK(impl.m_CharacterSpacing >= 0 &&
                         impl.m_CharacterSpacing <= TextRendering::Font::kMaxCharacterMargin);
        DOROD_FUZZ_CHECK(!font.IsDynamic() || font.GetFontSize() > 0);
        const uint16_t text[] = {'A', 'g', 0x20, 0x4E2D, 'W', '_'};
        (void)font.GetFittingCharacterCount(text, 6, 0, 1, 100.0f);
        (void)font.PrepareCharacters(text, 6, 40, 3, nullptr, 1.0f);
        (void)font.HasCharacter('A');
        (void)font.GetKerning('A', 'V');
        (void)font.GetTexture2D();
        if (font.IsDynamic())
            for (const TextRendering::CharacterInfo& info : impl.m_CharacterRects)
            {
                const float right = (info.uv.x + info.uv.width) * float(texture->GetDataWidth());
                const float top = info.uv.y * float(texture->GetDataHeight());
                DOROD_FUZZ_CHECK(info.uv.x >= 0.0f && right <= float(texture->GetDataWidth()) + 0.5f);
                DOROD_FUZZ_CHECK(info.uv.y + info.uv.height >= 0.0f && top <= float(texture->GetDataHeight()) + 0.5f);
            }
        DestroyObjectHighLevel(texture);
        SystemFonts::SetSystemFontLookUpFunction(nullptr);
    }
};

struct FuzzedRenderSettings : RenderSettings
{
    FuzzedRenderSettings() : RenderSettings(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer() { return 0; }
    void CheckAwake()
    {
        CheckConsistency();
        const RenderSettingsLighting& l = GetLighting();
        DOROD_FUZZ_CHECK(l.fogMode >= 0 && l.fogMode <= 3);
        DOROD_FUZZ_CHECK(l.linearFogEnd >= l.linearFogStart);
        DOROD_FUZZ_CHECK(l.fogDensity >= 0.0f && GetReflectionBounces() >= 1 && GetReflectionBounces() <= 5);
        DOROD_FUZZ_CHECK(GetDefaultReflectionResolution() >= 16 && GetDefaultReflectionResolution() <= 2048);
        (void)ComputeRenderingAmbientProbe(l);
    }
};

// A light read outside any game object: its record's values in range
// after validation and every derived value computed from them.
struct FuzzedLightHolder
{
    Light light{kMemBaseObject, kCreateObjectDefault};
    ~FuzzedLightHolder() { light.CleanupBeforeDestroy(); }
    const TypeRecord* GetType() const { return light.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        light.Transfer(transfer);
    }
    size_t LargestContainer() { return 0; }
    void CheckAwake()
    {
        light.CheckConsistency();
        light.AwakeAfterLoad(0);
        const SharedLightData& d = light.GetData();
        DOROD_FUZZ_CHECK(d.m_Type >= kLightSpot && d.m_Type <= kLightArea);
        DOROD_FUZZ_CHECK(d.m_Range >= 0.0f && d.m_Intensity >= 0.0f);
        DOROD_FUZZ_CHECK(d.m_SpotAngle >= 1.0f && d.m_SpotAngle <= 179.0f);
        DOROD_FUZZ_CHECK(!std::isnan(d.areaRange));
        DOROD_FUZZ_CHECK(light.GetHaloHandle() == 0 && !light.IsListed());
    }
};

struct FuzzedLightmapSettings : LightmapSettings
{
    FuzzedLightmapSettings() : LightmapSettings(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer()
    {
        const EnlightenSceneMapping& m = m_EnlightenSceneMapping;
        return std::max({GetLightmaps().size(), m.m_Renderers.size(), m.m_Systems.size(), m.m_Probesets.size(),
                         m.m_SystemAtlases.size(), m.m_TerrainChunks.size()});
    }
    void CheckAwake()
    {
        // The mapping read either holds together or is empty, and its
        // lookups stay inside it.
        core::string problem;
        DOROD_FUZZ_CHECK(m_EnlightenSceneMapping.CheckIndices(problem));
        for (const EnlightenRendererInformation& info : m_EnlightenSceneMapping.m_Renderers)
        {
            const EnlightenRendererInformation* found =
                m_EnlightenSceneMapping.GetRendererInformation(int32_t(info.renderer.GetInstanceID()));
            DOROD_FUZZ_CHECK(found != nullptr);
            const EnlightenSystemInformation& system = m_EnlightenSceneMapping.m_Systems[size_t(found->systemId)];
            (void)m_EnlightenSceneMapping.GetAtlasInformation(&system);
        }
        CheckConsistency();
        DOROD_FUZZ_CHECK(GetLightmapsMode() == 0 || GetLightmapsMode() == 1);
        const LightmapRenderData data = BuildRenderData();
        DOROD_FUZZ_CHECK(data.bakedCount == GetLightmaps().size());
    }
};

// The stored light-probe asset: whatever it read either holds together (the
// counts match the probes, every index in range) or holds no probes, and
// sampling its arrays stays inside them.
struct FuzzedLightProbes : LightProbes
{
    FuzzedLightProbes() : LightProbes(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer()
    {
        return std::max({GetPositions().size(), GetTetrahedra().size(), GetHullRays().size(), GetProbeSets().size(),
                         GetBakedCoefficients().size(), GetBakedLightOcclusion().size()});
    }
    void CheckAwake()
    {
        const size_t probes = GetPositions().size();
        DOROD_FUZZ_CHECK(GetBakedCoefficients().size() == probes);
        DOROD_FUZZ_CHECK(GetBakedLightOcclusion().empty() || GetBakedLightOcclusion().size() == probes);
        for (const LightProbeTetrahedron& cell : GetTetrahedra())
            for (int i = 0; i < 4; ++i)
            {
                DOROD_FUZZ_CHECK((i == 3 && cell.indices[3] < 0) || uint32_t(cell.indices[i]) < probes);
                DOROD_FUZZ_CHECK(cell.neighbours[i] == -1 || uint32_t(cell.neighbours[i]) < GetTetrahedra().size());
            }
        const LightProbeData data = GetProbeData();
        for (size_t p = 0; p < probes && p < 8; ++p)
        {
            LightProbeSample sample;
            const int found = FindLightProbeTetrahedron(data, GetPositions()[p], int32_t(p), sample);
            DOROD_FUZZ_CHECK(found == (data.HasTetrahedra() ? 1 : 0));
            DOROD_FUZZ_CHECK(sample.index == -1 || uint32_t(sample.index) < data.tetrahedronCount);
            SphericalHarmonicsL2 sh;
            InterpolateProbeSH(data, sample, sh);
            (void)InterpolateOcclusionChannels(data, sample);
        }
    }
};

// A mesh read outside any file; then asked for what drawing and skinning
// read of it.
struct FuzzedMeshHolder
{
    Mesh mesh{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return mesh.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        mesh.Transfer(transfer);
    }
    size_t LargestContainer()
    {
        const MeshSharedData& shared = mesh.GetSharedData();
        const BlendShapeData& shapes = mesh.GetBlendShapeData();
        const size_t stored = std::max({shared.subMeshes.size(), shared.bindPoses.size(), shapes.vertices.size(),
                                        shapes.shapes.size(), shapes.channels.size(),
                                        mesh.GetBoneNameHashes().size()});
        // Decompressed vertices, indices and skin are bounded by the format
        // instead: zero-bit streams (a constant attribute) cost no bytes.
        MeshCompressionBits bits;
        if (GetMeshCompressionBits(mesh.GetMeshCompression(), bits))
        {
            DOROD_FUZZ_CHECK(mesh.GetVertexCount() <= 65535 && shared.skin.size() <= 65535);
            DOROD_FUZZ_CHECK(shared.indices.size() <= size_t(16) * 65535 * 6);
            return stored;
        }
        return std::max({stored, shared.indices.size(), shared.GetVertexData().GetDataSize(), shared.skin.size()});
    }
    void CheckAwake()
    {
        // The read ends with the mesh's own check: whatever stays holds.
        DOROD_FUZZ_CHECK(mesh.ValidateLoadedData());
        // Each sub-mesh's vertex range holds its indices and lies inside the
        // vertices: dynamic batching copies that range and rebases against it.
        const MeshSharedData& shared = mesh.GetSharedData();
        for (const SubMesh& sub : shared.subMeshes)
        {
            DOROD_FUZZ_CHECK(uint64_t(sub.firstVertex) + sub.vertexCount <= mesh.GetVertexCount());
            for (uint32_t i = 0; i < sub.indexCount; ++i)
            {
                const uint16_t index = shared.indices[sub.firstIndexByte / 2 + i];
                DOROD_FUZZ_CHECK(index >= sub.firstVertex && index - sub.firstVertex < sub.vertexCount);
            }
        }
        dynamic_array<int32_t> triangles(kMemTempAlloc);
        mesh.GetTriangles(triangles);
        for (int32_t index : triangles)
            DOROD_FUZZ_CHECK(index >= 0 && uint32_t(index) < mesh.GetVertexCount());
        (void)mesh.GetBoneWeights(2);
        (void)mesh.GetBoneWeights(1);
        const float weights[4] = {30.0f, 100.0f, 250.0f, 0.5f};
        const uint32_t vertices[4] = {0, 1, 2, 3};
        float positions[12] = {}, normals[12] = {};
        mesh.GetBlendShapeData().EvaluateAtVertices(weights, 4, true, vertices, positions, normals);
        mesh.RecalculateBounds();
        mesh.RecalculateNormals();
    }
};

// The fields of a mesh of version 5: vertices in per-channel arrays.
struct FuzzedVersionFiveMeshShape
{
    const TypeRecord* GetType() const { return TypeOf<Mesh>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        core::string name(kMemString);
        transfer.Transfer(name, "m_Name");
        dynamic_array<SubMesh> subMeshes(kMemTempAlloc);
        transfer.Transfer(subMeshes, "m_SubMeshes", kAlignBytesFlag);
        dynamic_array<uint8_t> indices(kMemTempAlloc);
        transfer.Transfer(indices, "m_IndexBuffer", kAlignBytesFlag);
        dynamic_array<Vector3f> vertices(kMemTempAlloc), normals(kMemTempAlloc);
        dynamic_array<Vector2f> uv(kMemTempAlloc);
        dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
        transfer.Transfer(vertices, "m_Vertices", kAlignBytesFlag);
        transfer.Transfer(uv, "m_UV", kAlignBytesFlag);
        transfer.Transfer(normals, "m_Normals", kAlignBytesFlag);
        transfer.Transfer(colors, "m_Colors", kAlignBytesFlag);
    }
};

void ReadVersionFiveMesh(MemoryCacheReader& source, size_t size)
{
    static TypeTree* tree = [] {
        TypeTree* result = new TypeTree();
        FuzzedVersionFiveMeshShape shape;
        TypeTreeGenerator generator(0, *result);
        generator.TransferRoot(shape);
        return result;
    }();
    FuzzedMeshHolder* holder = new FuzzedMeshHolder();
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(*tree, source, 0, size);
    reader.TransferRoot(holder->mesh);
    reader.End();
    DOROD_FUZZ_CHECK(holder->LargestContainer() <= size);
    holder->CheckAwake();
    delete holder;
}

// The 2D physics classes, read outside any game object and world: the
// checks leave every value in its range and the matrix at 32 rows.
struct FuzzedPhysics2DSettings : Physics2DSettings
{
    FuzzedPhysics2DSettings() : Physics2DSettings(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer() { return 0; }
    void CheckAwake()
    {
        CheckConsistency();
        DOROD_FUZZ_CHECK(m_LayerCollisionMatrix.size() == size_t(kLayerCount));
        DOROD_FUZZ_CHECK(m_VelocityIterations >= 1 && m_PositionIterations >= 1);
        DOROD_FUZZ_CHECK(m_DefaultContactOffset >= 0.0001f && m_DefaultContactOffset <= 1.0f);
        (void)GetIgnoreLayerCollision(31, 31);
    }
};

// The 3D physics classes, read outside any game object and world: the
// reading pads the layer matrix to 32 rows and clamps the solver counts; a
// body's checks keep its mass in range (a NaN included).
struct FuzzedPhysicsManager : PhysicsManager
{
    FuzzedPhysicsManager() : PhysicsManager(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer() { return 0; }
    void CheckAwake()
    {
        DOROD_FUZZ_CHECK(m_LayerCollisionMatrix.size() == 32);
        DOROD_FUZZ_CHECK(m_DefaultSolverIterations >= 1 && m_DefaultSolverIterations <= 255);
        DOROD_FUZZ_CHECK(m_DefaultSolverVelocityIterations >= 1 && m_DefaultSolverVelocityIterations <= 255);
        DOROD_FUZZ_CHECK(m_DefaultContactOffset > 0.0f);
        (void)GetIgnoreLayerCollision(31, 31);
    }
};

// The audio settings and a clip's header, read outside any running audio:
// the settings' checks bring every value into its range, and a clip's mode
// is one of the three creation kinds whatever its header says.
struct FuzzedAudioManager : AudioManager
{
    FuzzedAudioManager() : AudioManager(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer() { return GetSpatializerPlugin().size() + GetAmbisonicDecoderPlugin().size(); }
    void CheckAwake()
    {
        CheckConsistency();
        DOROD_FUZZ_CHECK(GetVolume() >= 0.0f && GetVolume() <= 1.0f);
        DOROD_FUZZ_CHECK(GetSpeakerMode() >= 1 && GetSpeakerMode() <= 7);
        DOROD_FUZZ_CHECK(GetSampleRate() >= 0 && GetSampleRate() <= 96000);
        DOROD_FUZZ_CHECK(GetDSPBufferSize() >= 0 && GetDSPBufferSize() <= 8192);
        DOROD_FUZZ_CHECK(GetVirtualVoiceCount() >= 1 && GetVirtualVoiceCount() <= 4095);
        DOROD_FUZZ_CHECK(GetRealVoiceCount() >= 1 && GetRealVoiceCount() <= 255);
    }
};

// The connect settings: strings bounded by the input, and the five records
// still listed in their order with this object as their owner.
struct FuzzedDorodConnectSettings : DorodConnectSettings
{
    FuzzedDorodConnectSettings() : DorodConnectSettings(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer()
    {
        return std::max({m_TestEventUrl.size(), m_TestConfigUrl.size(), m_CrashReportingSettings.m_EventUrl.size(),
                         m_CrashReportingSettings.m_NativeEventUrl.size(),
                         m_DorodAnalyticsSettings.m_TestEventUrl.size(),
                         m_DorodAnalyticsSettings.m_TestConfigUrl.size(), m_DorodAdsSettings.m_GameId.size()});
    }
    void CheckAwake()
    {
        DOROD_FUZZ_CHECK(GetSubSettings().size() == 5 && GetSubSettings()[0] == &m_CrashReportingSettings &&
                         GetSubSettings()[4] == &m_PerformanceReportingSettings);
        for (BaseConnectSettings* record : GetSubSettings())
            DOROD_FUZZ_CHECK(record->GetOwner() == this);
        Reset();
        DOROD_FUZZ_CHECK(m_DorodAdsSettings.m_GameId.empty() && m_DorodAnalyticsSettings.m_InitializeOnStartup);
    }
};

// The network manager's settings: one map entry per distinct GUID at most,
// and the prefab-to-asset map no larger after the awake.
struct FuzzedNetworkManager : NetworkManager
{
    FuzzedNetworkManager() : NetworkManager(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer() { return GetAssetToPrefab().size(); }
    void CheckAwake()
    {
        DOROD_FUZZ_CHECK(GetPrefabToAsset().size() <= GetAssetToPrefab().size());
        Reset();
        DOROD_FUZZ_CHECK(GetAssetToPrefab().empty() && GetDebugLevel() == 0);
    }
};

struct FuzzedAudioClip : AudioClip
{
    FuzzedAudioClip() : AudioClip(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer() { return m_Resource.m_Source.size() + std::strlen(GetName()); }
    void CheckAwake()
    {
        m_LoadInBackground = m_LoadInBackground && !m_IsTrackerFormat; // the tracker case only logs
        const uint32_t mode = CalculateFMODMode();
        const uint32_t kinds = mode & (audiolowlevel::kModeCreateSample | audiolowlevel::kModeCreateCompressedSample |
                                       audiolowlevel::kModeCreateStream);
        DOROD_FUZZ_CHECK(kinds == audiolowlevel::kModeCreateSample || kinds == audiolowlevel::kModeCreateCompressedSample ||
                         kinds == audiolowlevel::kModeCreateStream);
        DOROD_FUZZ_CHECK((GetUniqueFlags() != 0) == (kinds == audiolowlevel::kModeCreateStream || (m_IsTrackerFormat && m_LoadType == kCompressedInMemory)));
    }
};

// A mixer's constant is kept only when every index in it is in range; a
// source's settings come into their ranges.
struct FuzzedAudioMixer : AudioMixer
{
    FuzzedAudioMixer() : AudioMixer(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer()
    {
        const AudioMixerConstant* c = GetConstant();
        if (c == nullptr)
            return m_Snapshots.size();
        return m_Snapshots.size() + c->groups.size() + c->groupGUIDs.size() + c->effects.size() + c->effectGUIDs.size() + c->snapshots.size() +
               c->snapshotGUIDs.size() + c->groupNameBuffer.size() + c->snapshotNameBuffer.size() + c->pluginEffectNameBuffer.size() +
               c->exposedParameterNames.size() + c->exposedParameterIndices.size();
    }
    void CheckAwake()
    {
        AwakeAfterLoad(0);
        core::string problem;
        const AudioMixerConstant* c = GetConstant();
        DOROD_FUZZ_CHECK(c == nullptr || (c->groups.empty() && c->snapshots.empty() && c->effects.empty()) || c->Validate(problem));
        if (c != nullptr && !c->groups.empty() && !c->snapshots.empty())
            (void)c->FindExposedParameter("Volume");
    }
};

struct FuzzedAudioMixerGroup : AudioMixerGroup
{
    FuzzedAudioMixerGroup() : AudioMixerGroup(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer() { return m_Children.size() + std::strlen(GetName()); }
    void CheckAwake() {}
};

struct FuzzedAudioMixerSnapshot : AudioMixerSnapshot
{
    FuzzedAudioMixerSnapshot() : AudioMixerSnapshot(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer() { return std::strlen(GetName()); }
    void CheckAwake() {}
};

struct FuzzedAudioSource : AudioSource
{
    FuzzedAudioSource() : AudioSource(kMemDefault, kCreateObjectDefault) {}
    size_t LargestContainer()
    {
        return static_cast<size_t>(rolloffCustomCurve.GetKeyCount() + panLevelCustomCurve.GetKeyCount() + spreadCustomCurve.GetKeyCount() +
                                   reverbZoneMixCustomCurve.GetKeyCount());
    }
    void CheckAwake()
    {
        CheckConsistency();
        DOROD_FUZZ_CHECK(m_Volume >= 0.0f && m_Volume <= 1.0f);
        DOROD_FUZZ_CHECK(Priority >= 0 && Priority <= 256);
        DOROD_FUZZ_CHECK(m_Pitch >= -3.0f && m_Pitch <= 3.0f);
        DOROD_FUZZ_CHECK(!(MaxDistance < MinDistance));
        (void)GetRolloffAttenuation(MaxDistance * 0.5f);
    }
};

template<class Component3D>
struct FuzzedPhysics3DComponent
{
    Component3D component{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return component.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        component.Transfer(transfer);
    }
    size_t LargestContainer() { return 0; }
    void CheckAwake()
    {
        component.CheckConsistency();
        if constexpr (std::is_same_v<Component3D, Rigidbody>)
            DOROD_FUZZ_CHECK(component.m_Mass >= 1e-7f);
        if constexpr (std::is_same_v<Component3D, Dorod::HingeJoint>)
            DOROD_FUZZ_CHECK(component.m_Limits.min <= component.m_Limits.max && component.m_MassScale >= 0.0f &&
                             component.m_Spring.targetPosition >= -180.0f && component.m_Spring.targetPosition <= 180.0f);
        if constexpr (std::is_same_v<Component3D, MeshCollider>)
            DOROD_FUZZ_CHECK(component.GetSkinWidth() >= 1e-20f && component.GetSkinWidth() <= 3.4028233e38f);
    }
};

struct FuzzedRigidbody2D
{
    Rigidbody2D body{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return body.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        body.Transfer(transfer);
    }
    size_t LargestContainer() { return 0; }
    void CheckAwake()
    {
        body.CheckConsistency();
        DOROD_FUZZ_CHECK(body.m_BodyType >= Rigidbody2D::kDynamic && body.m_BodyType <= Rigidbody2D::kStatic);
        DOROD_FUZZ_CHECK(body.m_Mass >= 0.0001f && body.m_Mass <= 1000000.0f);
        DOROD_FUZZ_CHECK(body.m_Interpolate >= 0 && body.m_Interpolate < 3);
    }
};

template<class Collider>
struct FuzzedCollider2D
{
    Collider collider{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return collider.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        collider.Transfer(transfer);
    }
    size_t LargestContainer()
    {
        if constexpr (std::is_same_v<Collider, EdgeCollider2D>)
            return collider.m_Points.size();
        if constexpr (std::is_same_v<Collider, PolygonCollider2D>)
        {
            size_t points = 0;
            for (size_t i = 0; i < collider.GetPolygon().GetPathCount(); ++i)
                points += collider.GetPolygon().GetPath(i).size();
            return points;
        }
        return 0;
    }
    void CheckAwake()
    {
        collider.CheckConsistency();
        DOROD_FUZZ_CHECK(std::isfinite(collider.m_Offset.x) && std::isfinite(collider.m_Offset.y));
        DOROD_FUZZ_CHECK(collider.m_Density >= 0.0f && collider.m_Density <= 1000000.0f);
        if constexpr (std::is_same_v<Collider, BoxCollider2D>)
            DOROD_FUZZ_CHECK(collider.m_Size.x >= 0.0001f && collider.m_Size.y >= 0.0001f);
        if constexpr (std::is_same_v<Collider, CircleCollider2D>)
            DOROD_FUZZ_CHECK(collider.m_Radius >= 0.0001f && collider.m_Radius <= 1000000.0f);
        if constexpr (std::is_same_v<Collider, EdgeCollider2D>)
            for (const Vector2f& p : collider.m_Points)
                DOROD_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
        if constexpr (std::is_same_v<Collider, PolygonCollider2D>)
            for (size_t i = 0; i < collider.GetPolygon().GetPathCount(); ++i)
                for (const Vector2f& p : collider.GetPolygon().GetPath(i))
                    DOROD_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
    }
};

// The joints: thresholds never NaN or negative, anchors finite, the
// distance and the hinge's motor and limits in their ranges.
template<class Joint>
struct FuzzedJoint2D
{
    Joint joint{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return joint.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        joint.Transfer(transfer);
    }
    size_t LargestContainer() { return 0; }
    void CheckAwake()
    {
        joint.CheckConsistency();
        DOROD_FUZZ_CHECK(joint.m_BreakForce >= 0.0f && joint.m_BreakTorque >= 0.0f);
        DOROD_FUZZ_CHECK(std::isfinite(joint.m_Anchor.x) && std::isfinite(joint.m_Anchor.y));
        DOROD_FUZZ_CHECK(std::isfinite(joint.m_ConnectedAnchor.x) && std::isfinite(joint.m_ConnectedAnchor.y));
        if constexpr (std::is_same_v<Joint, DistanceJoint2D>)
            DOROD_FUZZ_CHECK(joint.m_Distance >= DistanceJoint2D::kMinDistance &&
                             joint.m_Distance <= DistanceJoint2D::kMaxDistance);
        if constexpr (std::is_same_v<Joint, HingeJoint2D>)
        {
            DOROD_FUZZ_CHECK(std::fabs(joint.m_Motor.m_MotorSpeed) <= 1000000.0f);
            DOROD_FUZZ_CHECK(joint.m_Motor.m_MaximumMotorForce >= 0.0f &&
                             joint.m_Motor.m_MaximumMotorForce <= 1000000.0f);
            DOROD_FUZZ_CHECK(std::fabs(joint.m_AngleLimits.m_LowerAngle) <= 1000000.0f &&
                             std::fabs(joint.m_AngleLimits.m_UpperAngle) <= 1000000.0f);
        }
    }
};

// A particle system outside any game object: after reading, its main block
// and modules hold their validation ranges and it writes back.
struct FuzzedParticleSystemHolder
{
    ParticleSystem system{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return system.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        system.Transfer(transfer);
    }
    size_t LargestContainer()
    {
        const ParticleSystemModules& m = system.GetModules();
        return std::max(m.sub.subEmitters.size(), m.uv.sprites.size());
    }
    void CheckAwake()
    {
        const ParticleSystemMainSettings& s = system.GetMainSettings();
        DOROD_FUZZ_CHECK(s.lengthInSec >= 0.1f && s.lengthInSec <= 100000.0f);
        DOROD_FUZZ_CHECK(s.simulationSpeed >= 0.0f && s.simulationSpeed <= 100.0f);
        DOROD_FUZZ_CHECK(!s.prewarm || s.looping);
        const ParticleSystemModules& m = system.GetModules();
        DOROD_FUZZ_CHECK(m.initial.enabled);
        DOROD_FUZZ_CHECK(m.initial.startLifetime.scalar >= 0.05f && m.initial.startLifetime.scalar <= 100000.0f);
        DOROD_FUZZ_CHECK(m.initial.maxNumParticles >= 0);
        DOROD_FUZZ_CHECK(m.shape.type >= 0 && m.shape.type <= kShapeDonut);
        DOROD_FUZZ_CHECK(m.shape.radius.value >= 0.01f && std::isfinite(m.shape.radius.value));
        DOROD_FUZZ_CHECK(m.shape.donutRadius >= 0.01f && std::isfinite(m.shape.donutRadius));
        DOROD_FUZZ_CHECK(m.shape.arc.value >= 0.0f && m.shape.arc.value <= 360.0f);
        DOROD_FUZZ_CHECK(m.shape.angle >= 0.0f && m.shape.angle <= 90.0f);
        DOROD_FUZZ_CHECK(m.shape.length >= 0.0f && std::isfinite(m.shape.length));
        DOROD_FUZZ_CHECK(m.shape.radiusThickness >= 0.0f && m.shape.radiusThickness <= 1.0f);
        DOROD_FUZZ_CHECK(m.shape.arc.spread >= 0.0f && m.shape.arc.spread <= 1.0f);
        DOROD_FUZZ_CHECK(m.shape.radius.spread >= 0.0f && m.shape.radius.spread <= 1.0f);
        DOROD_FUZZ_CHECK(m.shape.placementMode >= 0 && m.shape.placementMode <= 2);
        DOROD_FUZZ_CHECK(m.emission.m_BurstCount >= 0 && m.emission.m_BurstCount <= EmissionModule::kMaxNumBursts);
        for (int i = 0; i < m.emission.m_BurstCount; ++i)
            DOROD_FUZZ_CHECK(m.emission.m_Bursts[i].time >= 0.0f && m.emission.m_Bursts[i].time <= s.lengthInSec);
        DOROD_FUZZ_CHECK(m.noise.octaves >= 1 && m.noise.octaves <= 4);
        DOROD_FUZZ_CHECK(m.noise.frequency >= 0.0001f && m.noise.frequency <= 100000.0f);
        DOROD_FUZZ_CHECK(m.uv.tilesX >= 1 && m.uv.rowIndex >= 0 && m.uv.rowIndex < m.uv.tilesY);
        DOROD_FUZZ_CHECK(m.customData.vectorComponentCount[0] >= 1 && m.customData.vectorComponentCount[1] <= 4);
        DOROD_FUZZ_CHECK(m.collision.minKillSpeed <= m.collision.maxKillSpeed);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        system.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
        // What was read also plays: a few steps of every kind, so that the
        // hostile values reach the simulation. The limit is the harness's:
        // a file may rightly ask for more particles than the fuzzer's
        // memory allows.
        ParticleSystemModules& modules = system.GetModules();
        modules.initial.maxNumParticles = std::min(modules.initial.maxNumParticles, 4096);
        system.AwakeAfterLoad(2);
        ParticleSystemRuntimeState& state = system.GetState();
        state.playState = kPlayStatePlaying;
        state.stopEmitting = false;
        state.isProcedural = system.ComputeProcedural();
        for (int i = 0; i < 3; ++i)
            system.Simulate(0, 0.05f);
        // The warm-up replays emission over one lifetime in fixed steps:
        // long lifetimes are left out for the fuzzer's speed only.
        float warmup = 0.0f;
        if (modules.initial.startLifetime.GetRange().second < 50.0f && system.ComputeWarmup(warmup, 0.25f))
            DOROD_FUZZ_CHECK(!(warmup < 0.0f));
        system.RecordProceduralBatch(8, 12, state.cycleTime, 0.02f);
        system.MaterializeProceduralBatches();
        system.Simulate(kStepUseFixedTimeStep, 0.1f);
        DOROD_FUZZ_CHECK(system.GetParticleCount() <= 4096);
        // The draw colours of what lives, as the geometry job computes
        // them: lifetime, then speed, over room for whole groups of four.
        {
            const size_t live = system.GetParticles().count();
            std::vector<ColorRGBA32> colors((live + 3) & ~size_t(3), ColorRGBA32(255, 255, 255, 255));
            if (modules.color.enabled)
                modules.color.Update(system.GetParticles(), colors.data());
            if (modules.colorBySpeed.enabled)
                modules.colorBySpeed.Update(system.GetParticles(), colors.data());
        }
        // A few births on every primitive shape with the settings as read,
        // the loop modes included.
        for (int32_t type : {int32_t(kShapeBox), int32_t(kShapeBoxEdge), int32_t(kShapeCircle), int32_t(kShapeEdge),
                             int32_t(kShapeDonut), int32_t(kShapeConeVolume)})
        {
            modules.shape.type = type;
            modules.shape.enabled = true;
            system.Simulate(0, 0.05f);
        }
        system.ClearParticles();
    }
};

// A particle system as older data stored it: the shape module of version
// 2, 3 or 4 (the plain radius and arc, the mesh scale and box sizes, the
// random-direction flag) and the emission module of version 1 to 4 (the
// rate with its mode, four counted bursts, or bursts of version 1), the
// rest as today. Its values come from a system read from the input as it is
// stored today; read back through this stored tree, the tolerant reader
// takes the upgrades.
template<int ShapeVersion, int EmissionVersion>
struct FuzzedOlderParticleSystem
{
    struct OldShape
    {
        ShapeModule* shape;
        static const char* GetTypeString() { return "ShapeModule"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            ShapeModule& m = *shape;
            transfer.SetVersion(ShapeVersion);
            transfer.Transfer(m.enabled, "enabled");
            transfer.Align();
            transfer.Transfer(m.type, "type");
            transfer.Transfer(m.angle, "angle");
            transfer.Transfer(m.length, "length");
            transfer.Transfer(m.boxThickness, "boxThickness");
            transfer.Transfer(m.radiusThickness, "radiusThickness");
            transfer.Transfer(m.donutRadius, "donutRadius");
            transfer.Transfer(m.m_Position, "m_Position");
            transfer.Transfer(m.m_Rotation, "m_Rotation");
            transfer.Transfer(m.m_Scale, "m_Scale");
            transfer.Transfer(m.placementMode, "placementMode");
            transfer.Transfer(m.m_MeshMaterialIndex, "m_MeshMaterialIndex");
            transfer.Transfer(m.m_MeshNormalOffset, "m_MeshNormalOffset");
            transfer.Transfer(m.m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
            transfer.Transfer(m.m_UseMeshColors, "m_UseMeshColors");
            transfer.Transfer(m.alignToDirection, "alignToDirection");
            transfer.Align();
            transfer.Transfer(m.randomDirectionAmount, "randomDirectionAmount");
            transfer.Transfer(m.sphericalDirectionAmount, "sphericalDirectionAmount");
            transfer.Transfer(m.randomPositionAmount, "randomPositionAmount");
            if constexpr (ShapeVersion >= 4)
            {
                transfer.Transfer(m.radius, "radius");
                transfer.Transfer(m.arc, "arc");
            }
            transfer.Transfer(m.m_Scale.x, "m_MeshScale");
            transfer.Transfer(m.m_Scale.x, "boxX");
            transfer.Transfer(m.m_Scale.y, "boxY");
            transfer.Transfer(m.m_Scale.z, "boxZ");
            if constexpr (ShapeVersion <= 3)
            {
                transfer.Transfer(m.radius.value, "radius");
                transfer.Transfer(m.arc.value, "arc");
            }
            if constexpr (ShapeVersion <= 2)
            {
                bool randomDirection = m.randomDirectionAmount > 0.5f;
                transfer.Transfer(randomDirection, "randomDirection");
            }
        }
    };
    struct OldBurst
    {
        float time = 0.0f;
        uint32_t minCount = 0, maxCount = 0;
        int32_t cycleCount = 1;
        float repeatInterval = 0.01f;
        static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(time, "time");
            transfer.Transfer(minCount, "minCount");
            transfer.Transfer(maxCount, "maxCount");
            transfer.Transfer(cycleCount, "cycleCount");
            transfer.Transfer(repeatInterval, "repeatInterval");
        }
    };
    struct OldEmission
    {
        EmissionModule* emission;
        static const char* GetTypeString() { return "EmissionModule"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            EmissionModule& m = *emission;
            transfer.SetVersion(EmissionVersion);
            transfer.Transfer(m.enabled, "enabled");
            transfer.Align();
            if constexpr (EmissionVersion >= 3)
            {
                transfer.Transfer(m.rateOverTime, "rateOverTime");
                transfer.Transfer(m.rateOverDistance, "rateOverDistance");
            }
            transfer.Transfer(m.m_BurstCount, "m_BurstCount");
            transfer.Align();
            if constexpr (EmissionVersion >= 4)
            {
                // Bursts of version 1: counts as whole numbers, any of them.
                dynamic_array<OldBurst> bursts(kMemTempAlloc);
                for (int i = 0; i < EmissionModule::kMaxNumBursts && i < m.m_BurstCount; ++i)
                {
                    OldBurst b;
                    b.time = m.m_Bursts[i].time;
                    b.minCount = std::bit_cast<uint32_t>(m.m_Bursts[i].countCurve.minScalar);
                    b.maxCount = std::bit_cast<uint32_t>(m.m_Bursts[i].countCurve.scalar);
                    b.cycleCount = m.m_Bursts[i].cycleCount;
                    b.repeatInterval = m.m_Bursts[i].repeatInterval;
                    bursts.push_back(b);
                }
                transfer.Transfer(bursts, "m_Bursts");
            }
            else
            {
                int32_t mode = std::bit_cast<int32_t>(m.rateOverDistance.scalar) & 1;
                transfer.Transfer(mode, "m_Type");
                transfer.Transfer(m.rateOverTime, "rate");
                static const char* const kCount[] = {"cnt0", "cnt1", "cnt2", "cnt3"};
                static const char* const kCountMax[] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
                static const char* const kTime[] = {"time0", "time1", "time2", "time3"};
                for (int i = 0; i < 4; ++i)
                {
                    int32_t count = std::bit_cast<int32_t>(m.m_Bursts[i].countCurve.minScalar);
                    int32_t countMax = std::bit_cast<int32_t>(m.m_Bursts[i].countCurve.scalar);
                    transfer.Transfer(count, kCount[i]);
                    if constexpr (EmissionVersion >= 2)
                        transfer.Transfer(countMax, kCountMax[i]);
                    transfer.Transfer(m.m_Bursts[i].time, kTime[i]);
                }
            }
        }
    };

    ParticleSystem system{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return system.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static_cast<Dorod::Component&>(system).Transfer(transfer);
        transfer.SetVersion(5);
        ParticleSystemModules& m = system.GetModules();
        system.GetMainSettings().Transfer(transfer);
        transfer.Transfer(m.initial, "InitialModule");
        OldShape shape{&m.shape};
        transfer.Transfer(shape, "ShapeModule");
        OldEmission emission{&m.emission};
        transfer.Transfer(emission, "EmissionModule");
    }
};

template<int ShapeVersion, int EmissionVersion>
void ReadOlderParticleSystem(MemoryCacheReader& source, size_t size)
{
    // Today's form from the input, then written in the older one.
    auto* older = new FuzzedOlderParticleSystem<ShapeVersion, EmissionVersion>();
    {
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, size);
        older->system.Transfer(reader);
        reader.GetCachedReader().End();
    }
    dynamic_array<uint8_t> bytes(kMemSerialization);
    {
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        older->Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
    delete older;
    MemoryCacheReader stored(bytes);
    auto* holder = new FuzzedParticleSystemHolder();
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(FuzzedClassTree<FuzzedOlderParticleSystem<ShapeVersion, EmissionVersion>>(), stored, 0, bytes.size());
    reader.TransferRoot(*holder);
    reader.End();
    DOROD_FUZZ_CHECK(holder->LargestContainer() <= bytes.size());
    holder->CheckAwake();
    delete holder;
}

// A particle system whose collision module is stored in version 1 (the
// three factors as floats), 2 (before the 3D radius rule) or 3, and whose
// sub-emitter module is stored in version 1 (six named references) or 2
// with version-1 entries, the trigger module as today. Its values come from
// a system read from the input as it is stored today.
template<int CollisionVersion, int SubVersion>
struct FuzzedOlderReactionModules
{
    struct OldCollision
    {
        CollisionModule* collision;
        static const char* GetTypeString() { return "CollisionModule"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            static const char* const kPlanes[] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
            CollisionModule& m = *collision;
            transfer.SetVersion(CollisionVersion);
            transfer.Transfer(m.enabled, "enabled");
            transfer.Align();
            transfer.Transfer(m.type, "type");
            transfer.Transfer(m.collisionMode, "collisionMode");
            transfer.Transfer(m.colliderForce, "colliderForce");
            transfer.Transfer(m.multiplyColliderForceByParticleSize, "multiplyColliderForceByParticleSize");
            transfer.Transfer(m.multiplyColliderForceByParticleSpeed, "multiplyColliderForceByParticleSpeed");
            transfer.Transfer(m.multiplyColliderForceByCollisionAngle, "multiplyColliderForceByCollisionAngle");
            transfer.Align();
            for (int i = 0; i < CollisionModule::kMaxNumPlanes; ++i)
                TransferParticleReference<TransformReferenceTag>(m.planes[i], kPlanes[i], transfer);
            if constexpr (CollisionVersion >= 2)
            {
                transfer.Transfer(m.m_Dampen, "m_Dampen");
                transfer.Transfer(m.m_Bounce, "m_Bounce");
                transfer.Transfer(m.m_EnergyLossOnCollision, "m_EnergyLossOnCollision");
            }
            else
            {
                transfer.Transfer(m.m_Dampen.scalar, "dampen");
                transfer.Transfer(m.m_Bounce.scalar, "bounce");
                transfer.Transfer(m.m_EnergyLossOnCollision.scalar, "energyLossOnCollision");
            }
            transfer.Transfer(m.minKillSpeed, "minKillSpeed");
            transfer.Transfer(m.maxKillSpeed, "maxKillSpeed");
            transfer.Transfer(m.radiusScale, "radiusScale");
            BitField mask{m.collidesWith};
            transfer.Transfer(mask, "collidesWith");
            transfer.Transfer(m.maxCollisionShapes, "maxCollisionShapes");
            transfer.Transfer(m.quality, "quality");
            transfer.Transfer(m.voxelSize, "voxelSize");
            transfer.Transfer(m.collisionMessages, "collisionMessages");
            transfer.Transfer(m.collidesWithDynamic, "collidesWithDynamic");
            transfer.Transfer(m.interiorCollisions, "interiorCollisions");
            transfer.Align();
        }
    };
    struct OldEntry
    {
        // The entry written; an element the type tree makes on its own has
        // none and describes its scratch entry instead.
        SubEmitterData* entry = nullptr;
        SubEmitterData scratch{};
        static const char* GetTypeString() { return "SubEmitterData"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            SubEmitterData& e = entry != nullptr ? *entry : scratch;
            transfer.SetVersion(1);
            TransferParticleReference<ParticleSystemReferenceTag>(e.emitter, "emitter", transfer);
            transfer.Transfer(e.type, "type");
            transfer.Transfer(e.properties, "properties");
        }
    };
    struct OldSub
    {
        SubModule* sub;
        static const char* GetTypeString() { return "SubModule"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            SubModule& m = *sub;
            transfer.SetVersion(SubVersion);
            transfer.Transfer(m.enabled, "enabled");
            transfer.Align();
            if constexpr (SubVersion >= 2)
            {
                dynamic_array<OldEntry> entries(kMemTempAlloc);
                for (SubEmitterData& e : m.subEmitters)
                    entries.push_back(OldEntry{&e});
                transfer.Transfer(entries, "subEmitters");
                transfer.Align();
            }
            else
            {
                static const char* const kOld[] = {"subEmitterBirth", "subEmitterBirth1", "subEmitterCollision",
                                                   "subEmitterCollision1", "subEmitterDeath", "subEmitterDeath1"};
                for (int i = 0; i < 6; ++i)
                {
                    InstanceID id = i < int(m.subEmitters.size()) ? m.subEmitters[i].emitter : kInstanceIDNone;
                    TransferParticleReference<ParticleSystemReferenceTag>(id, kOld[i], transfer);
                }
            }
        }
    };

    ParticleSystem system{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return system.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static_cast<Dorod::Component&>(system).Transfer(transfer);
        transfer.SetVersion(5);
        ParticleSystemModules& m = system.GetModules();
        system.GetMainSettings().Transfer(transfer);
        OldCollision collision{&m.collision};
        transfer.Transfer(collision, "CollisionModule");
        transfer.Transfer(m.trigger, "TriggerModule");
        OldSub sub{&m.sub};
        transfer.Transfer(sub, "SubModule");
    }
};

template<int CollisionVersion, int SubVersion>
void ReadOlderReactionModules(MemoryCacheReader& source, size_t size)
{
    auto* older = new FuzzedOlderReactionModules<CollisionVersion, SubVersion>();
    {
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, size);
        older->system.Transfer(reader);
        reader.GetCachedReader().End();
    }
    dynamic_array<uint8_t> bytes(kMemSerialization);
    {
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        older->Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
    delete older;
    MemoryCacheReader stored(bytes);
    auto* holder = new FuzzedParticleSystemHolder();
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(FuzzedClassTree<FuzzedOlderReactionModules<CollisionVersion, SubVersion>>(), stored, 0, bytes.size());
    reader.TransferRoot(*holder);
    reader.End();
    DOROD_FUZZ_CHECK(holder->LargestContainer() <= bytes.size());
    const CollisionModule& c = holder->system.GetModules().collision;
    DOROD_FUZZ_CHECK(c.voxelSize >= 1e-4f && std::isfinite(c.voxelSize));
    DOROD_FUZZ_CHECK(c.m_Bounce.scalar >= 0.0f && c.m_Bounce.scalar <= 2.0f);
    DOROD_FUZZ_CHECK(c.radiusScale >= 0.01f && c.minKillSpeed <= c.maxKillSpeed);
    holder->CheckAwake();
    delete holder;
}

// A particle renderer outside any game object: after its checks the
// settings hold their ranges, the stream list ends inside its fixed array,
// the layout builds and it writes back.
struct FuzzedParticleSystemRendererHolder
{
    ParticleSystemRenderer renderer{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return renderer.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        renderer.Transfer(transfer);
    }
    size_t LargestContainer() { return 0; }
    void CheckAwake()
    {
        renderer.CheckConsistency();
        const ParticleRendererSettings& s = renderer.GetSettings();
        DOROD_FUZZ_CHECK(s.renderMode <= kParticleRenderNone && s.sortMode <= 3);
        DOROD_FUZZ_CHECK(s.renderAlignment >= 0 && s.renderAlignment <= kParticleAlignVelocity);
        DOROD_FUZZ_CHECK(s.minParticleSize >= 0.0f && s.maxParticleSize >= s.minParticleSize);
        DOROD_FUZZ_CHECK(s.normalDirection >= 0.0f && s.normalDirection <= 1.0f);
        bool ended = false;
        for (uint8_t stream : s.vertexStreams)
            ended = ended || stream == kParticleStreamListEnd;
        DOROD_FUZZ_CHECK(ended);
        renderer.GetWritableSettings().useCustomVertexStreams = true;
        renderer.BuildVertexLayout();
        DOROD_FUZZ_CHECK(renderer.GetSettings().vertexStride >= 12);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        renderer.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
};

// A particle renderer as versions 1 to 3 stored it: no custom-streams flag
// or stream list before version 3, the stream mask instead up to version 2.
template<int Version>
struct FuzzedOlderParticleSystemRenderer
{
    ParticleSystemRenderer renderer{kMemBaseObject, kCreateObjectDefault};
    int32_t streamMask = 27;
    InstanceID meshes[4] = {};
    int32_t maskInteraction = 0;
    const TypeRecord* GetType() const { return renderer.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static_cast<Renderer&>(renderer).Transfer(transfer);
        transfer.SetVersion(Version);
        ParticleRendererSettings& s = renderer.GetWritableSettings();
        transfer.Transfer(s.renderMode, "m_RenderMode");
        transfer.Transfer(s.sortMode, "m_SortMode");
        transfer.Transfer(s.minParticleSize, "m_MinParticleSize");
        transfer.Transfer(s.maxParticleSize, "m_MaxParticleSize");
        transfer.Transfer(s.cameraVelocityScale, "m_CameraVelocityScale");
        transfer.Transfer(s.velocityScale, "m_VelocityScale");
        transfer.Transfer(s.lengthScale, "m_LengthScale");
        transfer.Transfer(s.sortingFudge, "m_SortingFudge");
        transfer.Transfer(s.normalDirection, "m_NormalDirection");
        transfer.Transfer(s.renderAlignment, "m_RenderAlignment");
        transfer.Transfer(s.pivot, "m_Pivot");
        if constexpr (Version >= 3)
        {
            transfer.Transfer(s.useCustomVertexStreams, "m_UseCustomVertexStreams");
            transfer.Align();
            dynamic_array<uint8_t> streams(kMemTempAlloc);
            size_t n = 0;
            while (n < kMaxParticleVertexStreams && s.vertexStreams[n] != kParticleStreamListEnd)
                ++n;
            streams.assign(s.vertexStreams, s.vertexStreams + n);
            transfer.Transfer(streams, "m_VertexStreams", kAlignBytesFlag);
            transfer.Align();
        }
        TransferParticleReference<MeshReferenceTag>(meshes[0], "m_Mesh", transfer);
        TransferParticleReference<MeshReferenceTag>(meshes[1], "m_Mesh1", transfer);
        TransferParticleReference<MeshReferenceTag>(meshes[2], "m_Mesh2", transfer);
        TransferParticleReference<MeshReferenceTag>(meshes[3], "m_Mesh3", transfer);
        if constexpr (Version <= 2)
            transfer.Transfer(streamMask, "m_VertexStreamMask");
        transfer.Transfer(maskInteraction, "m_MaskInteraction");
    }
};

// Today's renderer from the input, written in an older form (the stream
// mask from the input's first streams) and read back tolerantly: the
// upgraded list ends inside its array and the checks hold.
template<int Version>
void ReadOlderParticleSystemRenderer(MemoryCacheReader& source, size_t size)
{
    auto* older = new FuzzedOlderParticleSystemRenderer<Version>();
    {
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, size);
        older->renderer.Transfer(reader);
        reader.GetCachedReader().End();
    }
    const uint8_t* streams = older->renderer.GetSettings().vertexStreams;
    older->streamMask = int32_t(streams[0]) | (int32_t(streams[1]) << 8);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    {
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        older->Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
    delete older;
    MemoryCacheReader stored(bytes);
    auto* holder = new FuzzedParticleSystemRendererHolder();
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(FuzzedClassTree<FuzzedOlderParticleSystemRenderer<Version>>(), stored, 0, bytes.size());
    reader.TransferRoot(*holder);
    reader.End();
    holder->CheckAwake();
    delete holder;
}

// An animation clip outside the registry: after reading, every list and
// every array of its muscle clip holds no more elements than the input has
// bytes; it awakes, answers its range, picks the events of a looping window
// over whatever duration it stores, and writes back, then again without its
// muscle clip constant.
struct FuzzedAnimationClipHolder
{
    AnimationClip clip{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return clip.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        clip.Transfer(transfer);
    }
    size_t LargestContainer()
    {
        size_t largest = std::max({clip.GetRotationCurves().size(), clip.GetEulerCurves().size(),
                                   clip.GetPositionCurves().size(), clip.GetScaleCurves().size(),
                                   clip.GetFloatCurves().size(), clip.GetPPtrCurves().size(),
                                   clip.GetEvents().size(), clip.GetBindingConstant().genericBindings.size(),
                                   clip.GetBindingConstant().pptrCurveMapping.size()});
        if (const animus::ClipMuscleConstant* muscle = clip.GetMuscleClipConstant())
        {
            largest = std::max<size_t>({largest, muscle->m_ValueArrayDelta.count, muscle->m_ValueArrayReferencePose.count});
            if (const animus::Clip* runtime = muscle->m_Clip.Get())
            {
                largest = std::max<size_t>({largest, runtime->m_StreamedClip.data.count,
                                            runtime->m_DenseClip.m_SampleArray.count, runtime->m_ConstantClip.data.count});
                if (const animus::ValueArrayConstant* binding = runtime->m_Binding.Get())
                    largest = std::max<size_t>(largest, binding->m_ValueArray.count);
            }
        }
        return largest;
    }
    static int IgnoreEvent(AnimationEvent&, Animator*, const void*, const AnimatorStateInfo*, const AnimatorClipInfo*)
    {
        return 1;
    }
    void CheckAwake()
    {
        clip.AwakeAfterLoad(0);
        (void)clip.GetRange();
        (void)clip.HasMuscleCurves();
        ClipEventWindow window;
        window.clip = &clip;
        window.previousTime = 0.25f;
        window.currentTime = 3.5f;
        clip.FireAnimationEvents(window, nullptr, &IgnoreEvent);
        std::swap(window.previousTime, window.currentTime);
        clip.FireAnimationEvents(window, nullptr, &IgnoreEvent);
        SampleMuscleClip();
        WriteBack();
        // Without its constant (as one refused), keeping the stored size:
        // an empty constant is written, none of that size reserved.
        clip.SetMuscleClip(nullptr, clip.GetMuscleClipSize());
        WriteBack();
    }
    // The constant the clip kept, sampled forward, back and past its ends,
    // and its motion between two of the samples: whatever streams, dense
    // tables and indices the file held reach the samplers.
    void SampleMuscleClip()
    {
        const animus::ClipMuscleConstant* muscle = clip.GetMuscleClip();
        if (muscle == nullptr || muscle->m_Clip.Get() == nullptr)
            return;
        const animus::Clip& runtime = *muscle->m_Clip;
        // A claimed curve count the memory cannot hold is skipped, as a
        // playable whose output cannot be made binds nothing.
        const uint32_t curves = animus::GetClipCurveCount(runtime);
        if (curves > (1u << 20) || uint64_t(runtime.m_StreamedClip.curveCount) > (1u << 20))
            return;
        animus::memory::AnimusAllocator allocator(kMemAnimation);
        animus::ClipMemory* memory = animus::CreateClipMemory(runtime, curves, allocator);
        animus::ClipOutput* previous = animus::CreateClipOutputForClip(runtime, allocator);
        animus::ClipOutput* current = animus::CreateClipOutputForClip(runtime, allocator);
        if (memory != nullptr && previous != nullptr && current != nullptr)
        {
            const float times[] = {-1.0f, 0.0f, 0.4f, 2.5f, 1e30f, 0.1f};
            for (float time : times)
                animus::EvaluateClip(runtime, muscle->m_StartTime + time, *memory, *previous);
            animus::EvaluateClip(runtime, muscle->m_StopTime, *memory, *current);
            animus::ClipMuscleInput input;
            input.m_PreviousTime = 0.1f;
            input.m_Time = 1.3f;
            animus::MotionOutput motion;
            animus::ComputeClipMotion(*muscle, input, previous->m_Values, previous->m_Count, current->m_Values,
                                      current->m_Count, motion, true);
        }
        animus::DestroyClipOutput(current, allocator);
        animus::DestroyClipOutput(previous, allocator);
        animus::DestroyClipMemory(memory, allocator);
    }
    void WriteBack()
    {
        dynamic_array<uint8_t> bytes(kMemSerialization);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        clip.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
};

// An avatar outside the registry: after reading, its name table holds no
// more entries than the input has bytes, a constant it kept passes the check
// after reading, its consistency check and awake run, and it writes back.
struct FuzzedAvatarHolder
{
    Avatar avatar{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return avatar.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        avatar.Transfer(transfer);
    }
    size_t LargestContainer()
    {
        size_t largest = avatar.GetTOS().size();
        if (const animus::AvatarConstant* constant = avatar.GetAsset())
        {
            largest = std::max<size_t>({largest, constant->m_SkeletonNameIDArray.count,
                                        constant->m_HumanSkeletonIndexArray.count,
                                        constant->m_HumanSkeletonReverseIndexArray.count});
            if (const animus::Skeleton* skeleton = constant->m_AvatarSkeleton.Get())
                largest = std::max<size_t>(largest, skeleton->m_NodeCount);
        }
        return largest;
    }
    void CheckAwake()
    {
        if (const animus::AvatarConstant* constant = avatar.GetAsset())
        {
            core::string field;
            DOROD_FUZZ_CHECK(animus::ValidateAvatarConstant(*constant, field));
        }
        avatar.CheckConsistency();
        avatar.AwakeAfterLoad(0);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        avatar.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
};

// An animator controller outside the registry: after reading, its lists
// and every array of its constant hold no more elements than the input has
// bytes, a constant it kept passes the check after reading, it awakes
// (building its binding set) and writes back.
struct FuzzedAnimatorControllerHolder
{
    AnimatorController controller{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return controller.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        controller.Transfer(transfer);
    }
    size_t LargestContainer()
    {
        size_t largest = std::max({controller.GetTOS().size(), controller.GetAnimationClips().size(),
                                   controller.GetStateMachineBehaviours().size(),
                                   controller.GetBehaviourVectorDescription()->m_StateMachineBehaviourRanges.size(),
                                   size_t(controller.GetBehaviourVectorDescription()->m_StateMachineBehaviourIndices.size())});
        if (const animus::ControllerConstant* constant = controller.GetControllerConstant(false))
            largest = std::max<size_t>({largest, constant->m_LayerArray.count, constant->m_StateMachineArray.count});
        return largest;
    }
    void CheckAwake()
    {
        if (const animus::ControllerConstant* constant = controller.GetControllerConstant(false))
        {
            core::string field;
            const uint32_t clips = uint32_t(controller.GetAnimationClips().size());
            DOROD_FUZZ_CHECK(animus::ValidateControllerConstant(*constant, clips, field));
        }
        controller.AwakeAfterLoad(0);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        controller.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
};

// An animator's record: whatever its modes and flags, it awakes without a
// game object and writes back.
struct FuzzedAnimatorHolder
{
    Animator animator{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return animator.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        animator.Transfer(transfer);
    }
    size_t LargestContainer() { return 0; }
    void CheckAwake()
    {
        animator.AwakeAfterLoad(0);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        animator.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
};

// A playable director's record: its bindings and references whatever their
// counts, awoken without a game object and written back.
struct FuzzedPlayableDirectorHolder
{
    PlayableDirector director{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return director.GetType(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        director.Transfer(transfer);
    }
    size_t LargestContainer()
    {
        const size_t bindings = director.GetSceneBindings().size();
        const size_t references = director.GetExposedReferences().m_References.size();
        return bindings > references ? bindings : references;
    }
    void CheckAwake()
    {
        director.AwakeAfterLoad(0);
        DOROD_FUZZ_CHECK(!director.GetGraphHandle().IsValid());
        const ExposedReferenceArray& references = director.GetExposedReferences().m_References;
        for (size_t i = 1; i < references.size(); ++i)
            DOROD_FUZZ_CHECK(references[i - 1].first.id <= references[i].first.id);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        director.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
};

template<class T>
void ReadBothWays(MemoryCacheReader& source, size_t size)
{
    {
        T* object = new T();
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, size);
        object->Transfer(reader);
        reader.GetCachedReader().End();
        DOROD_FUZZ_CHECK(object->LargestContainer() <= size);
        object->CheckAwake();
        delete object;
    }
    {
        T* object = new T();
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(FuzzedClassTree<T>(), source, 0, size);
        reader.TransferRoot(*object);
        reader.End();
        DOROD_FUZZ_CHECK(object->LargestContainer() <= size);
        object->CheckAwake();
        delete object;
    }
}
// Takes count records of T (at most what is left) off the front of the
// bytes into out.
template<class T>
uint32_t TakeProbeRecords(const uint8_t*& data, size_t& size, uint32_t count, std::vector<T>& out)
{
    const uint32_t fit = uint32_t(std::min<size_t>(count, size / sizeof(T)));
    out.resize(fit);
    if (fit != 0)
        std::memcpy(out.data(), data, fit * sizeof(T));
    data += fit * sizeof(T);
    size -= fit * sizeof(T);
    return fit;
}

// Five counts (a byte each), the probes' positions, tetrahedra, baked and
// realtime coefficients and occlusion records, then sample positions with
// a starting tetrahedron each.
void ReadLightProbeData(const uint8_t* data, size_t size)
{
    if (size < 5)
        return;
    const uint8_t counts[5] = {data[0], data[1], data[2], data[3], data[4]};
    data += 5;
    size -= 5;
    std::vector<Vector3f> positions;
    std::vector<LightProbeTetrahedron> tetrahedra;
    std::vector<SphericalHarmonicsL2> baked, realtime;
    std::vector<LightProbeOcclusion> occlusion;
    LightProbeData probes;
    probes.probeCount = TakeProbeRecords(data, size, counts[0], positions);
    probes.tetrahedronCount = TakeProbeRecords(data, size, counts[1], tetrahedra);
    probes.bakedCount = TakeProbeRecords(data, size, counts[2], baked);
    probes.realtimeCount = TakeProbeRecords(data, size, counts[3], realtime);
    probes.occlusionCount = TakeProbeRecords(data, size, counts[4], occlusion);
    probes.positions = positions.data();
    // The positions double as hull rays, so that outer cells sweep too.
    probes.hullRays = positions.data();
    probes.hullRayCount = probes.probeCount;
    probes.tetrahedra = tetrahedra.data();
    probes.bakedCoefficients = baked.data();
    probes.realtimeCoefficients = realtime.data();
    probes.occlusion = occlusion.data();
    probes.indirectOutputScale = 0.5f;
    struct Query
    {
        Vector3f position;
        int32_t start;
        int32_t light;
    };
    std::vector<Query> queries;
    TakeProbeRecords(data, size, 64u, queries);
    SphericalHarmonicsL2 ambient, lastSH;
    for (const Query& query : queries)
    {
        LightProbeSample sample;
        InitLightProbeSample(-1, sample);
        const int found = FindLightProbeTetrahedron(probes, query.position, query.start, sample);
        DOROD_FUZZ_CHECK(found == 0 || found == 1);
        DOROD_FUZZ_CHECK(sample.index == -1 || uint32_t(sample.index) < probes.tetrahedronCount);
        SphericalHarmonicsL2 sh;
        InterpolateProbeSH(probes, sample, sh);
        (void)InterpolateOcclusionForLight(probes, sample, query.light);
        (void)InterpolateOcclusionChannels(probes, sample);
        // The same index as a fixed probe's.
        LightProbeSample fixed;
        InitLightProbeSample(query.start, fixed);
        GetProbeSH(probes, query.start, sh);
        const float occluded = GetProbeOcclusionForLight(probes, query.start, query.light);
        DOROD_FUZZ_CHECK(uint32_t(query.start) < probes.occlusionCount || occluded == 1.0f);
        (void)GetProbeOcclusionChannels(probes, query.start);
        Vector4f lastOcclusion(1, 1, 1, 1);
        (void)SelectNodeProbeSH(probes, fixed, true, true, ambient, lastSH);
        (void)SelectNodeProbeSH(probes, sample, false, true, ambient, lastSH);
        (void)SelectNodeProbeOcclusion(probes, fixed, true, true, lastOcclusion);
        (void)SelectNodeProbeOcclusion(probes, sample, false, true, lastOcclusion);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartEngineClassesForTests();
    if (size == 0)
        return 0;
    // The class byte is not part of the stored data.
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data + 1, data + size);
    MemoryCacheReader source(bytes);
    // Class bytes 208 to 210 pick a particle system renderer stored as
    // versions 1 to 3; 218 to 221 a particle system stored in older forms
    // (shape and emission versions 2 and 1, 3 and 2, 4 and 3, 4 and 4 with
    // version-1 bursts), 225 and 226 the audio settings and an audio clip,
    // 222 the connect settings, 227 to 230 the 3D physics manager, body, box
    // and sphere collider, 224
    // the mesh collider, 223 the hinge joint; 250 and above the UI classes, 245 to 249 the 2D
    // physics classes, 243 and 244 the mesh filter and mesh renderer, 240 to
    // 242 the polygon collider and the two joints, 239 the light-probe data,
    // 238 the stored light-probe asset, 237 a light, 236 a particle system,
    // 235 an animation clip, 234 an animator controller, 233 a particle
    // system renderer, 232 an avatar, 231 an animator; the others keep the first thirteen
    // classes' places (of the line's, those from 128 on hold version-1 data).
    // Class bytes 214 to 217 pick an audio mixer, mixer group, snapshot and
    // audio source, 222 the connect settings.
    // Class bytes 211 to 213 pick a particle system whose collision and
    // sub-emitter modules are stored in older forms (collision version 1
    // and sub-emitter version 1, 2 and 2 with version-1 entries, 3 and 2);
    // 207 a playable director; 206 the network manager; 204 and 205 a
    // legacy ellipsoid particle emitter and a legacy particle animator.
    const int kind = data[0] == 206 ? 59
                     : data[0] == 207 ? 58
                     : data[0] == 205 ? 60
                     : data[0] == 204 ? 61
                     : data[0] >= 208 && data[0] <= 210 ? 55 + (data[0] - 208)
                     : data[0] >= 211 && data[0] <= 213 ? 52 + (data[0] - 211)
                     : data[0] >= 214 && data[0] <= 217 ? 47 + (data[0] - 214)
                     : data[0] >= 218 && data[0] <= 221 ? 43 + (data[0] - 218)
                     : data[0] == 222 ? 51
                     : data[0] >= 227 && data[0] <= 230 ? 35 + (data[0] - 227)
                     : data[0] == 225 ? 39
                     : data[0] == 226 ? 40
                     : data[0] == 224 ? 41
                     : data[0] == 223 ? 42
                     : data[0] == 235  ? 30
                     : data[0] == 234 ? 31
                     : data[0] == 233 ? 32
                     : data[0] == 232 ? 33
                     : data[0] == 231 ? 34
                     : data[0] == 239 ? 26
                     : data[0] == 238 ? 27
                     : data[0] == 237 ? 28
                     : data[0] == 236 ? 29
                     : data[0] < 240 ? data[0] % 13
                     : data[0] < 243 ? 23 + (data[0] - 240)
                     : data[0] < 245 ? 21 + (data[0] - 243)
                     : data[0] < 250 ? 16 + (data[0] - 245)
                                     : 13 + (data[0] - 250) % 3;
    switch (kind)
    {
        case 21:
            ReadBothWays<FuzzedMeshComponentHolder<MeshFilter>>(source, size - 1);
            break;
        case 22:
            ReadBothWays<FuzzedMeshComponentHolder<MeshRenderer>>(source, size - 1);
            break;
        case 13:
            ReadBothWays<FuzzedUIComponentHolder<UI::Canvas>>(source, size - 1);
            break;
        case 14:
            ReadBothWays<FuzzedUIComponentHolder<UI::CanvasGroup>>(source, size - 1);
            break;
        case 15:
            ReadBothWays<FuzzedUIComponentHolder<UI::CanvasRenderer>>(source, size - 1);
            break;
        case 10:
            ReadBothWays<FuzzedMeshHolder>(source, size - 1);
            break;
        case 11:
            ReadVersionFiveMesh(source, size - 1);
            break;
        case 12:
            // Class bytes 128 and above read a line of version 1.
            if (data[0] < 128)
                ReadBothWays<FuzzedLineRendererHolder>(source, size - 1);
            else
                ReadVersionOneLine(source, size - 1);
            break;
        case 4:
            ReadBothWays<FuzzedSpriteHolder>(source, size - 1);
            break;
        case 5:
            ReadBothWays<FuzzedSpriteRenderDataHolder>(source, size - 1);
            break;
        case 6:
            ReadBothWays<FuzzedSpriteRendererHolder>(source, size - 1);
            break;
        case 0:
            ReadBothWays<FuzzedRendererHolder>(source, size - 1);
            break;
        case 1:
            ReadBothWays<FuzzedGraphicsSettings>(source, size - 1);
            break;
        case 3:
            ReadBothWays<FuzzedCameraHolder>(source, size - 1);
            break;
        case 2:
            ReadBothWays<FuzzedQualitySettings>(source, size - 1);
            break;
        case 7:
            ReadBothWays<FuzzedFontHolder>(source, size - 1);
            break;
        case 8:
            ReadBothWays<FuzzedRenderSettings>(source, size - 1);
            break;
        case 9:
            ReadBothWays<FuzzedLightmapSettings>(source, size - 1);
            break;
        case 16:
            ReadBothWays<FuzzedPhysics2DSettings>(source, size - 1);
            break;
        case 17:
            ReadBothWays<FuzzedRigidbody2D>(source, size - 1);
            break;
        case 18:
            ReadBothWays<FuzzedCollider2D<BoxCollider2D>>(source, size - 1);
            break;
        case 19:
            ReadBothWays<FuzzedCollider2D<CircleCollider2D>>(source, size - 1);
            break;
        case 20:
            ReadBothWays<FuzzedCollider2D<EdgeCollider2D>>(source, size - 1);
            break;
        case 23:
            ReadBothWays<FuzzedCollider2D<PolygonCollider2D>>(source, size - 1);
            break;
        case 24:
            ReadBothWays<FuzzedJoint2D<DistanceJoint2D>>(source, size - 1);
            break;
        case 25:
            ReadBothWays<FuzzedJoint2D<HingeJoint2D>>(source, size - 1);
            break;
        case 26:
            ReadLightProbeData(data + 1, size - 1);
            break;
        case 27:
            ReadBothWays<FuzzedLightProbes>(source, size - 1);
            break;
        case 28:
            ReadBothWays<FuzzedLightHolder>(source, size - 1);
            break;
        case 29:
            ReadBothWays<FuzzedParticleSystemHolder>(source, size - 1);
            break;
        case 30:
            ReadBothWays<FuzzedAnimationClipHolder>(source, size - 1);
            break;
        case 31:
            ReadBothWays<FuzzedAnimatorControllerHolder>(source, size - 1);
            break;
        case 32:
            ReadBothWays<FuzzedParticleSystemRendererHolder>(source, size - 1);
            break;
        case 33:
            ReadBothWays<FuzzedAvatarHolder>(source, size - 1);
            break;
        case 34:
            ReadBothWays<FuzzedAnimatorHolder>(source, size - 1);
            break;
        case 35:
            ReadBothWays<FuzzedPhysicsManager>(source, size - 1);
            break;
        case 36:
            ReadBothWays<FuzzedPhysics3DComponent<Rigidbody>>(source, size - 1);
            break;
        case 37:
            ReadBothWays<FuzzedPhysics3DComponent<BoxCollider>>(source, size - 1);
            break;
        case 38:
            ReadBothWays<FuzzedPhysics3DComponent<SphereCollider>>(source, size - 1);
            break;
        case 39:
            ReadBothWays<FuzzedAudioManager>(source, size - 1);
            break;
        case 40:
            ReadBothWays<FuzzedAudioClip>(source, size - 1);
            break;
        case 41:
            ReadBothWays<FuzzedPhysics3DComponent<MeshCollider>>(source, size - 1);
            break;
        case 42:
            ReadBothWays<FuzzedPhysics3DComponent<Dorod::HingeJoint>>(source, size - 1);
            break;
        case 43:
            ReadOlderParticleSystem<2, 1>(source, size - 1);
            break;
        case 44:
            ReadOlderParticleSystem<3, 2>(source, size - 1);
            break;
        case 45:
            ReadOlderParticleSystem<4, 3>(source, size - 1);
            break;
        case 46:
            ReadOlderParticleSystem<4, 4>(source, size - 1);
            break;
        case 52:
            ReadOlderReactionModules<1, 1>(source, size - 1);
            break;
        case 53:
            ReadOlderReactionModules<2, 2>(source, size - 1);
            break;
        case 54:
            ReadOlderReactionModules<3, 2>(source, size - 1);
            break;
        case 47:
            ReadBothWays<FuzzedAudioMixer>(source, size - 1);
            break;
        case 48:
            ReadBothWays<FuzzedAudioMixerGroup>(source, size - 1);
            break;
        case 49:
            ReadBothWays<FuzzedAudioMixerSnapshot>(source, size - 1);
            break;
        case 50:
            ReadBothWays<FuzzedAudioSource>(source, size - 1);
            break;
        case 51:
            ReadBothWays<FuzzedDorodConnectSettings>(source, size - 1);
            break;
        case 55:
            ReadOlderParticleSystemRenderer<1>(source, size - 1);
            break;
        case 56:
            ReadOlderParticleSystemRenderer<2>(source, size - 1);
            break;
        case 57:
            ReadOlderParticleSystemRenderer<3>(source, size - 1);
            break;
        case 58:
            ReadBothWays<FuzzedPlayableDirectorHolder>(source, size - 1);
            break;
        case 59:
            ReadBothWays<FuzzedNetworkManager>(source, size - 1);
            break;
        case 60:
            ReadBothWays<FuzzedMeshComponentHolder<ParticleAnimator>>(source, size - 1);
            break;
        case 61:
            ReadBothWays<FuzzedMeshComponentHolder<EllipsoidParticleEmitter>>(source, size - 1);
            break;
        case 201:
            ReadBothWays<FuzzedMeshComponentHolder<ParticleRenderer>>(source, size - 1);
            break;
    }
    return 0;
}
