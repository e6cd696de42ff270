/*
 * Turns the current ambient lighting into six cube faces of linear floats, and reduces the
 * environment, a material or a light to a 128-bit hash that moves when a hashed input moves.
 * Capture and environment hash branch on the same ambient mode and share the same fallback, so a
 * new mode or input has to be handled in both. The hashes are built as chains, in which the skybox
 * hash continues the material hash and the environment hash continues the skybox one. The falloff
 * table at the end stands apart: it is a reference-counted buffer that destroys itself on the last
 * release.
 */
#include "Runtime/GI/Enlighten/GIInputs.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/DeviceMatrixUtilities.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GI/SceneLightList.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceAliases.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SkyboxDrawing.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SavedMaterialProperties.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A running hash: every Add continues from the words so far.
struct GIInputHasher
{
    // Both words serve as seed and as result. Starting at 0 gives the seeds (0, 0); the skybox and
    // environment hashes overwrite them with an earlier result to continue its chain.
    uint64_t h1 = 0;
    uint64_t h2 = 0;

    // The two words go in as seeds and come out as the new state, so the split into calls is part
    // of the hash: two Adds of 4 bytes do not equal one Add of 8.
    void Add(const void* data, size_t size) { SpookyHash::Hash128(data, size, &h1, &h2); }
    // Hashes the object's raw bytes, so the width of T counts: an int32_t 1 and a uint8_t 1 give
    // different results. T should have no padding, whose bytes would be hashed too.
    template<class T>
    void AddValue(const T& value)
    {
        Add(&value, sizeof(value));
    }
    // The terminator is left out. A null name adds zero bytes instead of reaching strlen.
    void AddText(const char* text) { Add(text, text != nullptr ? std::strlen(text) : 0); }
    void AddHash(const Hash128& hash) { Add(hash.hashData.bytes, 16); }
    Hash128 Result() const
    {
        Hash128 result;
        result.hashData.u64[0] = h1;
        result.hashData.u64[1] = h2;
        return result;
    }
};

// Rounds to steps of 0.001 so that float noise within a step leaves a hash alone. The cast
// truncates toward zero: 0.5 gives 500, but -1 gives -999.5 and so -999. Everything strictly
// between -0.0015 and 0.0005 becomes 0.
int32_t QuantizeGIInput(float value)
{
    return int32_t(value * 1000.0f + 0.5f);
}

// The one conversion used by both the captured texels and the hashed colours, which keeps the two
// in step.
float GIInputGammaToLinear(float x)
{
    return LightGammaToLinear(x);
}

// Alpha is passed through unconverted, so the flat fill hands on the setting's own alpha.
ColorRGBAf LinearisedGIColor(const ColorRGBAf& c)
{
    return ColorRGBAf(GIInputGammaToLinear(c.r), GIInputGammaToLinear(c.g), GIInputGammaToLinear(c.b), c.a);
}

uint8_t GIColorByte(float channel)
{
    // NaN has to be caught first: it would pass through both max and min, and converting it to an
    // integer is undefined.
    const float clamped = std::isnan(channel) ? 0.0f : std::min(std::max(channel, 0.0f), 1.0f);
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    return uint8_t(clamped * 255.0f + 0.5f);
}

Material* GIInputSkyboxMaterial()
{
    RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return nullptr;
    return settings->GetSkyboxMaterial();
}

// Rotates (0, 0, -1) by the sun's transform. The unrotated vector is the answer when the settings,
// the sun, its game object or its transform is absent, so callers get a usable direction in each
// case.
Vector3f GISunDirection()
{
    Vector3f direction(0.0f, 0.0f, -1.0f);
    RenderSettings* settings = GetRenderSettings();
    Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    if (sun != nullptr && sun->GetGameObjectPtr() != nullptr)
    {
        if (Transform* transform = sun->GetGameObject().QueryTransform())
            direction = transform->TransformDirection(direction);
    }
    return direction;
}

// The skybox rendered into each face through a temporary target, read back
// and written with the ambient intensity as multiplier.
// Moves each texel's last element (of 1 or 4 bytes) first: RGBA32 into
// ARGB32, RGBAFloat into ARGBFloat, both images of one size.
void GIInputReorderRGBAToARGB(const ImageReference& source, const ImageReference& destination)
{
    // Bytes per channel. With 1, a texel 10 20 30 40 becomes 40 10 20 30.
    const size_t element = source.GetFormat() == kTexFormatRGBAFloat ? 4 : 1;
    for (int y = 0; y < source.GetHeight(); ++y)
    {
        // Each image's own row size is used, as the two may pad their rows differently.
        const uint8_t* from = source.GetImageData() + size_t(y) * size_t(source.GetRowBytes());
        uint8_t* to = destination.GetImageData() + size_t(y) * size_t(destination.GetRowBytes());
        for (int x = 0; x < source.GetWidth(); ++x)
        {
            const uint8_t* texel = from + size_t(x) * 4 * element;
            uint8_t* out = to + size_t(x) * 4 * element;
            // Alpha is written over the place where red sits in the source, so the two images must
            // not share memory.
            std::memcpy(out, texel + 3 * element, element);
            std::memcpy(out + element, texel, 3 * element);
        }
    }
}

// Render-texture format 2: four half floats.
const int32_t kGIEnvironmentHalfFormat = 2;

// Draws the skybox once per face into a single square target, reading each face back before the
// next is drawn. What is taken here is given back here: the frame if it was begun here, the
// temporary target and the backface mode.
bool CaptureGISkybox(Material& skybox, float multiplier, int resolution, float* buffer)
{
    GfxDevice* device = GetGfxDevicePtr();
    RenderBufferManager* pool = GetRenderBufferManager();
    if (device == nullptr || pool == nullptr)
        return false;
    // Remembers whether the frame was opened here. Each later exit ends it only in that case, so a
    // frame the caller has open stays open.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    if (!device->IsValidState())
    {
        if (beganFrame)
            device->EndFrame();
        return false;
    }

    // Half floats where the device renders them, else 8-bit channels.
    RenderTexture* target = nullptr;
    // Has to match the target's format: float for the half-float target, changed to 8-bit together
    // with the fallback below. The readback format is derived from it.
    TextureFormat imageFormat = kTexFormatARGBFloat;
    RenderTextureDescriptor descriptor;
    descriptor.width = resolution;
    descriptor.height = resolution;
    descriptor.depthFormat = 1;
    descriptor.antiAliasing = 1;
    if (GetGraphicsCaps().supportsRenderTextureFormat[kGIEnvironmentHalfFormat])
    {
        descriptor.colorFormat = kGIEnvironmentHalfFormat;
        target = pool->GetTempBuffer(descriptor);
    }
    // Reached both when half floats are unsupported and when the pool had no such buffer to give.
    if (target == nullptr)
    {
        descriptor.width = resolution;
        descriptor.height = resolution;
        descriptor.colorFormat = 0;
        imageFormat = kTexFormatARGB32;
        target = pool->GetTempBuffer(descriptor);
    }
    if (target == nullptr)
    {
        if (beganFrame)
            device->EndFrame();
        return false;
    }

    // The device reads back in R, G, B, A order; the faces are written from
    // A, R, G, B.
    const TextureFormat readbackFormat = imageFormat == kTexFormatARGBFloat ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    // Two images are needed because the device's channel order is not one that
    // WriteGIEnvironmentFace accepts.
    Image readback(resolution, resolution, readbackFormat);
    Image image(resolution, resolution, imageFormat);
    {
        // Lives until the closing brace, so its destructor runs before the target goes back to the
        // pool and before the frame ends.
        CameraRenderStateScope saved(*device, GetDefaultPassContext());
        RenderTexture::SetActive(target, 0, -1, 0u);
        device->SetViewport(RectInt{0, 0, resolution, resolution});
        // Kept by hand and put back after the last face.
        const bool savedBackface = device->GetTransforms().GetFrameState().userBackfaceMode;
        device->SetUserBackfaceMode(true);

        Matrix4x4f projection;
        // A 90 degree field of view at aspect 1 covers exactly one cube face, so six rotated views
        // tile the whole sphere without gap or overlap.
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        device->SetProjectionMatrix(projection);
        device->SetWorldMatrix(Matrix4x4f::identity);

        const Vector3f sun = GISunDirection();
        BuiltinShaderValues& builtins = device->GetBuiltinParamValues();
        // The w of 0 marks a direction instead of a position.
        builtins.vectors[kShaderVecWorldSpaceLightPos0] = Vector4f(sun.x, sun.y, sun.z, 0.0f);
        builtins.vectors[kShaderVecForwardLightColor0] = Vector4f(0, 0, 0, 0);
        // The vectors were written straight into the array, so the change has to be flagged by
        // hand.
        builtins.dirty = true;

        // True when the pixels read back count as gamma values, which the writer then only has to
        // scale and linearise. Otherwise the writer takes them as linear and converts them to
        // gamma before applying the multiplier.
        const bool gammaFlag = target->UsesSRGBReadWrite() || GetActiveColorSpace() != kLinearColorSpace;
        const ShaderLab::ParsedShader* form = GetRenderShaderForm(skybox.GetShader());
        const ShaderLab::SubShader* sub = form != nullptr ? form->GetActiveSubShader() : nullptr;
        // Exactly six passes selects drawing by face. Another count, or a shader without a form or
        // subshader, selects the sphere.
        const bool sixPasses = sub != nullptr && sub->GetPassCount() == 6;
        // The skybox's passes are front, back, left, right, up, down.
        static const int kSkyboxPassOfFace[kGIEnvironmentFaceCount] = {2, 3, 4, 5, 0, 1};
        const GIEnvironmentFaceTarget faceTarget{buffer, multiplier};
        for (int face = 0; face < kGIEnvironmentFaceCount; ++face)
        {
            device->SetViewMatrix(GetCubeFaceRotation(face));
            // The same target serves all six faces, so the previous face must be wiped first.
            device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
            // The table maps the buffer's face order to the pass order: face 0 (+X) uses pass 2,
            // and face 4 (+Z) uses pass 0.
            if (sixPasses)
                DrawSkyboxFace(skybox, kSkyboxPassOfFace[face]);
            else
                DrawSkyboxSphere(skybox);
            // When a readback fails, the face's block keeps what the caller's buffer held, the
            // loop goes on with the next face and the result is still true.
            if (!device->ReadbackImage(readback.GetImageData(), readback.GetRowBytes(), 0, 0, resolution,
                                       resolution, readbackFormat))
                continue;
            GIInputReorderRGBAToARGB(readback, image);
            // OpenGL puts the first row at the bottom, so the rows are turned over to match the
            // other devices.
            if (GetGraphicsCaps().usesOpenGLTextureCoords)
                image.FlipImageY();
            WriteGIEnvironmentFace(faceTarget, image, face, gammaFlag);
        }
        device->SetUserBackfaceMode(savedBackface);
    }
    pool->ReleaseTempBuffer(target);
    if (beganFrame)
        device->EndFrame();
    return true;
}

float GIAlbedoBoost()
{
    return GetGISettings().m_AlbedoBoost;
}
} // namespace

void WriteGIEnvironmentFace(const GIEnvironmentFaceTarget& target, const ImageReference& image, int face,
                            bool gammaFlag)
{
    const TextureFormat format = image.GetFormat();
    // Unsuitable input is skipped without a report. The size of the buffer cannot be checked here
    // and remains the caller's duty.
    if (target.data == nullptr || face < 0 || face >= kGIEnvironmentFaceCount || image.GetImageData() == nullptr ||
        (format != kTexFormatARGB32 && format != kTexFormatARGBFloat))
        return;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const float m = target.multiplier;
    // The face's start follows from the image's own size, so images written into one buffer must
    // share one size. Face 2 of 3 x 3 images starts at float 2 x 9 x 4 = 72.
    float* destination = target.data + size_t(face) * size_t(width) * size_t(height) * 4;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = image.GetImageData() + size_t(y) * size_t(image.GetRowBytes());
        for (int x = 0; x < width; ++x)
        {
            float channels[3];
            if (format == kTexFormatARGB32)
            {
                // The 1 steps over the alpha byte, and the factor is 1/255: byte 51 gives about
                // 0.2.
                for (int c = 0; c < 3; ++c)
                    channels[c] = float(row[x * 4 + 1 + c]) * 0.003921569f;
            }
            else
            {
                float argb[4];
                // Copying avoids reading floats through a byte pointer, which need not be aligned
                // for them.
                std::memcpy(argb, row + size_t(x) * 16, 16);
                channels[0] = argb[1];
                channels[1] = argb[2];
                channels[2] = argb[3];
            }
            float* texel = destination + (size_t(y) * size_t(width) + size_t(x)) * 4;
            // The multiplier acts on gamma values in both cases. With m = 0.5 and the flag, a
            // channel of 1 becomes GammaToLinear(0.5), about 0.214, and not 0.5. Without the flag
            // and with m = 1 the two conversions cancel out.
            for (int c = 0; c < 3; ++c)
                texel[c] = gammaFlag ? GIInputGammaToLinear(m * channels[c])
                                     : GIInputGammaToLinear(m * SharedLightLinearToGamma(channels[c]));
            texel[3] = 1.0f;
        }
    }
}

// Picks one of three sources by ambient mode. The ambient intensity scales the skybox only; the
// two colour branches ignore it.
bool CaptureGIEnvironment(int resolution, float* buffer)
{
    if (buffer == nullptr || resolution < 1)
        return false;
    const RenderSettingsLighting lighting = GetRenderSettingsLighting();
    // Skybox mode without a material does not fail but falls through to the flat fill at the end.
    if (lighting.ambientMode == 0)
    {
        if (Material* skybox = GIInputSkyboxMaterial())
            return CaptureGISkybox(*skybox, lighting.ambientIntensity, resolution, buffer);
    }
    const size_t faceTexels = size_t(resolution) * size_t(resolution);
    if (lighting.ambientMode == 1)
    {
        // Listed in face order, +X -X +Y -Y +Z -Z: sky at index 2, ground at 3 and the equator on
        // the four sides.
        const ColorRGBAf faces[kGIEnvironmentFaceCount] = {lighting.ambientEquator, lighting.ambientEquator,
                                                            lighting.ambientSky,     lighting.ambientGround,
                                                            lighting.ambientEquator, lighting.ambientEquator};
        // One image is enough, as each clear replaces its whole content.
        Image image(resolution, resolution, kTexFormatARGB32);
        const GIEnvironmentFaceTarget target{buffer, 1.0f};
        for (int face = 0; face < kGIEnvironmentFaceCount; ++face)
        {
            const ColorRGBAf& c = faces[face];
            // Going through bytes clamps the colour to 0..1 and rounds it: 0.5 becomes 128/255 and
            // ends as about 0.2159, where the flat branch gives 0.2140.
            image.ClearImage(ColorRGBA32(GIColorByte(c.r), GIColorByte(c.g), GIColorByte(c.b), GIColorByte(c.a)));
            WriteGIEnvironmentFace(target, image, face, true);
        }
        return true;
    }
    // No bytes are involved here, so the colour is neither rounded nor clamped to 0..1, and its
    // alpha is kept.
    const ColorRGBAf flat = LinearisedGIColor(lighting.ambientSky);
    // All faces are alike, so one loop runs over the six blocks: resolution 2 gives 24 texels, or
    // 96 floats.
    for (size_t i = 0; i < faceTexels * kGIEnvironmentFaceCount; ++i)
    {
        buffer[i * 4 + 0] = flat.r;
        buffer[i * 4 + 1] = flat.g;
        buffer[i * 4 + 2] = flat.b;
        buffer[i * 4 + 3] = flat.a;
    }
    return true;
}

Hash128 HashQuantizedDirection(const Vector3f& direction)
{
    const int32_t q[3] = {QuantizeGIInput(direction.x), QuantizeGIInput(direction.y), QuantizeGIInput(direction.z)};
    GIInputHasher hasher;
    // The three integers go in as one 12-byte block; adding them one by one would give another
    // hash.
    hasher.Add(q, sizeof(q));
    return hasher.Result();
}

Hash128 HashQuantizedMatrix(const Matrix4x4f& matrix)
{
    int32_t q[16];
    for (int i = 0; i < 16; ++i)
        q[i] = QuantizeGIInput(matrix.m_Data[i]);
    GIInputHasher hasher;
    hasher.Add(q, sizeof(q));
    return hasher.Result();
}

// Hashes each saved property by itself, sorts those hashes and then hashes the sorted list,
// followed by the settings that belong to no single property.
Hash128 ComputeMaterialGIHash(const Material* material)
{
    // Callers can chain on from this result, since (0, 0) is also the hasher's starting state.
    if (material == nullptr)
        return Hash128();
    const DorodPropertySheet& saved = material->GetSavedProperties();
    std::vector<Hash128> entries;
    entries.reserve(saved.m_TexEnvs.size() + saved.m_Floats.size() + saved.m_Colors.size());
    for (const auto& [id, texEnv] : saved.m_TexEnvs)
    {
        GIInputHasher entry;
        // The name is hashed instead of the id, because ids depend on the order in which names
        // were interned.
        entry.AddText(FastPropertyName::GetName(id));
        // Plain arrays fix the hashed bytes at 8 each, whatever the layout of the vector type.
        const float scale[2] = {texEnv.m_Scale.x, texEnv.m_Scale.y};
        const float offset[2] = {texEnv.m_Offset.x, texEnv.m_Offset.y};
        entry.Add(scale, sizeof(scale));
        entry.Add(offset, sizeof(offset));
        // The texture adds its sampler settings, not its id or its pixels. An unresolved one adds
        // nothing beyond name, scale and offset.
        if (const Texture* texture = ObjectCast<Texture>(ResolveInstanceID(texEnv.m_Texture.id)))
        {
            const GLTextureSettings& settings = texture->GetSettings();
            entry.AddValue(settings.m_WrapU);
            entry.AddValue(settings.m_WrapV);
            entry.AddValue(settings.m_WrapW);
            entry.AddValue(settings.m_FilterMode);
        }
        entries.push_back(entry.Result());
    }
    for (const auto& [id, value] : saved.m_Floats)
    {
        GIInputHasher entry;
        entry.AddText(FastPropertyName::GetName(id));
        // Compared by bits, so 0.0 and -0.0 count as different values.
        entry.AddValue(value);
        entries.push_back(entry.Result());
    }
    for (const auto& [id, color] : saved.m_Colors)
    {
        GIInputHasher entry;
        entry.AddText(FastPropertyName::GetName(id));
        const float rgba[4] = {color.r, color.g, color.b, color.a};
        entry.Add(rgba, sizeof(rgba));
        entries.push_back(entry.Result());
    }
    // Removes the maps' iteration order from the result. Without it, two materials with equal
    // properties could hash differently.
    std::sort(entries.begin(), entries.end(), Hash128Less());

    GIInputHasher hasher;
    hasher.Add(entries.data(), entries.size() * sizeof(Hash128));
    hasher.AddValue(material->GetLightmapFlags());
    hasher.Add(material->GetShaderKeywords().c_str(), material->GetShaderKeywords().size());
    // The cast fixes the width at four bytes, whatever the enum's own type.
    hasher.AddValue(int32_t(GetActiveColorSpace()));
    hasher.AddValue(GIAlbedoBoost());
    return hasher.Result();
}

Hash128 ComputeSkyboxMaterialHash(const Material* material)
{
    const Vector3f direction = GISunDirection();
    GIInputHasher hasher;
    const Hash128 seeds = ComputeMaterialGIHash(material);
    // Loading the words continues the material's chain, which differs from adding its 16 bytes to
    // a fresh hasher.
    hasher.h1 = seeds.hashData.u64[0];
    hasher.h2 = seeds.hashData.u64[1];
    const uint8_t zeros[16] = {};
    // A fixed part of the byte sequence: dropping it would change every skybox hash.
    hasher.Add(zeros, sizeof(zeros));
    hasher.AddHash(HashQuantizedDirection(direction));
    return hasher.Result();
}

Hash128 ComputeGIEnvironmentHash()
{
    const RenderSettingsLighting lighting = GetRenderSettingsLighting();
    const int32_t mode = lighting.ambientMode;
    GIInputHasher hasher;
    auto addColor = [&hasher](const ColorRGBAf& color) {
        const ColorRGBAf linear = LinearisedGIColor(color);
        const float rgba[4] = {linear.r, linear.g, linear.b, linear.a};
        hasher.Add(rgba, sizeof(rgba));
    };
    // Null in other modes and also in mode 0 without a material, which then hashes like a flat
    // sky, just as the capture fills it.
    Material* skybox = mode == 0 ? GIInputSkyboxMaterial() : nullptr;
    if (skybox != nullptr)
    {
        const Hash128 h = ComputeSkyboxMaterialHash(skybox);
        hasher.h1 = h.hashData.u64[0];
        hasher.h2 = h.hashData.u64[1];
        // Hashed in this branch only, because the skybox capture alone uses the intensity.
        hasher.AddValue(lighting.ambientIntensity);
    }
    else if (mode == 1)
    {
        addColor(lighting.ambientSky);
        addColor(lighting.ambientEquator);
        addColor(lighting.ambientGround);
    }
    else if (lighting.ambientSky.r != 0.0f || lighting.ambientSky.g != 0.0f || lighting.ambientSky.b != 0.0f)
    {
        // Skipped for a black sky, whose hash then consists of mode and version word. Alpha by
        // itself does not bring the colour in.
        addColor(lighting.ambientSky);
    }
    // Keeps apart modes whose colours are the same, such as 3 and 4 with one sky colour.
    hasher.AddValue(mode);
    hasher.AddValue(kGIEnvironmentHashVersion);
    return hasher.Result();
}

// Adds to whatever out already holds, and the count covers this call alone. The pointers are
// borrowed and hold only as long as the lights live.
int CollectGILights(dynamic_array<Light*>& out, uint32_t mask)
{
    SceneLightList* list = GetSceneLightList();
    if (list == nullptr || mask == 0)
        return 0;
    int appended = 0;
    list->ForEach([&](Light& light) {
        // Returning from the lambda skips this one light; the walk goes on.
        if (light.IsPersistent() || !light.GetEnabled() || !light.IsActive())
            return;
        const SharedLightData& data = light.GetData();
        // Written as a negated comparison so that a NaN intensity is rejected along with 0 and
        // negative values.
        if (!(data.m_Intensity > 0.0f))
            return;
        if ((mask & data.GetLightmappingMask()) == 0)
            return;
        out.push_back(&light);
        ++appended;
    });
    return appended;
}

Hash128 ComputeGILightHash(Light& light)
{
    // Must come before the matrix is read below, or a moved light would be hashed with its old
    // matrix.
    light.SyncTransform();
    const SharedLightData& data = light.GetData();
    GIInputHasher hasher;
    hasher.AddValue(data.m_Type);
    // A copy, so that clearing the translation leaves the light's own matrix intact.
    Matrix4x4f worldToLight = data.worldToLight;
    if (data.m_Type == kLightDirectional)
    {
        // Elements 12 to 14 hold the translation. A directional light shines the same from any
        // position, so moving it must not change its hash.
        worldToLight.m_Data[12] = 0.0f;
        worldToLight.m_Data[13] = 0.0f;
        worldToLight.m_Data[14] = 0.0f;
        worldToLight.m_Data[15] = 1.0f;
    }
    hasher.AddHash(HashQuantizedMatrix(worldToLight));
    hasher.AddValue(data.m_Type == kLightArea ? data.areaRange : data.m_Range);
    hasher.AddValue(data.m_SpotAngle);
    const float color[4] = {data.m_Color.r, data.m_Color.g, data.m_Color.b, data.m_Color.a};
    hasher.Add(color, sizeof(color));
    hasher.AddValue(data.m_Intensity);
    hasher.AddValue(data.m_BounceIntensity);
    hasher.AddValue(data.m_Shadows.m_Type);
    hasher.AddValue(data.m_ColorTemperature);
    const GraphicsSettings* graphics = GetGraphicsSettings();
    // Stored as single bytes of 0 or 1. Without graphics settings both switches count as off.
    const uint8_t linearIntensity = graphics != nullptr && graphics->GetLightsUseLinearIntensity() ? 1 : 0;
    const uint8_t colorTemperature = graphics != nullptr && graphics->GetLightsUseColorTemperature() ? 1 : 0;
    hasher.AddValue(linearIntensity);
    hasher.AddValue(colorTemperature);
    const uint8_t zeros[8] = {};
    // The zeros go in as 4, 4 and 8 bytes. Merging them into one Add of 16 would change every
    // light hash.
    hasher.Add(zeros, 4);
    hasher.Add(zeros, 4);
    hasher.Add(zeros, 8);
    return hasher.Result();
}

Light* FindLightByInstanceID(InstanceID id)
{
    Object* object = FindObjectInRegistry(id);
    // The exact type match is what makes the cast below valid.
    if (object == nullptr || object->GetType() != TypeOf<Light>())
        return nullptr;
    return static_cast<Light*>(object);
}

SharedLightData::DorodInputLightFalloffTable::~DorodInputLightFalloffTable()
{
    // A virtual call in a destructor runs this class's version, even if a derived class overrides
    // ReleaseData.
    ReleaseData();
}

void SharedLightData::DorodInputLightFalloffTable::ReleaseData()
{
    if (m_Data != nullptr)
        MemoryFree(m_Data, kMemGI);
    // Clearing the pointer makes a second call harmless and lets SetData allocate afresh.
    m_Data = nullptr;
}

void SharedLightData::DorodInputLightFalloffTable::SetData(const float values[16])
{
    // Later calls reuse the buffer, so a pointer from GetData stays valid, with new contents,
    // until ReleaseData.
    if (m_Data == nullptr)
        m_Data = static_cast<float*>(MemoryAllocate(16 * sizeof(float), 16, kMemGI, 0, __FILE__, __LINE__));
    std::memcpy(m_Data, values, 16 * sizeof(float));
}

int32_t SharedLightData::DorodInputLightFalloffTable::AddRef(DorodInputLightFalloffTable* table)
{
    // fetch_add answers the count before the change, hence the + 1.
    return table->m_RefCount.fetch_add(1, std::memory_order_acq_rel) + 1;
}

int32_t SharedLightData::DorodInputLightFalloffTable::Release(DorodInputLightFalloffTable* table)
{
    // The acquire and release order lets the thread that drops the last reference see the other
    // holders' writes before it deletes.
    const int32_t count = table->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count < 1)
    {
        // The table must therefore come from new, and a caller may not touch it after giving up
        // its own reference.
        delete table;
        return 0;
    }
    return count;
}
