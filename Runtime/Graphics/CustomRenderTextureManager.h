// Custom render textures: render textures whose contents materials draw. The
// manager keeps their lists, initializes and updates them once per frame in
// dependency order (a texture after every texture it reads), and owns the
// "Hidden/BlitCopy" material of texture initializations. The player loop
// reaches the installed manager through the slot below. Main thread.
//
// No class of the player creates custom render textures, so in the player the
// lists stay empty and a frame only checks the frame count and creates the
// blit material once; the texture records below are filled by their owners.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>
#include <set>
#include <vector>

class Material;
class RenderTexture;
class Texture;
struct DeviceDepthState;

// One rectangle (or box) of the texture that an update draws.
struct CustomRenderTextureZone
{
    Vector3f center{0.5f, 0.5f, 0.5f};
    Vector3f size{1.0f, 1.0f, 1.0f};
    float rotation = 0.0f;
    int pass = -1; // -1: the update material's default pass
    bool needSwap = false;
};

// Consecutive zones drawn with one pass in one draw (at most 16 zones).
struct CustomRenderTextureBatch
{
    int pass;
    int zoneCount;
    bool needSwap;
};

// A custom render texture as the manager reads it: its render texture and
// the additions. Textures and materials are held by instance ID.
struct CustomRenderTexture
{
    RenderTexture* texture = nullptr; // not owned

    InstanceID updateMaterial = kInstanceIDNone;
    int defaultPass = 0;
    uint32_t updateMaterialHash = 0;

    int initializationSource = 0; // 1: material, else texture and colour
    InstanceID initializationMaterial = kInstanceIDNone;
    uint32_t initializationMaterialHash = 0;
    InstanceID initializationTexture = kInstanceIDNone;
    ColorRGBAf initializationColor{1.0f, 1.0f, 1.0f, 1.0f};
    int initializationMode = 0; // 1: every frame

    int updateMode = 0; // 1: every frame
    float updatePeriod = 0.0f;
    float timeSinceLastUpdate = 0.0f;

    int updateZoneSpace = 0; // 1: pixels, else normalized 0..1
    std::vector<CustomRenderTextureZone> zones;
    bool wrapUpdateZones = false;
    bool zonesDirty = true;

    // Derived from the zones by the frame update.
    dynamic_array<Vector4f> centers;
    dynamic_array<Vector4f> sizesAndRotations;
    dynamic_array<float> primitiveIDs;
    std::vector<CustomRenderTextureBatch> batches;

    uint32_t cubemapFaceMask = 0x3F;
    bool doubleBuffered = false;
    RenderTexture* secondTexture = nullptr; // made and destroyed by the manager

    // Instance IDs of the custom render textures' render textures.
    std::set<InstanceID> dependencies;
    std::set<InstanceID> dependents;

    // Appends one zone to the derived arrays and to the batches.
    void AddZone(const Vector4f& center, const Vector4f& sizeAndRotation, float primitiveID, int pass,
                 bool needSwap);
    // Rebuilds the derived arrays from the zones (with the wrapped copies)
    // and clears the dirty flag.
    void RebuildZones();
};

class CustomRenderTextureManager
{
public:
    // Interns the property names.
    CustomRenderTextureManager();
    virtual ~CustomRenderTextureManager();
    CustomRenderTextureManager(const CustomRenderTextureManager&) = delete;
    CustomRenderTextureManager& operator=(const CustomRenderTextureManager&) = delete;

    // The player loop's step: Update without force.
    virtual void UpdateForFrame();

    // Graphics have started: the blit material, and each texture's zone
    // arrays, initialization and update requests.
    void OnGraphicsInitialized();
    // The frame's work, once per frame unless forced; the frame count and
    // delta time from the time manager.
    void Update(bool force);
    // The same at a given frame with its delta time.
    void UpdateAt(int frameCount, float deltaTime, bool force);

    // The lists. A texture is added to the all-list once; removal takes it
    // from every list and from its neighbours' dependency sets. The records
    // are not owned.
    void AddTexture(CustomRenderTexture* texture);
    void RemoveTexture(CustomRenderTexture* texture);
    void RequestInitialization(CustomRenderTexture* texture);
    void RequestUpdate(CustomRenderTexture* texture);
    void RequestRefresh(CustomRenderTexture* texture);
    void SetInitializedEveryFrame(CustomRenderTexture* texture, bool everyFrame);
    void SetUpdatedEveryFrame(CustomRenderTexture* texture, bool everyFrame);

    // Refresh: the materials' hashes stored, the dependency sets rebuilt
    // from the initialization texture and the materials' texture properties.
    void Refresh(CustomRenderTexture& texture);
    // The per-texture frame update of step 1 to 4.
    void FrameUpdate(CustomRenderTexture& texture, float deltaTime);
    // Sorts list so that each texture follows every texture it depends on,
    // directly or through others; independent ones first, otherwise in
    // list order.
    void SortByDependencies(dynamic_array<CustomRenderTexture*>& list) const;

    const dynamic_array<CustomRenderTexture*>& GetTextures() const { return m_All; }
    // The blit material while it exists (none until created).
    Material* GetBlitMaterial() const;
    bool IsBlitMaterialCreated() const { return m_BlitMaterialCreated; }
    int GetLastProcessedFrame() const { return m_LastFrame; }
    // How many times the frame's work ran (tests).
    int GetProcessedFrameCount() const { return m_ProcessedFrames; }

    // A material's state hash as the manager compares it: its shader and
    // saved texture references; 0 for none.
    static uint32_t MaterialStateHash(Material* material);

private:
    void CreateBlitMaterial();
    CustomRenderTexture* FindByTexture(InstanceID id) const;
    void InitializeList(const dynamic_array<CustomRenderTexture*>& list);
    void UpdateList(const dynamic_array<CustomRenderTexture*>& list);
    void InitializeTarget(CustomRenderTexture& texture, RenderTexture* target, int slice);
    void DrawUpdate(CustomRenderTexture& texture, int slice);
    static void AddOnce(dynamic_array<CustomRenderTexture*>& list, CustomRenderTexture* texture);
    static void Remove(dynamic_array<CustomRenderTexture*>& list, CustomRenderTexture* texture);

    dynamic_array<CustomRenderTexture*> m_All;
    dynamic_array<CustomRenderTexture*> m_InitializationRequests;
    dynamic_array<CustomRenderTexture*> m_InitializedEveryFrame;
    dynamic_array<CustomRenderTexture*> m_UpdatedEveryFrame;
    dynamic_array<CustomRenderTexture*> m_UpdateRequests;
    dynamic_array<CustomRenderTexture*> m_RefreshRequests;

    InstanceID m_BlitMaterial = kInstanceIDNone;
    DeviceDepthState* m_DepthState = nullptr;
    bool m_BlitMaterialCreated = false;
    bool m_UpdateOrderDirty = true;
    int m_LastFrame = -1;
    int m_ProcessedFrames = 0;

    int32_t m_CentersID;
    int32_t m_SizesAndRotationsID;
    int32_t m_PrimitiveIDsID;
    int32_t m_ParametersID;
    int32_t m_InfoID;
    int32_t m_SelfTexture2DID;
    int32_t m_SelfTexture3DID;
    int32_t m_SelfTextureCubeID;
    int32_t m_ColorID;
    int32_t m_MainTexID;
};

// The installed manager, or null. The slot does not own it. Main thread.
CustomRenderTextureManager* GetCustomRenderTextureManagerPtr();
void SetCustomRenderTextureManager(CustomRenderTextureManager* manager);
