/*
 * Maps a texture's usage mode to a four-component decode vector, once on its own and once with an
 * intensity folded into x for some modes. Both switches group the modes alike (1 with 7, 2 with
 * 5), so a change to one may need its match in the other.
 */
#include "Runtime/GfxDevice/TextureDecodeValues.h"

#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
// 2^2.2 and 5^2.2 as single-precision constants.
const float kTextureDecodeDoubleLinear = 4.594794f;
const float kTextureDecodeRGBMLinear = 34.493244f;
} // namespace

Vector4f GetTextureDecodeValues(int usageMode, bool linear)
{
    switch (usageMode)
    {
    case 1:
    case 7: return Vector4f(linear ? kTextureDecodeDoubleLinear : 2.0f, 1.0f, 0.0f, 0.0f);
    case 2:
    case 5: return Vector4f(linear ? kTextureDecodeRGBMLinear : 5.0f, linear ? 2.2f : 1.0f, 0.0f, 1.0f);
    case 4: return Vector4f(2.0f, 1.0f, -1.0f, 0.0f);
    default: return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
}

Vector4f GetTextureDecodeValuesWithIntensity(int usageMode, bool decodeLinear, bool colorSpaceLinear, float intensity)
{
    // Used by mode 0 and by modes 2 and 5 without linear decoding; modes 1 and 7 ignore the colour
    // space flag. With both flags off and intensity 2, mode 5 gives (10, 1, 0, 1).
    const float scaled = colorSpaceLinear ? ShaderGammaToLinear(intensity) : intensity;
    Vector4f result(1.0f, 1.0f, 0.0f, 0.0f);
    switch (usageMode)
    {
    case 0: result.x = scaled; break;
    case 1:
    case 7: result.x = decodeLinear ? ShaderGammaToLinear(2.0f * intensity) : 2.0f * intensity; break;
    case 2:
    case 5:
        result.w = 1.0f;
        if (decodeLinear)
        {
            result.x = ShaderGammaToLinear(intensity) * kTextureDecodeRGBMLinear;
            result.y = 2.2f;
        }
        else
        {
            result.x = scaled * 5.0f;
        }
        break;
    case 4:
        result.x = 2.0f;
        result.z = -1.0f;
        break;
    default: break;
    }
    return result;
}
