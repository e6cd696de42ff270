/*
 * Places each particle in a texture sheet and prepares the sprites such a sheet can be made of.
 * Update turns the start frame, the frame curve and the cycles into one fraction per particle,
 * across the whole sheet or inside one row, and changes nothing in the module. UpdateSpriteData
 * works apart from it: it rebuilds the rectangle table and puts the first valid sprite's texture
 * on the renderer. A flag remembers that texture, so that a later call outside sprite mode clears
 * only what this module has set.
 */
#include "Runtime/ParticleSystem/Modules/UVModule.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Utilities/Math/Float4.h"

#include <algorithm>
#include <cmath>

UVModule::UVModule()
    : sprites(kMemParticles)
{
    // Reset gives the plain fields their first values and adds the one sprite entry.
    Reset();
}

void UVModule::Reset()
{
    enabled = false;
    mode = 0;
    // The value stays just below 1 because only the fraction is used: 1.0 would wrap to 0, the
    // first frame, while 0.9999 stays in the last.
    frameOverTime.Reset(kMMCCurve, 0.9999f);
    startFrame.Reset(kMMCScalar, 0.0f);
    tilesX = 1;
    tilesY = 1;
    animationType = 0;
    rowIndex = 0;
    cycles = 1.0f;
    uvChannelMask = -1;
    flipU = 0.0f;
    flipV = 0.0f;
    randomRow = true;
    // The first sprite is kept; a module without one gets an empty entry.
    if (sprites.empty())
        sprites.push_back(SpriteData());
    else
        sprites.resize_initialized(1);
}

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    // The sheet word holds 12 bits a count: more tiles would spill into the
    // other count and the flags.
    tilesX = std::clamp(tilesX, 1, kMaxParticleSheetTiles);
    tilesY = std::clamp(tilesY, 1, kMaxParticleSheetTiles);
    // A whole number of cycles, at least one.
    cycles = std::isfinite(cycles) ? std::max(1.0f, std::trunc(cycles)) : 1.0f;
    // This must follow the clamp of tilesY: with at least one row the upper bound is never below
    // 0.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    ClampCurveScalar(frameOverTime, 0.0f, 0.9999f, 0.9999f);
    ClampCurveScalar(startFrame, 0.0f, 0.9999f, 0.0f);
    flipU = ClampOrDefault(flipU, 0.0f, 1.0f, 0.0f);
    flipV = ClampOrDefault(flipV, 0.0f, 1.0f, 0.0f);
}

namespace
{
// x - floor(x) without a library call where x fits an int; values that are
// not finite give 0 (the first frame).
inline float SheetFraction(float x)
{
    // From 8388608 (2 to the 23rd) on a float has no fractional bits, and everything below fits an
    // int32_t. NaN fails the comparison and takes the path below.
    if (std::fabs(x) < 8388608.0f)
    {
        float f = float(int32_t(x));
        // The cast rounds toward zero, so negative values need one step down: -0.25 casts to 0,
        // becomes -1 and leaves a fraction of 0.75.
        f -= f > x ? 1.0f : 0.0f;
        return x - f;
    }
    const float f = x - std::floor(x);
    // An infinite or NaN x makes f NaN, which fails both comparisons and gives 0.
    return f >= 0.0f && f < 1.0f ? f : 0.0f;
}
} // namespace

// Both branches first write a plain fraction, which a single-row sheet then maps into its row. The
// curve branch writes whole groups of four, so positions needs room for the count raised to a
// multiple of 4.
void UVModule::Update(const ParticleSystemParticles& ps, float* positions, size_t padded) const
{
    const size_t count = ps.count();
    const float c = cycles;
    // The animation type counts only for a grid; a list of sprites has no rows.
    const bool singleRow = mode == 0 && animationType == 1;
    // Clamping here as well keeps the division below from meeting zero tiles, whatever the fields
    // hold.
    const int32_t columns = std::clamp(tilesX, 1, kMaxParticleSheetTiles);
    const int32_t rows = std::clamp(tilesY, 1, kMaxParticleSheetTiles);
    // The share of the sheet that one row takes: 4 columns and 2 rows give 4 / 8 = 0.5.
    const float rowSize = float(columns) / float(columns * rows);
    const float lastRow = float(rows - 1);
    const float fixedRow = std::floor(float(rows) * float(std::clamp(rowIndex, 0, rows - 1)) * rowSize);
    // The row of a single-row sheet; a random factor of exactly 1 would pick
    // the row past the last.
    auto rowOf = [&](uint32_t seed) {
        return randomRow ? std::min(std::floor(float(rows) * ParticleRandomFactor(seed, 2941263940u)), lastRow)
                         : fixedRow;
    };
    auto inRow = [&](float position, uint32_t seed) {
        // The row's start plus the place inside it: with 4 rows, row 2 and position 0.5 give 2 *
        // 0.25 + 0.25 * 0.5 = 0.625.
        const float placed = rowOf(seed) * rowSize + rowSize * position;
        return std::isfinite(placed) ? placed : 0.0f;
    };
    if (count == 0)
    {
        // There is no last particle to repeat here, so the padding becomes zeros.
        std::fill(positions, positions + padded, 0.0f);
        return;
    }
    const bool startConstant = startFrame.GetState() == kMMCScalar;
    if (startConstant && frameOverTime.GetState() == kMMCScalar)
    {
        // One value for every particle; only a random row varies.
        const float position = SheetFraction(startFrame.scalar + c * frameOverTime.scalar);
        if (!singleRow)
            std::fill(positions, positions + count, position);
        else
            for (size_t i = 0; i < count; ++i)
                positions[i] = inRow(position, ps.randomSeed[i]);
    }
    else
    {
        // Four particles at a time; lanes past the count repeat the last and
        // land in the array's room for whole groups.
        const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Only the forms between two bounds blend with a random value.
        const MinMaxCurveState overState = frameOverTime.GetState();
        const bool overRandom = overState == kMMCTwoConstants || overState == kMMCTwoCurves;
        const float* ages = ps.agePercent.data();
        const uint32_t* seeds = ps.randomSeed.data();
        size_t i = 0;
        // When one of these conditions fails, i stays 0 and the general loop below takes every
        // particle.
        if (startConstant && overState == kMMCCurve && frameOverTime.GetCurvesBuilt() &&
            frameOverTime.maxCurvePtr() != nullptr)
        {
            // The common form, one built curve: its two cubics and the
            // fraction in lanes, exactly as the curve's own evaluation.
            const OptimizedPolynomialCurve& p = frameOverTime.maxCurvePtr()->polyCurve;
            const float4 split(p.splitTime), hundredth(0.01f), scale(c), first(startFrame.scalar);
            float4 a[4], b[4];
            for (int k = 0; k < 4; ++k)
            {
                a[k] = float4(p.segments[0][k]);
                b[k] = float4(p.segments[1][k]);
            }
            const float4 limit(8388608.0f), one(1.0f);
            // Only full groups run here; i carries on into the general loop, which takes the last
            // one to three particles.
            for (; i + 4 <= count; i += 4)
            {
                const float4 t = float4::LoadUnaligned(ages + i) * hundredth;
                const float4 second = t > split;
                // The second cubic counts its time from the split; a time exactly at the split
                // still belongs to the first.
                const float4 x = Select(t, t - split, second);
                // Horner's scheme with coefficient 0 on the cube and 3 as the constant; each lane
                // picks the coefficients of its own segment.
                const float4 v = Select(a[3], b[3], second) +
                                 x * (Select(a[2], b[2], second) +
                                      x * (Select(a[1], b[1], second) + x * Select(a[0], b[0], second)));
                const float4 value = first + scale * v;
                // The same truncate and step down as in SheetFraction, four lanes at once. The
                // result means something only for lanes that pass the magnitude test below.
                const float4 whole(_mm_cvtepi32_ps(_mm_cvttps_epi32(value.v)));
                const float4 floor = whole - Select(float4(0.0f), one, whole > value);
                // Lanes too large for the integer step, or not finite, take
                // the scalar way.
                const float4 magnitude(_mm_andnot_ps(_mm_set1_ps(-0.0f), value.v));
                // One lane out of range sends all four through SheetFraction; a NaN lane compares
                // false and does so too.
                if (MoveMask(magnitude < limit) == 0xF)
                    (value - floor).StoreUnaligned(positions + i);
                else
                {
                    float lanes[4];
                    value.StoreUnaligned(lanes);
                    for (int k = 0; k < 4; ++k)
                        positions[i + size_t(k)] = SheetFraction(lanes[k]);
                }
            }
        }
        for (; i < count; i += 4)
        {
            float t[4], r1[4], r2[4], start[4], over[4];
            for (int k = 0; k < 4; ++k)
            {
                // With 6 particles the second group reads 4, 5, 5, 5, so no lane reads past the
                // last particle.
                const size_t at = std::min(i + size_t(k), count - 1);
                t[k] = ages[at] * 0.01f;
                r2[k] = overRandom ? ParticleRandomFactor(seeds[at], 326370691u) : 0.0f;
            }
            if (startConstant)
                std::fill(start, start + 4, startFrame.scalar);
            else
            {
                for (int k = 0; k < 4; ++k)
                    r1[k] = ParticleRandomFactor(seeds[std::min(i + size_t(k), count - 1)], 1454627760u);
                // The start frame is read at time 0 whatever the particle's age, so only the
                // random value can make it differ between particles.
                startFrame.Evaluate4(zero, r1, start);
            }
            frameOverTime.Evaluate4(t, r2, over);
            for (int k = 0; k < 4; ++k)
                positions[i + size_t(k)] = SheetFraction(start[k] + c * over[k]);
        }
        // The row mapping needs the finished fraction as its input and covers the real particles
        // only.
        if (singleRow)
            for (size_t i = 0; i < count; ++i)
                positions[i] = inRow(positions[i], seeds[i]);
    }
    // This runs last so that the padding repeats the final value, row included; it also overwrites
    // the spare lanes of the last group.
    for (size_t i = count; i < padded; ++i)
        positions[i] = positions[count - 1];
}

void UVModule::UpdateSpriteData(ParticleSystemRenderer& renderer, dynamic_array<ParticleSheetSprite>& table)
{
    // The name is set up once, on the first call, and its index serves all later ones.
    static const FastPropertyName s_MainTex = [] {
        FastPropertyName name;
        name.Init("_MainTex");
        return name;
    }();
    table.clear();
    if (!enabled || mode != 1)
    {
        if (m_SetRendererTexture)
        {
            // Clear empties the whole sheet, not just the texture, so the mask interaction
            // property is brought up to date again right after.
            if (ShaderPropertySheet* sheet = renderer.GetWritablePropertySheet())
                sheet->Clear();
            renderer.UpdateMaskInteractionProperty();
            m_SetRendererTexture = false;
        }
        return;
    }
    float firstWidth = 0.0f;
    const Texture2D* firstTexture = nullptr;
    bool mixed = false;
    for (const SpriteData& entry : sprites)
    {
        // An id that leads to no sprite leaves the texture null, and the entry is skipped below.
        const Sprite* sprite = ObjectCast<Sprite>(FindObjectInRegistry(entry.sprite));
        const Texture2D* texture = sprite != nullptr ? sprite->GetRenderData().GetTexture() : nullptr;
        // Sprites without a texture of some size, and a first one without a
        // width, would divide by zero: they are not valid.
        if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
            continue;
        const Rectf& size = sprite->GetRect();
        // Only the first record needs a width, as it divides the sizes of all others; the negated
        // test turns away NaN as well.
        if (table.empty() && !(size.width > 0.0f))
            continue;
        if (table.empty())
        {
            firstWidth = size.width;
            firstTexture = texture;
        }
        mixed = mixed || texture != firstTexture;
        const Rectf& rect = sprite->GetRenderData().textureRect;
        const float tw = float(texture->GetDataWidth()), th = float(texture->GetDataHeight());
        const Vector2f& pivot = sprite->GetPivot();
        // A rectangle at x = 64, 32 wide, in a texture 256 wide runs from u = 0.25 to 0.375. A 32
        // by 64 sprite after a first one 32 wide gets the ratios 1 and 2.
        table.push_back(ParticleSheetSprite{rect.x / tw, rect.y / th, (rect.x + rect.width) / tw,
                                            (rect.y + rect.height) / th, 0.5f - pivot.x, 0.5f - pivot.y,
                                            size.width / firstWidth, size.height / firstWidth});
    }
    if (mixed)
    {
        // The renderer gets a single texture, so rectangles from others would show the wrong
        // pixels. The table keeps its length, and the copy is needed because the fill writes over
        // table[0] too.
        const ParticleSheetSprite first = table[0];
        std::fill(table.begin(), table.end(), first);
    }
    if (table.empty())
    {
        // The single record covers no area of the texture but keeps size ratios of 1, so the table
        // is never empty in sprite mode.
        table.push_back(ParticleSheetSprite{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f});
        return;
    }
    if (ShaderPropertySheet* sheet = renderer.GetWritablePropertySheet())
    {
        sheet->SetTextureID(s_MainTex.index, firstTexture->GetTextureID(), kTexDim2D);
        sheet->ComputeHash();
        // Set only when a sheet was there to take the texture, so the clearing branch above has
        // something to undo.
        m_SetRendererTexture = true;
    }
}
