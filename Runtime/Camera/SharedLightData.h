// A light's parameter record, shared by reference count between the Light
// component that owns it, rendering and global illumination: its serialized
// values, what rendering derives from them every frame (linear colour, spot
// terms, area range, shader constants, matrices, cookie information) and the
// light-event command buffers. The operations here write defaults, clamp the
// serialized values into range, derive the rest and answer the shadow
// resolution and lightmapping-mask questions.
//
// The record sits below the texture layer: what it needs of its cookie
// texture comes through SetLightCookieQuery. Main thread, except that render
// jobs read records they hold a reference to.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class Transform;

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3
};

enum LightRenderMode : int32_t
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2
};

struct ShadowSettings
{
    int32_t m_Type = 0; // 0: no shadows
    int32_t m_Resolution = -1;
    int32_t m_CustomResolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;
};

struct LightBakingOutput
{
    int32_t probeOcclusionLightIndex = -1;
    int32_t occlusionMaskChannel = -1;
    int32_t lightmappingMask = 0;
};

// What a texture tells a light: whether it is exactly a Cubemap (not a
// subclass), its data size, its device texture id (and the id before any
// dynamic scaling), dimension and auxiliary kind value (0 for 2D textures and
// cubemaps), device size and texel size (1 / device width, 1 / device height,
// as the texture stores them), usage mode and stored colour space (1 sRGB).
struct LightTextureFacts
{
    bool isExactlyCubemap = false;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t textureID = 0;
    int32_t dimension = 0;
    uint32_t unscaledTextureID = 0;
    int32_t auxiliary = 0;
    int32_t deviceWidth = 0;
    int32_t deviceHeight = 0;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    int32_t usageMode = 0;
    int32_t colorSpace = 0;
};
// Answers whether cookie resolves to a texture, with its facts. Installed by
// the texture layer; unfilled, no cookie resolves.
typedef bool LightCookieQuery(InstanceID cookie, LightTextureFacts& facts);
void SetLightCookieQuery(LightCookieQuery* query);
// Whether cookie resolves to a texture through the installed query.
bool LightCookieResolves(InstanceID cookie);

// The device view of a light's texture (its cookie): texture id 0 when there
// is none, and then the other fields mean nothing.
struct LightTextureInfo
{
    uint32_t textureID = 0;
    int32_t dimension = 0;
    int32_t auxiliary = 0;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // How shaders decode the texture's high-range values.
    Vector4f hdrDecode = Vector4f(1, 1, 0, 0);
};

// Fills info from texture (null: only the texture id, to 0). With
// useDeviceSize the device texture id and device size, else the unscaled id
// and the data size; the decode values of the texture's usage mode in its own
// colour space when the active colour space is linear, else in gamma space.
// Pure apart from the colour-space query; any thread.
void FillLightTextureInfo(LightTextureInfo& info, const LightTextureFacts* texture, bool useDeviceSize);

// What per-vertex lighting takes of a light: where it is ((forward axis,
// 0) for a directional light, (position, 1) otherwise), the direction a spot
// faces, its colour (gamma-space r, g, b in gamma colour space), its range,
// quadratic attenuation 25 / range², full spot angle (-1 for no cone) and
// type.
struct LightVertexParams
{
    Vector4f position = Vector4f(0, 0, 0, 1);
    Vector4f spotDirection = Vector4f(0, 0, 1, 1);
    Vector4f color = Vector4f(0, 0, 0, 1);
    float range = 0.0f;
    float quadraticAttenuation = 0.0f;
    float spotAngle = 0.0f;
    int32_t type = kLightDirectional;
};

class SharedLightData : public ThreadSharedObject<SharedLightData>
{
public:
    // The GI runtime's light falloff table (Runtime/GI/Enlighten/GIInputs.h).
    class DorodInputLightFalloffTable;

    // A record with the defaults, one reference held by the caller.
    explicit SharedLightData(MemLabel label);
    // A copy of source under label with one reference held by the caller:
    // every field copied; the copy holds its own references to the source's
    // command buffers (the source is only read, so holders of it may go on
    // reading it on other threads).
    SharedLightData(MemLabel label, const SharedLightData& source);
    ~SharedLightData() override;

    // Every field below set to its default.
    void Reset();
    // Fields clamped into range (a NaN becomes the field's default), an
    // unusable cookie dropped. Logs "Spotlight cookies must be square (width
    // and height must be equal)" for a spot light's non-square cookie.
    void CheckConsistency();
    // Final colour, spot terms, area range and the vertex-light
    // parameters.
    void Precalc();
    // The final colour alone (the first step of Precalc), for records whose
    // spot terms are already current.
    void PrecalcFinalColor();
    // The same for many records in one pass: a channel that is a byte
    // colour's value (k / 255, as particle lights of byte colours and unit
    // intensity have) takes its conversion from a table made once, and each
    // channel's last other conversion is remembered, so repeated channels
    // skip the powers. A memo lives for one pass, over which the graphics
    // settings stay as they are. Results are those of the plain form.
    struct GammaMemo
    {
        // NaN, which equals nothing: every slot starts empty.
        float in[3] = {__builtin_nanf(""), __builtin_nanf(""), __builtin_nanf("")};
        float out[3] = {0.0f, 0.0f, 0.0f};
        int linearIntensity = -1; // unknown until the first conversion
    };
    void PrecalcFinalColor(GammaMemo& memo);
    // The same for a record whose colour was just set from the bytes
    // (r, g, b) as k / 255: its conversions come from the bytes straight.
    void PrecalcFinalColorOfBytes(uint8_t r, uint8_t g, uint8_t b, GammaMemo& memo);
    // The vertex-light parameters by type from the final colour, matrices
    // and range; an unknown type logs "Unsupported light type" and still
    // writes type, colour and range.
    void BuildVertexLightParams();
    // The shadow map size setting: m_Shadows.m_Resolution unless -1, else the
    // quality level's.
    int32_t GetShadowResolution() const;
    // The lightmapping mask.
    uint32_t GetLightmappingMask() const;
    // Both matrices from the transform's world position and rotation.
    void SetTransform(Transform& transform);
    void SetTransform(const Vector3f& position, const Quaternionf& rotation);
    // The cookie's device view (FillLightTextureInfo with the device size),
    // or texture id 0 without a cookie.
    void UpdateCookieInfo();
    // Releases every light-event command buffer.
    void ReleaseCommandBuffers();

    Vector3f GetPosition() const { return lightToWorld.GetPosition(); }
    // The direction the light faces (its local +z in world space).
    Vector3f GetDirection() const;
    // The range importance and culling use: the area range for area lights.
    float GetEffectiveRange() const { return m_Type == kLightArea ? areaRange : m_Range; }

    InstanceID lightInstanceID = kInstanceIDNone;
    ColorRGBAf m_Color;
    uint32_t m_CullingMask;
    int32_t m_Type;
    float m_Intensity;
    float m_Range;
    Vector2f m_AreaSize;
    float m_SpotAngle;
    float m_CookieSize;
    float spotCotangent;
    float spotInverseCosine;
    int32_t m_RenderMode;
    LightBakingOutput m_BakingOutput;
    int32_t m_Lightmapping;
    bool m_DrawHalo;
    InstanceID m_Cookie = kInstanceIDNone;
    // Set by the light when a cookie is set (refreshed before the derived
    // values are computed).
    bool hasCookie = false;
    LightTextureInfo cookieInfo;
    float m_ColorTemperature;
    bool m_UseColorTemperature;
    ShadowSettings m_Shadows;
    LightVertexParams vertexParams;
    ColorRGBAf finalColor;
    float areaRange;
    // The command buffers of the light's 6 events.
    CommandBufferEventLists commandBuffers{CommandBufferEventLists::kLightEventCount};
    Matrix4x4f lightToWorld;
    Matrix4x4f worldToLight;
    float m_BounceIntensity;
};

// How a light is baked: 2 (fully baked, no realtime part) for area lights
// and for a lightmapping mask with bit 1 and not bit 0; 1 (mixed) for bit 2
// alone; else 0 (realtime).
int GetLightBakeMode(const SharedLightData& light);
// Whether the light reaches anything: a point light a range of at least
// 1e-8, a spot light a range and a spot angle of at least 0.001;
// directional and area lights always.
bool LightHasExtent(const SharedLightData& light);
// Whether the light takes part in realtime lighting under layerMask: not
// fully baked, a culling-mask bit shared with layerMask, intensity at least
// 0.001 and an extent.
bool LightContributes(const SharedLightData& light, uint32_t layerMask);

// The index of the main light among count records: the greatest intensity
// x (0.3 r + 0.59 g + 0.11 b) of the authored colour, x 16 for a shadowed
// light, skipping per-vertex lights; ties keep the earlier light; -1 when
// none qualifies.
int SelectMainLight(const SharedLightData* const* lights, int count);

// The sRGB-to-linear conversion of one colour component that light colours
// take: x / 12.92 up to 0.04045, the 2.4 power curve below 1, 1 at 1 and x to
// the power 2.2 above.
float LightGammaToLinear(float x);
// Its inverse: x × 12.92 up to 0.0031308, the 1 / 2.4 power curve below 1,
// 1 at 1 and x to the power 1 / 2.2 above; 0 for 0, negatives and NaN.
float SharedLightLinearToGamma(float x);

// The attenuation at x = distance² / range²: 1 / (1 + 25x), faded linearly
// to 0 between x = 0.64 and 1, and 0 beyond 1 (a NaN gives 0). Pure, any
// thread.
float LightFalloff(float x);
