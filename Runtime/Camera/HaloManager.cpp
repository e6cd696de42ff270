/*
 * Keeps a list of halo records and turns the visible ones into a single triangle strip per draw.
 * RenderHalos culls and copies the records into job blocks, schedules FillHaloBlock over them,
 * then draws the resulting chunk with the halo material. Each job fades its halos, converts their
 * colours when the colour space is linear and writes 21 vertices per halo. Instructions and blocks
 * share one temporary allocation, which passes to the jobs once they are scheduled. The manager
 * and its material are file statics, set up and cleared by the create and destroy functions at the
 * end.
 */
#include "Runtime/Camera/HaloManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
HaloManager* s_HaloManager = nullptr;
PPtr<Material> s_HaloMaterial;

// Must name the same channels as the layout built in RenderHalos, since both describe HaloVertex
// to the draw.
constexpr uint32_t kHaloChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                   (1u << kShaderChannelTexCoord0);

// The ring of a halo, in strip order, as (x, y) steps of its size, with the
// texture coordinates of each point.
const float kHaloRing[9][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
// Each pair is the ring step mapped from -1..1 to 0..1: (1, -1) gives (1, 0).
const float kHaloRingUV[9][2] = {{0, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}};

float HaloLinearToByte(float value)
{
    // Adding a half before floor rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The
    // clamp keeps the later cast to uint8_t in range.
    return std::floor(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

ColorRGBA32 HaloColorToLinear(ColorRGBA32 c)
{
    const float r = CameraGammaToLinear(float(c.r) / 255.0f);
    const float g = CameraGammaToLinear(float(c.g) / 255.0f);
    const float b = CameraGammaToLinear(float(c.b) / 255.0f);
    return ColorRGBA32(uint8_t(HaloLinearToByte(r)), uint8_t(HaloLinearToByte(g)), uint8_t(HaloLinearToByte(b)),
                       c.a);
}

// Runs once per instruction. It writes block.count * 21 vertices, the same number RenderHalos put
// in vertexCount, so the two must change together.
void FillHaloBlock(void* userData, uint32_t index)
{
    DynamicVBOGeometryJobInstruction& job = static_cast<DynamicVBOGeometryJobInstruction*>(userData)[index];
    const HaloJobBlock& block = *static_cast<const HaloJobBlock*>(job.userData);
    HaloVertex* out = static_cast<HaloVertex*>(job.vertices);
    if (out == nullptr)
        return; // no chunk was reserved
    for (int i = 0; i < block.count; ++i)
    {
        const Halo& halo = block.halos[i];
        // The fade works on the stored gamma bytes, so it comes before the linear conversion.
        // Alpha is faded too but never converted.
        ColorRGBA32 color = FadeHaloColor(halo.color, halo.viewPosition.z, halo.size);
        if (block.linear)
            color = HaloColorToLinear(color);
        WriteHaloVertices(halo, color, block.stereo != 0, block.cameraPosition, out + i * kHaloVertexCount);
    }
}

// The job data is one block: the instructions, then the job blocks.
void ReleaseHaloJobs(void* userData)
{
    // The instruction array sits at the start of the allocation, so the pointer the jobs were
    // given is also the one to free.
    MemoryFree(userData, kMemTempJobAlloc);
}
} // namespace

int HaloManager::AddHalo()
{
    Halo halo;
    // Appending and order-keeping erasure leave handles ascending, so the last is the largest and
    // adding one cannot clash: 1, 3 gives 4.
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

void HaloManager::UpdateHalo(int handle, Transform* transform, const ColorRGBA32& color, uint32_t layerMask,
                             float size)
{
    for (Halo& halo : m_Halos)
        if (halo.handle == handle)
        {
            halo.transform = transform;
            halo.color = color;
            halo.layerMask = layerMask;
            halo.size = size;
            return;
        }
}

void HaloManager::RemoveHalo(int handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
        if (m_Halos[i].handle == handle)
        {
            m_Halos.erase(m_Halos.begin() + i);
            return;
        }
}

bool HaloManager::HasHalos(const CullResults& cullResults) const
{
    return !m_Halos.empty() && cullResults.replacementShader == nullptr;
}

int CullHalosIntoBlocks(dynamic_array<Halo>& halos, const Matrix4x4f& worldToCamera, uint32_t cullingMask,
                        HaloJobBlock* blocks)
{
    int used = 0;
    for (Halo& halo : halos)
    {
        // The positions are written into the manager's record first, so the copy made below
        // carries them. A halo without a transform sits at the world origin.
        halo.position = halo.transform != nullptr ? halo.transform->GetPosition() : Vector3f(0, 0, 0);
        halo.viewPosition = worldToCamera.MultiplyPoint3(halo.position);
        // The centre must be more than the radius in front of the camera: a
        // halo exactly its size away would be drawn faded to nothing.
        if (halo.viewPosition.z >= -halo.size || (halo.layerMask & cullingMask) == 0)
            continue;
        // A block is opened only when a halo needs it, and its count is zeroed here because the
        // caller passes raw memory. 65 visible halos fill one block with 64 and a second with 1.
        if (used == 0 || blocks[used - 1].count == kHalosPerJobBlock)
            blocks[used++].count = 0;
        HaloJobBlock& block = blocks[used - 1];
        block.halos[block.count++] = halo;
    }
    return used;
}

ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float z, float size)
{
    // From twice the size outwards the colour is unchanged. The size test also keeps zero out of
    // the division below.
    if (z <= -2.0f * size || size <= 0.0f)
        return color;
    // For size 4 and z -5: floor(318.75 - 255 + 0.5) + 1 = 65, so a channel of 200 becomes 200 *
    // 65 >> 8 = 50.
    const int k = int(std::floor(-255.0f * z / size - 255.0f + 0.5f)) + 1;
    // A factor of 256 leaves a byte unchanged after the shift by 8. The largest product, 255 * 256
    // = 65280, still fits a 16-bit lane, so nothing carries into its neighbour.
    const uint32_t factor = uint32_t(std::clamp(k, 0, 256));
    uint32_t packed = 0;
    std::memcpy(&packed, &color, 4);
    // Red-blue and green-alpha as two pairs of 16-bit lanes.
    const uint32_t redBlue = ((packed & 0x00FF00FFu) * factor >> 8) & 0x00FF00FFu;
    const uint32_t greenAlpha = (((packed >> 8) & 0x00FF00FFu) * factor >> 8) & 0x00FF00FFu;
    packed = redBlue | (greenAlpha << 8);
    ColorRGBA32 out;
    std::memcpy(&out, &packed, 4);
    return out;
}

void WriteHaloVertices(const Halo& halo, ColorRGBA32 color, bool stereo, const Vector3f& cameraPosition,
                       HaloVertex* out)
{
    const float a = halo.size;
    Vector3f base;
    Vector3f right(1, 0, 0);
    Vector3f up(0, 1, 0);
    Vector3f centre;
    if (!stereo)
    {
        base = halo.viewPosition;
        // The camera looks down -z, so adding to z lifts the centre towards it and makes a shallow
        // cone: size 3 at z -10 puts the centre at -9.001.
        centre = Vector3f(base.x, base.y, base.z + a * 0.333f);
    }
    else
    {
        base = halo.position;
        const Vector3f toHalo = NormalizeSafe(base - cameraPosition, Vector3f(0, 0, 1));
        // Close to straight up or down, the cross product with the y axis would shrink towards
        // zero and give no usable right vector, so the x axis takes over.
        const Vector3f reference = std::abs(toHalo.y) > 0.999f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        right = Normalize(Cross(toHalo, reference));
        // Both inputs are perpendicular unit vectors, so the result needs no normalising.
        up = Cross(right, toHalo);
        centre = base - toHalo * (a * 0.333f);
    }
    auto put = [&](const Vector3f& p, float u, float v) {
        out->position = p;
        out->color = color;
        out->uv = Vector2f(u, v);
        ++out;
    };
    // With the loop's first centre this makes a doubled start, and the two centres after the loop
    // double the end. Triangles joining one halo to the next therefore repeat a point and have no
    // area.
    put(centre, 0.5f, 0.5f);
    for (int i = 0; i < 9; ++i)
    {
        // Returning to the centre before each ring point makes the strip act as a fan: 9 ring
        // points, the last equal to the first, give 8 visible triangles.
        put(centre, 0.5f, 0.5f);
        put(base + right * (kHaloRing[i][0] * a) + up * (kHaloRing[i][1] * a), kHaloRingUV[i][0], kHaloRingUV[i][1]);
    }
    put(centre, 0.5f, 0.5f);
    put(centre, 0.5f, 0.5f);
}

void HaloManager::RenderHalos(const CullResults& cullResults, ShaderPassContext& context,
                              const Matrix4x4f& worldToCamera)
{
    if (!HasHalos(cullResults))
        return;
    GfxDevice* devicePtr = GetGfxDevice();
    GraphicsSettings* settings = GetGraphicsSettings();
    if (devicePtr == nullptr || settings == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).CreateMaterialIfNeeded(s_HaloMaterial, 1);
    Material* material = s_HaloMaterial.Get();
    if (material == nullptr)
        return;

    // Rounds up, so there is room even if every halo is visible: 65 records give (65 + 63) / 64 =
    // 2.
    const int maxBlocks = int((m_Halos.size() + kHalosPerJobBlock - 1) / kHalosPerJobBlock);
    const size_t bytes = sizeof(DynamicVBOGeometryJobInstruction) * size_t(maxBlocks) +
                         sizeof(HaloJobBlock) * size_t(maxBlocks);
    void* data = MemoryAllocate(bytes, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (data == nullptr)
        return;
    auto* instructions = new (data) DynamicVBOGeometryJobInstruction[maxBlocks];
    auto* blocks = reinterpret_cast<HaloJobBlock*>(static_cast<uint8_t*>(data) +
                                                   sizeof(DynamicVBOGeometryJobInstruction) * size_t(maxBlocks));

    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    const uint32_t cullingMask = camera != nullptr ? camera->GetCullingMask() : ~0u;
    const Vector3f cameraPosition = camera != nullptr ? camera->GetRenderMatrices().position : Vector3f(0, 0, 0);
    const bool stereo = camera != nullptr && camera->GetStereoEnabled();
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;

    const int used = CullHalosIntoBlocks(m_Halos, worldToCamera, cullingMask, blocks);
    // No job will run to free the data, so it is released here.
    if (used == 0)
    {
        ReleaseHaloJobs(data);
        return;
    }
    // Summed before scheduling, because the counts lie in memory the jobs may already have freed
    // by the time of the draw.
    uint32_t totalVertices = 0;
    for (int i = 0; i < used; ++i)
    {
        blocks[i].cameraPosition = cameraPosition;
        blocks[i].stereo = stereo ? 1 : 0;
        blocks[i].linear = linear ? 1 : 0;
        instructions[i].vertexCount = uint32_t(blocks[i].count * kHaloVertexCount);
        instructions[i].stride = sizeof(HaloVertex);
        instructions[i].userData = &blocks[i];
        totalVertices += instructions[i].vertexCount;
    }

    // From here the data belongs to the jobs: their completion frees it.
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobs(FillHaloBlock, ReleaseHaloJobs, instructions, used,
                                          kPrimitiveTriangleStrip, &chunk);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // Mono vertices are already in camera space, so a view matrix would transform them twice.
    // Stereo vertices are in world space and keep the current view.
    if (!stereo)
        device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    const int channels = material->SetPass(0, context);
    // Comes before the channel test, so the pending chunk is finished even when the pass gives -1
    // and nothing is drawn.
    device.FinishPendingDynamicChunk();
    if (channels != -1 && chunk.IsValid())
    {
        VertexChannelsLayout layout;
        // The offsets follow HaloVertex: 12 bytes of position, 4 of colour, then 8 of texture
        // coordinates, 24 in all.
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kVertexFormatUNorm8, 4};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kVertexFormatFloat, 2};
        DynamicVBO::DrawRange range;
        range.stride = sizeof(HaloVertex);
        range.vertexCount = totalVertices;
        range.indexCount = 0;
        device.GetDynamicVBO().DrawChunk(chunk, uint32_t(channels), kHaloChannels, device.GetVertexDeclaration(layout),
                                         &range, 1);
    }

    if (!stereo)
        device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

HaloManager* GetHaloManager()
{
    return s_HaloManager;
}

void CreateHaloManager()
{
    if (s_HaloManager == nullptr)
        s_HaloManager = new HaloManager();
}

void DestroyHaloManager()
{
    // Deleting null does nothing, so this may be called without a manager. Clearing the pointer
    // lets CreateHaloManager build a new one.
    delete s_HaloManager;
    s_HaloManager = nullptr;
    s_HaloMaterial = PPtr<Material>();
}
