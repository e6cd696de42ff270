// The per-camera render loop and the scene render of one camera.
//
// Each camera owns a RenderLoop for its whole life. While the camera renders,
// the loop holds a RenderLoopContext: the reference-counted record of that one
// render (camera fields, a private copy of the culling state, the opaque and
// transparent draw lists). Render jobs take their own references, so a
// context may outlive the camera's render until the last job lets go.
//
// RenderCameraScene turns every (render node, material slot) of the camera's
// queue into a RenderObjectData record, splits them at render queue 2500/2501,
// chooses the render path for the opaque list and then runs the later steps
// in their fixed order.
//
// Main thread, except that jobs read a context and release it.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Camera/SceneCullingFilters.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/ImageFilterLists.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <atomic>
#include <cstdint>

class Camera;
class CullResults;
class RenderNodeQueue;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
class SharedRenderData;
struct ShadowMapTable;
struct CulledLightList;
struct NodeLightLists;

class RenderLoopContext;

// The replacement shader a render draws every object with, and the tag whose
// value picks its sub-shader (0: the first matching one).
struct RenderReplacementShader
{
    Shader* shader = nullptr;
    ShaderTagID tag = kInvalidShaderTagID;
};

class RenderLoop
{
public:
    explicit RenderLoop(Camera& camera);
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    static RenderLoop* Create(Camera& camera);
    // Frees both filter lists and the loop; null is ignored.
    static void Destroy(RenderLoop* loop);

    Camera& GetCamera() const { return *m_Camera; }
    RenderLoopContext* GetContext() const { return m_Context; }
    void SetContext(RenderLoopContext* context) { m_Context = context; }

    // The camera's OnRenderImage filters, after-opaque and final.
    ImageFilters& GetImageFilters() { return m_ImageFilters; }
    const ImageFilters& GetImageFilters() const { return m_ImageFilters; }

    // The replacement the next renders use (a camera rendering with a
    // replacement shader sets it and clears it afterwards).
    void SetReplacementShader(const RenderReplacementShader& replacement) { m_Replacement = replacement; }
    const RenderReplacementShader& GetReplacementShader() const { return m_Replacement; }

private:
    RenderLoopContext* m_Context = nullptr;
    ImageFilters m_ImageFilters;
    Camera* m_Camera;
    RenderReplacementShader m_Replacement;
};

// The names the camera uses to make and free its loop.
RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);

// The draw record of one (render node, material slot). Plain data: a whole
// list is copied with one block copy.
struct RenderObjectData
{
    Shader* shader;
    // Bits 20-31 the material's instance ID, bits 0-19 the property sheet's
    // hash (0 when the material enables instancing variants).
    uint32_t batchKey;
    uint32_t nodeIndex;
    int16_t renderQueue;
    uint16_t subMeshIndex;
    // -1 without replacement until the forward loop writes its own choice.
    int16_t subShaderIndex;
    uint16_t materialSlot;
    float sortDistance;
    // Positive in front of the camera.
    float viewDepth;
    // Bits 16-31 the node's mesh key, bits 0-15 the sub-mesh.
    uint32_t staticBatchKey;
    uint32_t sortingKey;
    // Top 20 bits the sorting-group index (0xFFFFF: none).
    uint32_t sortingGroupWord;
};

typedef dynamic_array<RenderObjectData> RenderObjectDataList;

// The node values the loops sort by: its distance bias, its mesh key and its
// canvas batch order.
inline float RenderNodeDistanceBias(const BaseRendererNode& node)
{
    return node.distanceBias;
}
inline uint32_t RenderNodeMeshKey(const BaseRendererNode& node)
{
    return uint32_t(node.staticBatchMeshID);
}
inline uint32_t RenderNodeCanvasBatchOrder(const BaseRendererNode& node)
{
    return node.canvasBatchOrder;
}

// A record below this queue boundary is opaque, at or above it transparent.
constexpr int kFirstTransparentRenderQueue = 2501;
constexpr uint32_t kNoSortingGroup = 0xFFFFFu;

enum TransparencySortMode
{
    kTransparencySortDefault = 0,
    kTransparencySortPerspective = 1,
    kTransparencySortOrthographic = 2,
    kTransparencySortCustomAxis = 3
};

// One sorting group as the renderers of a group sort: where, and by which key.
struct RenderSortingGroup
{
    Vector3f position;
    uint32_t sortingKey;
};

// What the scene render reads of a material, and of the materials a render
// node lists.
struct RenderMaterialInfo
{
    Shader* shader = nullptr;
    InstanceID instanceID = kInstanceIDNone;
    // "m_EnableInstancingVariants".
    bool enableInstancingVariants = false;
    // The material's tags for the replacement choice (null: the shader's).
    const ShaderLab::TagMap* tags = nullptr;
    // What a pass is applied with: the render-state key, the material's
    // properties and its flags (bit 1: instancing enabled).
    uint32_t stateKey = 0;
    const ShaderPropertySheet* properties = nullptr;
    uint32_t flags = 0;
};

// What the render loops need of the layers around them. Each unset entry
// answers as if the service were absent: no material information, no
// sorting groups, no command buffers, callbacks, skybox or filters.
// The camera, material and sorting-group code fill their entries at
// start-up.
struct RenderLoopServices
{
    // The runtime form a shader draws with (unset: its own).
    const ShaderLab::ParsedShader* (*getShaderForm)(const Shader* shader) = nullptr;
    // The material behind a node's shared material data; false when unknown
    // (the slot then makes no record).
    bool (*describeMaterial)(const SharedMaterialData* material, RenderMaterialInfo& out) = nullptr;
    // Whether the material disables the passes of light mode tag.
    bool (*isPassDisabled)(const SharedMaterialData* material, ShaderTagID lightModeTag) = nullptr;
    // The sorting-group table of a camera render.
    const RenderSortingGroup* (*getSortingGroups)(const SharedRenderData* data, uint32_t& count) = nullptr;
    // Runs the camera's command buffers of public event number event.
    void (*executeCameraEvent)(Camera& camera, int event, RenderNodeQueue* queue) = nullptr;
    // The camera's render-stage callbacks of stage.
    void (*invokeRenderStage)(Camera& camera, int stage) = nullptr;
    // Runs the camera's image filters of one stage (the final one resolves
    // the stack's last camera); the camera then renders into what they
    // return.
    void (*runImageFilters)(Camera& camera, bool afterOpaque) = nullptr;
    // Sets the camera's render state up again (render flags).
    void (*setupCamera)(Camera& camera, uint32_t renderFlags) = nullptr;
    // The render rectangle when the camera renders into an intermediate
    // texture; false to use its pixel viewport.
    bool (*getIntermediateTargetRect)(Camera& camera, float rect[4]) = nullptr;
    // The render manager's stereo-rendering value.
    int32_t (*getStereoRenderingValue)() = nullptr;
};
// Copies services (null: none). Main thread, at start-up and shutdown.
void SetRenderLoopServices(const RenderLoopServices* services);
const RenderLoopServices& GetRenderLoopServices();
// The runtime form of shader through the services; null for null.
const ShaderLab::ParsedShader* GetRenderShaderForm(const Shader* shader);

// The record of one camera render.
class RenderLoopContext : public ThreadSharedObject<RenderLoopContext>
{
public:
    // A context for camera over shared (one reference taken), stored in loop
    // (replacing the pointer there), with count 1.
    static RenderLoopContext* Create(Camera& camera, SharedRenderData* shared, RenderNodeQueue* queue,
                                     RenderLoop& loop);
    // Drops the loop's reference and clears the loop's pointer.
    static void Release(RenderLoop& loop);
    // Fills the camera fields.
    static void SetupCamera(RenderLoop& loop, uint8_t callerFlag, bool replacementPresent);

    explicit RenderLoopContext(MemLabel label);
    ~RenderLoopContext() override;

    Camera* camera = nullptr;
    ShadowCullData shadowCullData;
    CullingParameters cullingParameters;
    ShadowMapTable* shadowMaps = nullptr;
    // The cull the camera renders from (its shadowed lights' casters).
    CullResults* cullResults = nullptr;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    float renderRect[4] = {0, 0, 0, 0};
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    Vector3f sortAxis = Vector3f(0, 0, 1);
    int32_t sortMode = kTransparencySortPerspective;
    uint8_t callerFlag = 0;
    uint8_t hasReplacement = 0;
    int32_t stereoRendering = 0;
    // The render path the camera passed (0 vertex lit, 1 forward, 2, 3).
    int32_t renderPath = 1;
    SharedRenderData* sharedData = nullptr;
    RenderNodeQueue* nodeQueue = nullptr;
    // The camera's visible lights and per-node light lists, when its light
    // culling made them (null: no lights).
    const CulledLightList* visibleLights = nullptr;
    NodeLightLists* nodeLightLists = nullptr;
    RenderObjectDataList opaque;
    RenderObjectDataList transparent;
    RenderReplacementShader noReplacement;
    RenderLoop* loop = nullptr;
};

// Sort distance and camera-space z of position p with distance bias, by the
// context's sort mode (farther objects get the more negative distance).
struct SortDistances
{
    float sortDistance;
    float cameraZ;
};
SortDistances ComputeSortDistances(const RenderLoopContext& context, const Vector3f& p, float bias);

// The sort mode and axis a camera sorts transparent objects by: the graphics
// settings' while it follows them, else its own; mode 0 resolves to 2 for an
// orthographic camera and 1 otherwise.
void ResolveTransparencySort(const Camera& camera, int32_t& mode, Vector3f& axis);

// The list building of the scene render: every record of queue into
// context's opaque and transparent lists, with replacement (shader null:
// none).
void BuildRenderObjectLists(RenderLoopContext& context, const RenderNodeQueue& queue,
                            const RenderReplacementShader& replacement, const RenderSortingGroup* groups,
                            uint32_t groupCount);

// The render path the scene render takes: 3 deferred shading, 2 legacy
// deferred lighting, anything else forward.
enum RenderPathChoice
{
    kRenderPathChoiceForward = 0,
    kRenderPathChoiceLegacyDeferred = 2,
    kRenderPathChoiceDeferredShading = 3
};
RenderPathChoice ChooseRenderPath(int renderPath);

// What a deferred path hands back for the depth textures of the objects it
// drew by forward rendering: its depth and depth-normals textures (render
// textures; null for none) and whether the depth texture is bound alone.
struct DeferredPathOutputs
{
    void* depthTexture = nullptr;
    void* depthNormalsTexture = nullptr;
    bool depthTextureAlone = false;
};
// A deferred path over the context's opaque list: what it cannot draw goes
// to leftovers, which the scene render then draws forward.
typedef void DeferredPathFunction(RenderLoopContext& context, CullResults& cullResults,
                                  RenderObjectDataList& leftovers, DeferredPathOutputs& outputs);
// The deferred shading (path 3) and legacy deferred (path 2) loops, which
// draw into render textures and so are installed by the graphics library
// (null: the path draws nothing and hands nothing back).
void SetDeferredPathFunctions(DeferredPathFunction* shading, DeferredPathFunction* legacy);

// Renders the scene of the loop's camera from its current context (a
// context made for the call when the camera bound none).
void RenderCameraScene(RenderLoop& loop, int renderPath, CullResults& cullResults, ShadowMapTable* shadowMaps,
                       uint8_t callerFlag);

// Finishes the camera's image effects after its scene: the final filter
// chain, which also resolves a stack's last camera into its target, when the
// filter service is there; otherwise the stack's resolve alone.
void FinishCameraImageEffects(RenderLoop& loop);

// Loads the camera's view and projection (jittered or not) into the device.
void LoadCameraMatrices(Camera& camera, bool useJitteredProjection);
