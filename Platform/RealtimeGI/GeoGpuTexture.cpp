/*
 * Encodes lighting results into texture memory: irradiance as RGB9E5 or RGBM, directionality as a
 * direction plus its length in four bytes. AllocateSystemSolutionSpace checks both textures, then
 * builds a SystemSolutionSpace that holds raw pointers into their memory. Its write methods locate
 * a texel through Texel, encode into it and raise the written flags. The space does not own the
 * textures, so their memory must stay valid for as long as texels are written.
 */
#include "Platform/RealtimeGI/GeoGpuTexture.h"

#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoPrecomputedData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Enlighten
{
namespace
{
float ClampRGB9E5Channel(float x)
{
    // The comparison is false for NaN, which gives 0.
    if (!(x > 0.0f))
        return 0.0f;
    // 65408 is 511 * 2^7, the largest value that 9 mantissa bits reach at exponent 31; infinity is
    // cut to it as well.
    return std::min(x, 65408.0f);
}

float GpuLinearToGamma(float x)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x <= 0.0031308f)
        return 12.92f * x;
    if (x < 1.0f)
        return 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
    if (x == 1.0f)
        return 1.0f;
    // Above 1 the curve goes on as a plain power instead of saturating, so bright values keep
    // their differences for the RGBM scaling; 4.0 becomes about 1.88.
    return std::pow(x, 0.45454547f);
}

uint8_t GpuQuantize8(float x)
{
    // Also catches NaN, which must not reach the integer conversion. Adding 0.5 below rounds to
    // nearest: 0.5 gives 127.5 + 0.5 = 128.
    if (!(x > 0.0f))
        return 0;
    return uint8_t(std::min(x, 1.0f) * 255.0f + 0.5f);
}
} // namespace

int32_t GetIrradianceTextureFormat(int32_t irradianceOutputFormat)
{
    if (irradianceOutputFormat == kIrradianceOutputRGB9E5)
        return kGpuTextureFormatRGB9E5;
    if (irradianceOutputFormat == kIrradianceOutputRGBM)
        return kGpuTextureFormatRGBA8;
    // AllocateSystemSolutionSpace takes a negative format as a reason to refuse.
    return -1;
}

bool CheckGpuTexture(IGpuTexture* texture, int32_t format)
{
    // A missing texture is accepted: that output is simply left out.
    if (texture == nullptr)
        return true;
    IGpuTextureUpdater* updater = texture->GetTextureUpdater();
    const bool usable = updater != nullptr && updater->GetTextureData(0) != nullptr && updater->GetRowPitch() > 0 &&
                        updater->GetRowPitch() % kGpuTextureBytesPerTexel == 0 && updater->IsFormatSupported(format);
    if (!usable)
        Geo::ReportError("SetGpuTexture: incompatible texture format");
    return usable;
}

uint32_t PackRGB9E5(float r, float g, float b)
{
    const float rc = ClampRGB9E5Channel(r);
    const float gc = ClampRGB9E5Channel(g);
    const float bc = ClampRGB9E5Channel(b);
    const float maxc = std::max(rc, std::max(gc, bc));
    // The shared exponent: the largest channel's, biased by 15, at least 0.
    int exponent = 0;
    if (maxc > 0.0f)
        exponent = std::max(-16, int(std::floor(std::log2(maxc)))) + 16;
    // Subtracting 15 removes the bias and 9 scales to whole mantissa steps. For 1.0 the exponent
    // is 16, the step 2^-8 and the mantissa 256.
    double denominator = std::ldexp(1.0, exponent - 15 - 9);
    // Rounding can carry the largest channel to 512, one more than 9 bits hold. For 1.999, 511.74
    // rounds to 512, so the step doubles to 2^-7, the exponent becomes 17 and the mantissa 256.
    // The exponent cannot pass 31 this way, since the clamped maximum 65408 gives exactly 511.
    if (int(std::floor(maxc / denominator + 0.5)) == 512)
    {
        denominator *= 2.0;
        ++exponent;
    }
    const auto mantissa = [denominator](float x) { return std::min(511u, uint32_t(std::floor(x / denominator + 0.5))); };
    return mantissa(rc) | (mantissa(gc) << 9) | (mantissa(bc) << 18) | (uint32_t(exponent) << 27);
}

bool WriteIrradianceTexel(int32_t format, int32_t colorSpace, float r, float g, float b, void* texel)
{
    if (format == kGpuTextureFormatRGB9E5)
    {
        const uint32_t packed = PackRGB9E5(r, g, b);
        std::memcpy(texel, &packed, sizeof packed);
        return true;
    }
    if (format != kGpuTextureFormatRGBA8)
        return false;
    const bool gamma = colorSpace != 1;
    float c[3] = {r, g, b};
    for (float& x : c)
        x = gamma ? GpuLinearToGamma(x) : std::max(x, 0.0f);
    const float largest = std::max(c[0], std::max(c[1], c[2]));
    uint8_t bytes[4] = {0, 0, 0, 0};
    // When the largest channel is zero or infinite, all four bytes stay 0.
    if (largest > 0.0f && std::isfinite(largest))
    {
        // The stored multiplier a, rounded up so that the largest channel
        // fits; decoded as 5 a (linear) or 5 a^(1/2.2) (gamma).
        float m = std::min(largest / kRGBMRange, 1.0f);
        if (gamma)
            m = std::pow(m, 2.2f);
        // The minimum of 1 keeps the divisor scale above 0 when pow underflows for a tiny m.
        // Linear example: a largest channel of 0.5 gives m = 0.1, ceil(25.5) = 26, scale 5 * 26 /
        // 255 = 0.5098, a colour byte of 250 and an alpha byte of 26.
        const float a = std::max(1.0f, std::ceil(m * 255.0f)) / 255.0f;
        const float scale = kRGBMRange * (gamma ? std::pow(a, 1.0f / 2.2f) : a);
        for (int i = 0; i < 3; ++i)
            bytes[i] = GpuQuantize8(c[i] / scale);
        bytes[3] = uint8_t(a * 255.0f + 0.5f);
    }
    std::memcpy(texel, bytes, sizeof bytes);
    return true;
}

void WriteDirectionalityTexel(float x, float y, float z, void* texel)
{
    float length = std::sqrt(x * x + y * y + z * z);
    if (!std::isfinite(length))
        length = 0.0f;
    const float unit = length > 0.0f ? 1.0f / length : 0.0f;
    // Each direction component moves from -1..1 to 0..1, and the length is cut at 1. (0, 0, 0.5)
    // is stored as 128, 128, 255, 128; a zero vector as 128, 128, 128, 0.
    const uint8_t bytes[4] = {GpuQuantize8(x * unit * 0.5f + 0.5f), GpuQuantize8(y * unit * 0.5f + 0.5f),
                              GpuQuantize8(z * unit * 0.5f + 0.5f), GpuQuantize8(length)};
    std::memcpy(texel, bytes, sizeof bytes);
}
} // namespace Enlighten

namespace Enlighten
{
namespace
{
const char* const kSolutionSpaceSource = "Platform/RealtimeGI/GeoGpuTexture";

// The texture of one output, checked: its texel memory and row pitch, or
// false when it cannot take the output.
bool TakeSolutionTexture(IGpuTexture* texture, int32_t format, int32_t width, uint8_t*& data, int32_t& rowPitch)
{
    data = nullptr;
    rowPitch = 0;
    if (texture == nullptr)
        return true;
    if (!CheckGpuTexture(texture, format))
        return false;
    IGpuTextureUpdater* updater = texture->GetTextureUpdater();
    // A pitch wider than the row is fine, because Texel steps by the pitch; a narrower one would
    // make neighbouring rows overlap.
    if (updater->GetRowPitch() / kGpuTextureBytesPerTexel < width)
    {
        Geo::ReportError("SetGpuTexture: incompatible texture format");
        return false;
    }
    data = static_cast<uint8_t*>(updater->GetTextureData(0));
    rowPitch = updater->GetRowPitch();
    return true;
}
} // namespace

SystemSolutionSpace* AllocateSystemSolutionSpace(const RadSystemCore* core, IGpuTexture* const* textures,
                                                 int32_t irradianceOutputFormat)
{
    int32_t width = 0;
    int32_t height = 0;
    const int32_t irradianceFormat = GetIrradianceTextureFormat(irradianceOutputFormat);
    if (!GetTextureSize(core, 0, width, height) || irradianceFormat < 0 || textures == nullptr)
        return nullptr;
    uint8_t* data[2] = {nullptr, nullptr};
    int32_t rowPitch[2] = {0, 0};
    // Entry 0 receives irradiance and entry 1 directionality, so the array needs two entries,
    // either of which may be null. Both are checked before allocating, so a refusal leaves nothing
    // to free.
    if (!TakeSolutionTexture(textures[0], irradianceFormat, width, data[0], rowPitch[0]) ||
        !TakeSolutionTexture(textures[1], kGpuTextureFormatRGBA8, width, data[1], rowPitch[1]))
        return nullptr;
    void* memory =
        Geo::GetMemoryAllocator().Allocate(sizeof(SystemSolutionSpace), 8, kSolutionSpaceSource, __LINE__,
                                           "SystemSolutionSpace");
    if (memory == nullptr)
        return nullptr;
    SystemSolutionSpace* space = new (memory) SystemSolutionSpace();
    space->m_Width = width;
    space->m_Height = height;
    space->m_IrradianceFormat = irradianceFormat;
    space->m_ColorSpace = textures[0] != nullptr ? textures[0]->GetTextureUpdater()->GetColorSpace() : 1;
    for (int i = 0; i < 2; ++i)
    {
        space->m_Data[i] = data[i];
        space->m_RowPitch[i] = rowPitch[i];
    }
    return space;
}

void ReleaseSystemSolutionSpace(SystemSolutionSpace* space)
{
    if (space == nullptr)
        return;
    // The object was built with placement new in allocator memory, so its destructor has to be run
    // by hand before the memory goes back.
    space->~SystemSolutionSpace();
    Geo::GetMemoryAllocator().Free(space, kSolutionSpaceSource, __LINE__, "SystemSolutionSpace");
}

uint8_t* SystemSolutionSpace::Texel(int output, int32_t x, int32_t y) const
{
    if (!HasOutput(output) || x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return nullptr;
    // Widening to 64 bits before multiplying keeps the offset from overflowing int32_t on large
    // textures.
    return m_Data[output] + int64_t(y) * m_RowPitch[output] + int64_t(x) * kGpuTextureBytesPerTexel;
}

bool SystemSolutionSpace::WriteIrradiance(int32_t x, int32_t y, float r, float g, float b)
{
    uint8_t* texel = Texel(0, x, y);
    if (texel == nullptr)
        return false;
    // The result can be ignored: allocation accepts only the two formats this call handles.
    WriteIrradianceTexel(m_IrradianceFormat, m_ColorSpace, r, g, b, texel);
    m_Written[0] = true;
    m_Uncommitted = true;
    return true;
}

bool SystemSolutionSpace::WriteDirectionality(int32_t x, int32_t y, float dx, float dy, float dz)
{
    uint8_t* texel = Texel(1, x, y);
    if (texel == nullptr)
        return false;
    WriteDirectionalityTexel(dx, dy, dz, texel);
    // The flags are raised only after a texel was really written; a position out of range or an
    // absent output returns earlier and leaves them as they were.
    m_Written[1] = true;
    m_Uncommitted = true;
    return true;
}
} // namespace Enlighten
