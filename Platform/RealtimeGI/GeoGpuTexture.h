// The kit's output textures as its callers supply them: an IGpuTexture hands
// out an IGpuTextureUpdater that says where the solver writes (the first
// texel of a rectangle and the bytes between its rows) and which format the
// destination takes. The kit never owns the memory behind an updater; it
// writes texels there after each solve, from whichever thread solves.
//
// The texel writers are the kit's output encodings: irradiance as RGB9e5
// (format code 11) or as RGBM of range 5 in 8-bit RGBA (code 3), and
// directionality as a direction and its strength in 8-bit RGBA (code 3).
// Plain functions over the caller's memory, any thread.
#pragma once

#include "Platform/RealtimeGI/GeoMaterialData.h"
#include "Platform/RealtimeGI/GeoStream.h"

#include <cstdint>

namespace Enlighten
{
// Format codes of an updater.
constexpr int32_t kGpuTextureFormatRGBA8 = 3;
constexpr int32_t kGpuTextureFormatRGB9E5 = 11;
// Irradiance output formats of an update manager and the code each needs.
constexpr int32_t kIrradianceOutputRGB9E5 = 5;
constexpr int32_t kIrradianceOutputRGBM = 6;
// The RGBM range: a stored 1 in every channel decodes to 5.
constexpr float kRGBMRange = 5.0f;
// Every format here takes four bytes per texel.
constexpr int32_t kGpuTextureBytesPerTexel = 4;

class IGpuTextureUpdater : public Geo::IGeoReleasable
{
public:
    // The first texel of the rectangle (level is not used: 0).
    virtual void* GetTextureData(int32_t level) = 0;
    // Bytes from one row of the destination to the next; a multiple of 4.
    virtual int32_t GetRowPitch() = 0;
    // Staging memory for a copy the kit does not need here: null.
    virtual void* GetStagingData() = 0;
    // Whether the destination may be written now.
    virtual bool IsAvailable() = 0;
    // Sent when the kit finished writing an output marked for update.
    virtual void EndUpdate() = 0;
    virtual void Commit() = 0;
    // Sent when the kit marks an output for update.
    virtual void BeginUpdate() = 0;
    virtual void Invalidate() = 0;
    virtual bool IsFormatSupported(int32_t format) = 0;
    // The colour space RGBM output is written in: 1 linear, anything else
    // gamma.
    virtual int32_t GetColorSpace() { return 1; }
};

class IGpuTexture : public Geo::IGeoReleasable
{
public:
    virtual IGpuTextureUpdater* GetTextureUpdater() = 0;
};

class SystemSolutionSpace;

// A system's output: width x height texels of the system core, written
// through the caller's textures (irradiance, directionality; either may be
// null). textures holds four slots, the last two unused. Null, with the
// texture's refusal reported, when the core gives no output size, the
// irradiance output format is neither 5 nor 6, or a texture cannot take its
// output (its format, or rows narrower than the output). The solution space
// does not own the textures. Released with ReleaseSystemSolutionSpace.
SystemSolutionSpace* AllocateSystemSolutionSpace(const RadSystemCore* core, IGpuTexture* const* textures,
                                                 int32_t irradianceOutputFormat);
void ReleaseSystemSolutionSpace(SystemSolutionSpace* space);

class SystemSolutionSpace
{
public:
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    bool HasOutput(int output) const { return output >= 0 && output < 2 && m_Data[output] != nullptr; }
    // One texel of an output; false outside the output or without it.
    bool WriteIrradiance(int32_t x, int32_t y, float r, float g, float b);
    bool WriteDirectionality(int32_t x, int32_t y, float dx, float dy, float dz);
    // Output written since the last commit, and whether an output holds
    // texels written since allocation.
    bool HasUncommittedOutput() const { return m_Uncommitted; }
    void CommitOutput() { m_Uncommitted = false; }
    bool IsOutputValid(int output) const { return HasOutput(output) && m_Written[output]; }

private:
    friend SystemSolutionSpace* AllocateSystemSolutionSpace(const RadSystemCore*, IGpuTexture* const*, int32_t);
    uint8_t* Texel(int output, int32_t x, int32_t y) const;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_IrradianceFormat = 0;
    int32_t m_ColorSpace = 1;
    uint8_t* m_Data[2] = {nullptr, nullptr};
    int32_t m_RowPitch[2] = {0, 0};
    bool m_Written[2] = {false, false};
    bool m_Uncommitted = false;
};

// The format code an irradiance output format needs (11 for RGB9e5, 3 for
// RGBM; -1 for anything else).
int32_t GetIrradianceTextureFormat(int32_t irradianceOutputFormat);

// Whether texture can take output written in format code: false, with
// "SetGpuTexture: incompatible texture format" reported, when it has no
// updater, no texel memory, a row pitch that is not a positive multiple of 4
// or a format it does not support. A null texture is no output (true).
bool CheckGpuTexture(IGpuTexture* texture, int32_t format);

// The shared-exponent packing: each channel clamped to [0, 65408] (negative
// and NaN give 0), 9-bit mantissas in bits 0-8, 9-17, 18-26 and the exponent
// (bias 15) in bits 27-31.
uint32_t PackRGB9E5(float r, float g, float b);

// One irradiance texel of linear colour (r, g, b) in format code 11 or 3.
// RGBM stores rgb / (5 m) and m, the smallest multiplier of 1/255 steps that
// holds the largest channel; in gamma colour space (colorSpace other than 1)
// the colour is converted to gamma first and m stored as m^2.2, so that
// 5 a^(1/2.2) rgb gives the gamma colour back. False for another code.
bool WriteIrradianceTexel(int32_t format, int32_t colorSpace, float r, float g, float b, void* texel);

// One directionality texel: the direction's components mapped from [-1, 1]
// to bytes in rgb and its length (clamped to 1) in alpha.
void WriteDirectionalityTexel(float x, float y, float z, void* texel);
} // namespace Enlighten
