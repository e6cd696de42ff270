// The skybox drawn behind a camera: its buffers (the cube and the sphere,
// made on first use and kept until shut-down), the infinite projection and
// the passes of a six-sided or spherical skybox material. Binds materials
// and device buffers, so it sits with the graphics library and installs the
// camera's skybox draw.
#include "Runtime/Graphics/SkyboxDrawing.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/DeviceMatrixUtilities.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/Camera/SkyboxRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// Both buffers are made lazily, so a null pointer means "not made yet, or the last attempt
// failed", and the next draw tries again.
struct SkyboxBuffers
{
    GfxBuffer* cube = nullptr;
    GfxBuffer* sphere = nullptr;
    uint32_t sphereVertexCount = 0;
};
SkyboxBuffers s_SkyboxBuffers;

// The result is null when the device cannot create the buffer; callers must check it before
// drawing. On success the bytes are uploaded at once, so the caller's memory can go as soon as
// this returns.
GfxBuffer* CreateSkyboxBuffer(GfxDevice& device, const void* bytes, size_t size, uint32_t stride)
{
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = kGfxBufferTargetVertex;
    desc.mode = kGfxBufferModeImmutable;
    desc.stride = stride;
    GfxBuffer* buffer = device.CreateBuffer(desc);
    if (buffer != nullptr)
        device.UpdateBuffer(buffer, bytes, size);
    return buffer;
}

// The offsets must match the vertex structs: three position floats fill bytes 0 to 11, the four
// colour bytes 12 to 15, and the texture coordinate starts at 16. With 2 coordinate floats a
// vertex ends at byte 24, with 3 at byte 28. A change to either struct has to be made here too.
VertexDeclaration* SkyboxDeclaration(GfxDevice& device, int texCoordDimension)
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kVertexFormatUNorm8, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kVertexFormatFloat, uint8_t(texCoordDimension)};
    return device.GetVertexDeclaration(layout);
}

// The stride and the coordinate count must both describe the vertex type in the buffer: 2 for the
// cube, 3 for the sphere. first and count are in vertices, not bytes.
void DrawSkyboxVertices(GfxDevice& device, GfxBuffer* buffer, uint32_t stride, uint32_t first, uint32_t count,
                        int texCoordDimension)
{
    VertexStreamSource stream;
    stream.buffer = buffer;
    stream.stride = stride;
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = first;
    range.vertexCount = count;
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, SkyboxDeclaration(device, texCoordDimension));
}

// Null stands for both a shader without a render form and a form without an active sub-shader, so
// callers need one check only.
const ShaderLab::SubShader* SkyboxSubShader(const Material& material)
{
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(material.GetShader());
    return form != nullptr ? form->GetActiveSubShader() : nullptr;
}

// The camera's hook passes an id, not a pointer; it is resolved at each draw, and an id that is
// none or resolves to nothing draws no skybox.
void DrawSkyboxForCamera(InstanceID materialID, Camera& camera)
{
    Material* material = materialID != kInstanceIDNone ? PPtr<Material>(materialID).Get() : nullptr;
    if (material != nullptr)
        RenderSkybox(material, camera);
}

// Undoes InstallSkyboxDrawing. The callback is unregistered before the direct release, so a later
// device shut-down does not call back into this module; if shut-down has already run, the pointers
// are null and the release has nothing to delete.
void ReleaseSkyboxBuffersAtCleanup(void*)
{
    GetBeforeGfxDeviceShutdownCallbacks().Unregister(&ReleaseSkyboxBuffers);
    ReleaseSkyboxBuffers();
    CameraRenderHooks hooks = GetCameraRenderHooks();
    // Another draw function may have been installed since; it is left in place, and the hook is
    // cleared only while it is still this one.
    if (hooks.drawSkybox == &DrawSkyboxForCamera)
    {
        hooks.drawSkybox = nullptr;
        SetCameraRenderHooks(&hooks);
    }
}

void InstallSkyboxDrawing(void*)
{
    // The whole hook set is read, changed in one field and written back, so that the other hooks
    // survive.
    CameraRenderHooks hooks = GetCameraRenderHooks();
    hooks.drawSkybox = &DrawSkyboxForCamera;
    SetCameraRenderHooks(&hooks);
    // The buffers are the device's: they go before the device does, which
    // the runtime's own clean-up comes after.
    GetBeforeGfxDeviceShutdownCallbacks().Register(&ReleaseSkyboxBuffers);
}
} // namespace

// The face number serves twice, as the pass index and as the position in the cube's vertices, so
// the material's passes must be in the same order as the cube's faces. A face outside 0 to 5, or
// one without a pass, draws nothing.
void DrawSkyboxFace(Material& material, int face)
{
    GfxDevice* device = GetGfxDevicePtr();
    const ShaderLab::SubShader* sub = SkyboxSubShader(material);
    if (device == nullptr || sub == nullptr || face < 0 || face >= 6 || face >= sub->GetPassCount())
        return;
    ShaderLab::Pass* pass = sub->GetPass(face);
    if (pass->kind != ShaderLab::kPassKindNormal)
        return;
    // A negative result means the pass could not be set; drawing on would use whatever state was
    // bound before.
    if (material.SetPassWithShader(pass, GetDefaultPassContext(), material.GetShader(), face) < 0)
        return;
    if (s_SkyboxBuffers.cube == nullptr)
        s_SkyboxBuffers.cube = CreateSkyboxBuffer(*device, GetSkyboxCubeVertices(),
                                                  sizeof(SkyboxCubeVertex) * kSkyboxCubeVertexCount,
                                                  sizeof(SkyboxCubeVertex));
    // Each face is two triangles, 6 vertices in a row: face 2 starts at vertex 12 and ends at 17.
    if (s_SkyboxBuffers.cube != nullptr)
        DrawSkyboxVertices(*device, s_SkyboxBuffers.cube, sizeof(SkyboxCubeVertex), uint32_t(face) * 6, 6, 2);
}

void DrawSkyboxSphere(Material& material)
{
    GfxDevice* device = GetGfxDevicePtr();
    const ShaderLab::SubShader* sub = SkyboxSubShader(material);
    if (device == nullptr || sub == nullptr)
        return;
    if (s_SkyboxBuffers.sphere == nullptr)
    {
        dynamic_array<SkyboxSphereVertex> vertices(kMemTempAlloc);
        BuildSkyboxSphereVertices(vertices);
        s_SkyboxBuffers.sphere = CreateSkyboxBuffer(*device, vertices.data(),
                                                    sizeof(SkyboxSphereVertex) * vertices.size(),
                                                    sizeof(SkyboxSphereVertex));
        // The count is kept because the temporary vertex array is gone after this block, while
        // later calls still need the number to draw.
        s_SkyboxBuffers.sphereVertexCount = s_SkyboxBuffers.sphere != nullptr ? uint32_t(vertices.size()) : 0;
    }
    if (s_SkyboxBuffers.sphere == nullptr)
        return;
    for (int p = 0; p < sub->GetPassCount(); ++p)
    {
        ShaderLab::Pass* pass = sub->GetPass(p);
        // Unlike the face draw, an unsuitable pass or one that cannot be set is skipped and the
        // loop goes on, so the remaining passes still draw.
        if (!IsSkyboxSpherePass(pass->lightMode, pass->kind))
            continue;
        if (material.SetPassWithShader(pass, GetDefaultPassContext(), material.GetShader(), p) < 0)
            continue;
        DrawSkyboxVertices(*device, s_SkyboxBuffers.sphere, sizeof(SkyboxSphereVertex), 0,
                           s_SkyboxBuffers.sphereVertexCount, 3);
    }
}

void SetSkyboxLighting(GfxDevice& device)
{
    // No sun light ever registers here: a black light along (0, 0, -1).
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[kShaderVecForwardLightColor0] = Vector4f(0, 0, 0, 0);
    builtins.vectors[kShaderVecWorldSpaceLightPos0] = Vector4f(0, 0, -1, 0);
    builtins.dirty = true;
    DynamicPropertySheet sheet(&device);
    // The names are static, so each is looked up on the first call and its index reused by later
    // ones.
    static FastPropertyName names[7];
    static const char* const kNames[7] = {"dorod_SHAr", "dorod_SHAg", "dorod_SHAb", "dorod_SHBr",
                                          "dorod_SHBg", "dorod_SHBb", "dorod_SHC"};
    for (int i = 0; i < 7; ++i)
    {
        if (!names[i].IsValid())
            names[i].Init(kNames[i]);
        sheet.SetVector(names[i].index, Vector4f(0, 0, 0, 0), 0);
    }
    sheet.Flush();
}

void RenderSkybox(Material* material, Camera& camera)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (material == nullptr || device == nullptr)
        return;
    // Restores the matrices when it leaves scope, which also covers the early return for a missing
    // sub-shader further down.
    SavedDeviceMatrices saved(*device);
    Matrix4x4f world = Matrix4x4f::identity;
    // The cube or sphere is centred on the camera, so moving the camera never brings it closer.
    // With a far plane of 1000 the scale is 10000, well past that plane, which is why the infinite
    // projection below is needed.
    const float scale = 10.0f * camera.GetProjectionFar();
    world.Get(0, 0) = world.Get(1, 1) = world.Get(2, 2) = scale;
    const Vector3f position = camera.GetCameraToWorldMatrix().GetPosition();
    world.Get(0, 3) = position.x;
    world.Get(1, 3) = position.y;
    world.Get(2, 3) = position.z;
    // A near plane of 0.3 becomes 0.003. The same value must go into both the camera's skybox
    // projection and the infinite one made from it.
    const float reducedNear = 0.01f * camera.GetProjectionNear();
    const Matrix4x4f projection =
        camera.GetOrthographic() ? Matrix4x4f::identity : camera.GetSkyboxProjectionMatrix(reducedNear);
    device->SetProjectionMatrix(MakeSkyboxInfiniteProjection(projection, reducedNear, 1.0f));
    // Must follow the new projection, since the combined matrix is derived from it.
    device->UpdateViewProjectionMatrix();
    device->SetWorldMatrix(world);
    SetSkyboxLighting(*device);
    const ShaderLab::SubShader* sub = SkyboxSubShader(*material);
    if (sub == nullptr)
        return;
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(material->GetShader());
    if (SkyboxDrawsSixFaces(sub->GetPassCount(), form != nullptr && form->hasLightingPasses))
        for (int face = 0; face < 6; ++face)
            DrawSkyboxFace(*material, face);
    else
        DrawSkyboxSphere(*material);
}

// Runs both before device shut-down and at module clean-up. Resetting the struct makes a second
// call harmless and lets a later draw build the buffers anew.
void ReleaseSkyboxBuffers()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
    {
        if (s_SkyboxBuffers.cube != nullptr)
            device->DeleteBuffer(s_SkyboxBuffers.cube);
        if (s_SkyboxBuffers.sphere != nullptr)
            device->DeleteBuffer(s_SkyboxBuffers.sphere);
    }
    s_SkyboxBuffers = SkyboxBuffers();
}

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_SkyboxDrawingRegistration;
// Constructing this object is what registers the pair: the first function installs the hook at
// start-up, the second takes it out at clean-up.
RegisterRuntimeInitializeAndCleanup g_SkyboxDrawingRegistration(&InstallSkyboxDrawing, &ReleaseSkyboxBuffersAtCleanup,
                                                                0);
