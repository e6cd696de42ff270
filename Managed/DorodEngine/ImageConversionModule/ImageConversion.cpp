/*
 * Forwards PNG encoding and image loading to engine natives, translating only types: managed
 * objects pass through as references and booleans cross as 32-bit integers.
 */
#include "Managed/DorodEngine/ImageConversionModule/ImageConversion.h"

#include "Managed/DorodEngine/ImageConversionModule/ImageConversionModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
vo::Array<uint8_t>* ImageConversion_o::EncodeToPNG(Texture2D_o* tex)
{
    typedef vo::Vo2ZozArray* (*EncodeToPNGFn)(vo::Vo2ZozObject*);
    // The native's result is typed as a plain array; the cast only restores the byte element type
    // and leaves null as null.
    return static_cast<vo::Array<uint8_t>*>(
        VO_INTERNAL_CALL(EncodeToPNGFn, "DorodEngine.ImageConversion::EncodeToPNG(DorodEngine.Texture2D)")(tex));
}

bool ImageConversion_o::LoadImage(Texture2D_o* tex, vo::Array<uint8_t>* data, bool markNonReadable)
{
    typedef int32_t (*LoadImageFn)(vo::Vo2ZozObject*, vo::Vo2ZozArray*, int32_t);
    // The flag is widened on the way in and the result is narrowed on the way out, where any
    // nonzero value counts as true.
    return FromInternalBool(VO_INTERNAL_CALL(
        LoadImageFn, "DorodEngine.ImageConversion::LoadImage(DorodEngine.Texture2D,System.Byte[],System.Boolean)")(
        tex, data, ToInternalBool(markNonReadable)));
}
} // namespace DorodEngine
