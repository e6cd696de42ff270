/*
 * Turns a light's authored values into the ones rendering reads. CheckConsistency first brings the
 * serialized fields into range, SetTransform sets the matrices, and Precalc then derives the
 * colour, spot terms, area range and vertex parameters from both. Nothing is recomputed when a
 * field changes, so a caller that edits a record has to run the matching step again. Results also
 * depend on state outside the record: the installed cookie query, the active colour space and the
 * graphics and quality settings. The free functions at the end classify and rank lights from their
 * authored fields.
 */
#include "Runtime/Camera/SharedLightData.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/TextureDecodeValues.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>

namespace
{
// One slot for the whole program, read without a lock, so it has to be installed before other
// threads resolve cookies.
LightCookieQuery* s_LightCookieQuery = nullptr;

constexpr float kLightPi = 3.14159265358979323846f;

// The value clamped into [low, high]; a NaN becomes fallback.
float ClampOrDefault(float value, float low, float high, float fallback)
{
    // Tested first because comparisons with a NaN are false, so max and min would hand the NaN
    // through.
    if (std::isnan(value))
        return fallback;
    return std::min(std::max(value, low), high);
}

// Has no upper limit: positive infinity passes unchanged.
float AtLeastZeroOrDefault(float value, float fallback)
{
    if (std::isnan(value))
        return fallback;
    return value < 0.0f ? 0.0f : value;
}

bool ResolveCookie(InstanceID cookie, LightTextureFacts& facts)
{
    // The facts mean something only when this returns true; with no cookie or no query they keep
    // their defaults.
    return cookie != kInstanceIDNone && s_LightCookieQuery != nullptr && s_LightCookieQuery(cookie, facts);
}

// The area range of a light of intensity over an area of the given size. An
// intensity below 0.005 would take the root of a negative number: such a
// light reaches nothing (range 0).
float ComputeAreaRange(float intensity, const Vector2f& size)
{
    // The root is the distance r at which intensity / (1 + r²) has fallen to 0.005, counted in
    // halves of the longer side. Intensity 1 over a 1 x 1 area gives 200 - 1 = 199, a root of
    // 14.107 and a range of 7.053.
    const float reach = intensity / 0.005f - 1.0f;
    const float root = std::sqrt(reach > 0.0f ? reach : 0.0f);
    const float half = std::max(size.x, size.y) * 0.5f;
    // No reach or no extent is no range, even beside an infinite other
    // factor (whose product would be NaN).
    if (root == 0.0f || half == 0.0f)
        return 0.0f;
    return root * half;
}
} // namespace

void SetLightCookieQuery(LightCookieQuery* query)
{
    s_LightCookieQuery = query;
}

void FillLightTextureInfo(LightTextureInfo& info, const LightTextureFacts* texture, bool useDeviceSize)
{
    if (texture == nullptr)
    {
        info.textureID = 0;
        return;
    }
    info.textureID = useDeviceSize ? texture->textureID : texture->unscaledTextureID;
    info.dimension = texture->dimension;
    info.auxiliary = texture->auxiliary;
    // Copied as the texture gives it in both modes, so without useDeviceSize it need not be one
    // over the width and height set below.
    info.texelSizeX = texture->texelSizeX;
    info.texelSizeY = texture->texelSizeY;
    info.width = float(useDeviceSize ? texture->deviceWidth : texture->width);
    info.height = float(useDeviceSize ? texture->deviceHeight : texture->height);
    // The texture's own colour space counts only under linear rendering; otherwise the decode
    // values are always asked for in gamma space.
    const int colorSpace = GetActiveColorSpace() == kLinearColorSpace ? texture->colorSpace : 0;
    info.hdrDecode = GetTextureDecodeValues(texture->usageMode, colorSpace != 0);
}

bool LightCookieResolves(InstanceID cookie)
{
    LightTextureFacts facts;
    return ResolveCookie(cookie, facts);
}

float SharedLightLinearToGamma(float x)
{
    if (!(x > 0.0f))
        return 0.0f;
    if (x <= 0.0031308f)
        return x * 12.92f;
    if (x < 1.0f)
        return 1.055f * std::pow(x, 0.4166667f) - 0.055f;
    // Returned outright because 1.055 - 0.055 in floats need not come to exactly 1, and full white
    // should survive a conversion there and back.
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 0.45454547f);
}

float LightGammaToLinear(float x)
{
    // Negative inputs also take this straight line. A NaN fails every test here and comes out of
    // the last power as a NaN, unlike in SharedLightLinearToGamma, which turns it into 0.
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 2.2f);
}

SharedLightData::SharedLightData(MemLabel label) : ThreadSharedObject<SharedLightData>(label)
{
    // Gives a first value to the fields that have no initialiser in the class; a new field without
    // one has to be added to Reset.
    Reset();
}

// The base is built from the label and not from source, so the copy starts its own reference
// count. The members are listed by hand: a new field left out of this list would silently not be
// copied.
SharedLightData::SharedLightData(MemLabel label, const SharedLightData& source)
    : ThreadSharedObject<SharedLightData>(label), lightInstanceID(source.lightInstanceID), m_Color(source.m_Color),
      m_CullingMask(source.m_CullingMask), m_Type(source.m_Type), m_Intensity(source.m_Intensity),
      m_Range(source.m_Range), m_AreaSize(source.m_AreaSize), m_SpotAngle(source.m_SpotAngle),
      m_CookieSize(source.m_CookieSize), spotCotangent(source.spotCotangent),
      spotInverseCosine(source.spotInverseCosine), m_RenderMode(source.m_RenderMode),
      m_BakingOutput(source.m_BakingOutput), m_Lightmapping(source.m_Lightmapping), m_DrawHalo(source.m_DrawHalo),
      m_Cookie(source.m_Cookie), hasCookie(source.hasCookie), cookieInfo(source.cookieInfo),
      m_ColorTemperature(source.m_ColorTemperature), m_UseColorTemperature(source.m_UseColorTemperature),
      m_Shadows(source.m_Shadows), vertexParams(source.vertexParams), finalColor(source.finalColor),
      areaRange(source.areaRange), lightToWorld(source.lightToWorld), worldToLight(source.worldToLight),
      m_BounceIntensity(source.m_BounceIntensity)
{
    for (int e = 0; e < source.commandBuffers.GetEventCount(); ++e)
    {
        const dynamic_array<RenderingCommandBuffer*>& buffers = source.commandBuffers.GetBuffers(e);
        const dynamic_array<uint32_t>& masks = source.commandBuffers.GetMasks(e);
        // Buffers are added one at a time in source order, so each event replays in the same
        // sequence. A buffer that has no mask entry gets all bits set.
        for (size_t i = 0; i < buffers.size(); ++i)
            commandBuffers.AddCommandBuffer(e, buffers[i], i < masks.size() ? masks[i] : ~0u);
    }
}

// The fade starts at 0.8 of the range, since 0.8² = 0.64, with a factor of 1, so the curve has no
// step there. At x = 0.82 the base is 1 / 21.5 = 0.0465 and the fade factor 0.5, giving about
// 0.023.
float LightFalloff(float x)
{
    if (!(x <= 1.0f))
        return 0.0f;
    const float a = 1.0f / (1.0f + 25.0f * x);
    if (x < 0.64f)
        return a;
    return a * (1.0f - (x - 0.64f) / 0.36f);
}

SharedLightData::~SharedLightData()
{
    ReleaseCommandBuffers();
}

void SharedLightData::Reset()
{
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    // These two are what Precalc yields for the 30 degree default, the cotangent and inverse
    // cosine of 15 degrees, and have to change along with that angle.
    spotCotangent = 3.7320507f;
    spotInverseCosine = 1.0352762f;
    m_CookieSize = 10.0f;
    m_AreaSize = Vector2f(1, 1);
    m_CullingMask = 0xFFFFFFFFu;
    m_RenderMode = kLightRenderModeAuto;
    m_Lightmapping = 4;
    m_DrawHalo = false;
    cookieInfo.textureID = 0;
    m_ColorTemperature = 6570.0f;
    m_UseColorTemperature = false;
    m_Shadows = ShadowSettings();
    finalColor = ColorRGBAf(1, 1, 1, 1);
    // The result of ComputeAreaRange for the default intensity 1 and 1 x 1 area; it has to follow
    // if either default changes.
    areaRange = 7.053368f;
    m_BounceIntensity = 1.0f;
    lightToWorld = Matrix4x4f::identity;
    worldToLight = Matrix4x4f::identity;
    // The global-illumination falloff data would be reset here; this system
    // has no realtime GI runtime that keeps any.
}

void SharedLightData::CheckConsistency()
{
    const ShadowSettings defaults;
    LightTextureFacts facts;
    // A cookie that doesn't resolve stays set, as nothing is known of its shape. One that does
    // must be a cubemap for a point light and must not be one for other types; only spot lights
    // also need it square.
    if (ResolveCookie(m_Cookie, facts))
    {
        if (m_Type == kLightPoint && !facts.isExactlyCubemap)
            m_Cookie = kInstanceIDNone;
        else if (m_Type != kLightPoint && facts.isExactlyCubemap)
            m_Cookie = kInstanceIDNone;
        else if (m_Type == kLightSpot && facts.width != facts.height)
        {
            LogString("Spotlight cookies must be square (width and height must be equal)", __FILE__, __LINE__,
                      kLogModeError, lightInstanceID);
            m_Cookie = kInstanceIDNone;
        }
    }
    m_Type = std::clamp(m_Type, int32_t(kLightSpot), int32_t(kLightArea));
    if (m_Lightmapping != 1 && m_Lightmapping != 2 && m_Lightmapping != 4)
        m_Lightmapping = 4;
    // Comes after the type clamp, so a stored type of 9, which becomes kLightArea, is given 2 as
    // well.
    if (m_Type == kLightArea)
        m_Lightmapping = 2;
    m_Range = AtLeastZeroOrDefault(m_Range, 10.0f);
    m_Intensity = AtLeastZeroOrDefault(m_Intensity, 1.0f);
    m_AreaSize.x = AtLeastZeroOrDefault(m_AreaSize.x, 1.0f);
    m_AreaSize.y = AtLeastZeroOrDefault(m_AreaSize.y, 1.0f);
    // Keeping the angle within 1 to 179 degrees holds the half angle between 0.5 and 89.5, so
    // neither the sine nor the cosine that Precalc divides by reaches 0.
    if (std::isnan(m_SpotAngle))
        m_SpotAngle = 30.0f;
    if (m_SpotAngle > 179.0f)
        m_SpotAngle = 179.0f;
    if (m_SpotAngle < 1.0f)
        m_SpotAngle = 1.0f;
    m_CookieSize = AtLeastZeroOrDefault(m_CookieSize, 10.0f);
    m_Shadows.m_Bias = ClampOrDefault(m_Shadows.m_Bias, 0.0f, 10.0f, defaults.m_Bias);
    m_Shadows.m_NormalBias = ClampOrDefault(m_Shadows.m_NormalBias, 0.0f, 3.0f, defaults.m_NormalBias);
    // Uses the range after its own clamp above, so the limit can't be negative or NaN: a range of
    // 5 gives 0.05, and from 10 upwards it stays at 0.1.
    const float nearMinimum = std::min(0.01f * m_Range, 0.1f);
    // The default that replaces a NaN still passes through the limits below.
    if (std::isnan(m_Shadows.m_NearPlane))
        m_Shadows.m_NearPlane = defaults.m_NearPlane;
    if (m_Shadows.m_NearPlane < nearMinimum)
        m_Shadows.m_NearPlane = nearMinimum;
    else if (m_Shadows.m_NearPlane > 10.0f)
        m_Shadows.m_NearPlane = 10.0f;
    m_Shadows.m_Strength = ClampOrDefault(m_Shadows.m_Strength, 0.0f, 1.0f, defaults.m_Strength);
    m_BounceIntensity = AtLeastZeroOrDefault(m_BounceIntensity, 1.0f);
}

// Reads the matrices but doesn't set them, so SetTransform has to come first. The colour is made
// first because the vertex parameters copy it.
void SharedLightData::Precalc()
{
    PrecalcFinalColor();

    // Half the full angle, in radians: 30 degrees becomes 0.2618, with a cotangent of 3.732 and an
    // inverse cosine of 1.035.
    const float half = m_SpotAngle * 0.5f / 360.0f * 2.0f * kLightPi;
    spotCotangent = std::cos(half) / std::sin(half);
    spotInverseCosine = 1.0f / std::cos(half);

    // The area range before the vertex parameters, which take it as the
    // range of an area light.
    areaRange = ComputeAreaRange(m_Intensity, m_AreaSize);
    BuildVertexLightParams();
}

namespace
{
// Every byte's colour value k / 255 and LightGammaToLinear of it, made on
// first use.
struct LightByteGammaTable
{
    // Kept beside the converted values so that a caller can confirm by exact comparison that its
    // input is one of these 256 floats.
    float bytes[256];
    float linear[256];
    LightByteGammaTable()
    {
        for (int b = 0; b < 256; ++b)
        {
            bytes[b] = float(b) / 255.0f;
            linear[b] = LightGammaToLinear(bytes[b]);
        }
    }
};

const LightByteGammaTable& GetLightByteGammaTable()
{
    // A function-local static is initialised once even when threads race to it, and the table is
    // only read afterwards.
    static const LightByteGammaTable table;
    return table;
}

bool LightsUseLinearIntensity()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    // Without settings the answer is false, the gamma-intensity path.
    return settings != nullptr && settings->GetLightsUseLinearIntensity();
}

// The final colour from the colour, intensity and temperature, each channel's
// gamma conversion through `convert(channel, value)`.
template <typename Convert>
ColorRGBAf ComputeLightFinalColor(const SharedLightData& light, bool linearIntensity, Convert&& convert)
{
    // The order of intensity and conversion is the difference. For a channel of 0.5 at intensity
    // 2, this path converts first and gives 0.214 x 2 = 0.428; the other converts 0.5 x 2 and
    // gives 1. Colour temperature applies only here, and alpha is never converted in either.
    if (linearIntensity)
    {
        const ColorRGBAf tint = light.m_UseColorTemperature ? CorrelatedColorTemperatureToRGB(light.m_ColorTemperature)
                                                            : ColorRGBAf(1, 1, 1, 1);
        const ColorRGBAf c(tint.r * convert(0, light.m_Color.r), tint.g * convert(1, light.m_Color.g),
                           tint.b * convert(2, light.m_Color.b), tint.a * light.m_Color.a);
        const float i = light.m_Intensity;
        return ColorRGBAf(c.r * i, c.g * i, c.b * i, c.a * i);
    }
    const float i = light.m_Intensity;
    return ColorRGBAf(convert(0, i * light.m_Color.r), convert(1, i * light.m_Color.g),
                      convert(2, i * light.m_Color.b), i * light.m_Color.a);
}
} // namespace

void SharedLightData::PrecalcFinalColor()
{
    finalColor = ComputeLightFinalColor(*this, LightsUseLinearIntensity(),
                                        [](int, float x) { return LightGammaToLinear(x); });
}

void SharedLightData::PrecalcFinalColor(GammaMemo& memo)
{
    // The conversion is a pure function of its argument.
    if (memo.linearIntensity < 0)
        memo.linearIntensity = LightsUseLinearIntensity() ? 1 : 0;
    const LightByteGammaTable& table = GetLightByteGammaTable();
    finalColor = ComputeLightFinalColor(*this, memo.linearIntensity == 1, [&memo, &table](int channel, float x) {
        const float scaled = x * 255.0f;
        // Keeps the cast and the table index within 0 to 255; a NaN or an overbright channel fails
        // the test and goes on to the memo.
        if (scaled >= 0.0f && scaled <= 255.0f)
        {
            const int k = int(scaled + 0.5f);
            // Only an exact match may use the table, or results would differ from the plain form.
            // For 0.5, scaled is 127.5 and k is 128, but 128 / 255 is 0.50196, so the value is
            // converted through the memo.
            if (table.bytes[k] == x)
                return table.linear[k];
        }
        // The NaN that a slot starts with differs from every value, so the first lookup always
        // computes. Each channel has its own slot, so different r, g and b values don't evict one
        // another.
        if (x != memo.in[channel])
        {
            memo.in[channel] = x;
            memo.out[channel] = LightGammaToLinear(x);
        }
        return memo.out[channel];
    });
}

void SharedLightData::PrecalcFinalColorOfBytes(uint8_t r, uint8_t g, uint8_t b, GammaMemo& memo)
{
    if (memo.linearIntensity < 0)
        memo.linearIntensity = LightsUseLinearIntensity() ? 1 : 0;
    // Under gamma intensity the channels are converted after the intensity,
    // so only a unit intensity leaves them the bytes' values.
    if (memo.linearIntensity == 0 && m_Intensity != 1.0f)
    {
        PrecalcFinalColor(memo);
        return;
    }
    const LightByteGammaTable& table = GetLightByteGammaTable();
    const uint8_t bytes[3] = {r, g, b};
    // The value passed in is ignored in favour of the byte, so m_Color's r, g and b must already
    // equal the bytes over 255. Alpha still comes from m_Color.
    finalColor = ComputeLightFinalColor(*this, memo.linearIntensity == 1,
                                        [&table, &bytes](int channel, float) { return table.linear[bytes[channel]]; });
}

void SharedLightData::BuildVertexLightParams()
{
    const Vector3f position = GetPosition();
    const Vector3f forward = GetDirection();
    const float range = GetEffectiveRange();
    // A range of 10 gives 0.25. A range of 0 gives no attenuation instead of a division by zero.
    const float attenuation = range > 0.0f ? 25.0f / (range * range) : 0.0f;
    LightVertexParams& v = vertexParams;
    switch (m_Type)
    {
        case kLightSpot:
            v.position = Vector4f(position.x, position.y, position.z, 1.0f);
            v.spotDirection = Vector4f(forward.x, forward.y, forward.z, 0.0f);
            v.spotAngle = m_SpotAngle;
            v.quadraticAttenuation = attenuation;
            break;
        case kLightDirectional:
            v.position = Vector4f(forward.x, forward.y, forward.z, 0.0f);
            v.spotDirection = Vector4f(1, 0, 0, 0);
            v.quadraticAttenuation = 0.0f;
            v.spotAngle = -1.0f;
            break;
        case kLightPoint:
            v.position = Vector4f(position.x, position.y, position.z, 1.0f);
            v.spotDirection = Vector4f(1, 0, 0, 0);
            v.quadraticAttenuation = attenuation;
            v.spotAngle = -1.0f;
            break;
        // Leaves position, spot direction, angle and attenuation as they were; only the type,
        // colour and range below are written for an area light.
        case kLightArea:
            break;
        default:
            LogString("Unsupported light type", __FILE__, __LINE__, kLogModeError, lightInstanceID);
            break;
    }
    v.type = m_Type;
    // Works on a copy, so finalColor stays linear for its other readers. Alpha is not converted.
    ColorRGBAf color = finalColor;
    if (GetActiveColorSpace() == kGammaColorSpace)
    {
        color.r = SharedLightLinearToGamma(color.r);
        color.g = SharedLightLinearToGamma(color.g);
        color.b = SharedLightLinearToGamma(color.b);
    }
    v.color = Vector4f(color.r, color.g, color.b, color.a);
    v.range = range;
}

int32_t SharedLightData::GetShadowResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    const QualitySettings* quality = GetQualitySettings();
    // Without quality settings, a default-built setting supplies the resolution.
    return quality != nullptr ? quality->GetCurrent().shadowResolution : QualitySetting().shadowResolution;
}

uint32_t SharedLightData::GetLightmappingMask() const
{
    if (m_Type == kLightArea)
        return 0x20002u;
    // A baking mask of 0 counts as not set and falls through to the realtime default below.
    if (m_BakingOutput.lightmappingMask != 0)
        return uint32_t(m_BakingOutput.lightmappingMask);
    return 0x10001u;
}

int GetLightBakeMode(const SharedLightData& light)
{
    if (light.m_Type == kLightArea)
        return 2;
    // The lowest set bit of the three decides: the default 0x10001 has bit 0 and is realtime, a
    // mask of 6 is fully baked through bit 1, and 4 alone is mixed.
    const uint32_t mask = light.GetLightmappingMask();
    if ((mask & 1u) != 0)
        return 0;
    if ((mask & 2u) != 0)
        return 2;
    return (mask & 4u) != 0 ? 1 : 0;
}

int SelectMainLight(const SharedLightData* const* lights, int count)
{
    int best = -1;
    // Starts below 0 so that a black or zero-intensity light can still be chosen when nothing
    // brighter qualifies.
    float bestValue = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        const SharedLightData& d = *lights[i];
        // Uses the authored colour, so Precalc need not have run. A shadowed white light of
        // intensity 0.1 scores 1.6 and beats an unshadowed one of 1.5.
        float value = d.m_Intensity * (0.3f * d.m_Color.r + 0.59f * d.m_Color.g + 0.11f * d.m_Color.b);
        if (d.m_Shadows.m_Type != 0)
            value *= 16.0f;
        // The strict comparison is what keeps the earlier light on a tie; a NaN value never passes
        // it.
        if (value > bestValue && d.m_RenderMode != kLightRenderModeNotImportant)
        {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

bool LightHasExtent(const SharedLightData& light)
{
    switch (light.m_Type)
    {
        case kLightPoint:
            return light.m_Range >= 1e-8f;
        case kLightSpot:
            return light.m_Range >= 0.001f && light.m_SpotAngle >= 0.001f;
        default:
            return true;
    }
}

bool LightContributes(const SharedLightData& light, uint32_t layerMask)
{
    // The intensity test is written negated so that a NaN is rejected too.
    if (GetLightBakeMode(light) == 2 || (layerMask & light.m_CullingMask) == 0 || !(light.m_Intensity >= 0.001f))
        return false;
    return LightHasExtent(light);
}

void SharedLightData::SetTransform(Transform& transform)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    SetTransform(position, rotation);
}

// Updates the matrices alone; the vertex parameters keep the old position and direction until
// BuildVertexLightParams or Precalc runs again.
void SharedLightData::SetTransform(const Vector3f& position, const Quaternionf& rotation)
{
    lightToWorld.SetTR(position, rotation);
    // The rigid inverse: the transposed rotation and the rotated, negated
    // translation.
    Matrix4x4f inverse = Matrix4x4f::identity;
    // Transposing inverts the rotation only because SetTR is given no scale; a scaled matrix would
    // need a true inverse.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            inverse.Get(row, column) = lightToWorld.Get(column, row);
    // Taken while the inverse still has no translation of its own, so the position is only
    // rotated. An unrotated light at (1, 2, 3) ends with a translation of (-1, -2, -3).
    const Vector3f t = inverse.MultiplyVector3(position);
    inverse.Get(0, 3) = -t.x;
    inverse.Get(1, 3) = -t.y;
    inverse.Get(2, 3) = -t.z;
    worldToLight = inverse;
}

Vector3f SharedLightData::GetDirection() const
{
    return lightToWorld.GetAxisZ();
}

void SharedLightData::UpdateCookieInfo()
{
    LightTextureFacts facts;
    // An unresolved cookie passes null, which sets the texture id to 0. hasCookie is not touched
    // here.
    FillLightTextureInfo(cookieInfo, ResolveCookie(m_Cookie, facts) ? &facts : nullptr, true);
}

void SharedLightData::ReleaseCommandBuffers()
{
    commandBuffers.RemoveAll();
}
