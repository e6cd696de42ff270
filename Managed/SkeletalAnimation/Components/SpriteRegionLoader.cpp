/*
 * Turns a sprite into an attachment in two stages. The constructor checks the packing, keeps the
 * sprite and shader, and multiplies the texture's pixels by their alpha; NewRegionAttachment later
 * finds or builds the region for that texture, then fills in UVs, size and pivot offset from the
 * sprite itself. Both shared tables use the texture's instance ID as their key, so sprites cut
 * from one texture meet in the same entries. A null sprite field is how the second stage knows
 * that the first refused.
 */
#include "Managed/SkeletalAnimation/Components/SpriteRegionLoader.h"

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/DorodException.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/SkeletalAnimation/Core/AtlasPage.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

namespace
{
// The sprite packing mode of tight packing, and the rotation that allows any.
constexpr int32_t kSpritePackingTight = 0;
constexpr int32_t kSpritePackingRotationAny = 15;

// Every pixel's r, g and b times its a, written back and applied. An engine
// error (the texture is not readable) answers false and changes nothing.
bool PremultiplySpriteTexture(Texture2D_o* texture)
{
    try
    {
        vo::Array<Color_v>* pixels = texture->GetPixels();
        Color_v* p = vo::NullCheck(pixels)->Data();
        for (uintptr_t i = 0, n = pixels->maxLength; i < n; ++i)
        {
            p[i].r = p[i].r * p[i].a;
            p[i].g = p[i].g * p[i].a;
            p[i].b = p[i].b * p[i].a;
        }
        texture->SetPixels(pixels);
        texture->Apply();
        return true;
    }
    catch (const vo::ManagedException& e)
    {
        // Other managed exceptions, such as the one from a failed null check, are not an answer
        // about the texture and go on to the caller.
        if (vo::IsInst(e.GetException(), DorodException_o::vo_Class()) == nullptr)
            throw;
        return false;
    }
}
} // namespace

SpriteRegionTable* SpriteRegionLoader_o::RegionTable()
{
    vo_Statics* statics = vo_GetStatics();
    if (statics->regionTable == nullptr)
        statics->regionTable = SpriteRegionTable::New();
    return statics->regionTable;
}

// Holds instance IDs and not the textures, so an entry does not keep its texture alive.
vo::List<int32_t>* SpriteRegionLoader_o::PremultipliedTextures()
{
    vo_Statics* statics = vo_GetStatics();
    if (statics->premultipliedTextures == nullptr)
        statics->premultipliedTextures = vo::List<int32_t>::New();
    return statics->premultipliedTextures;
}

void SpriteRegionLoader_o::Constructor(Sprite_o* spriteToLoad, Shader_o* shaderToUse)
{
    vo::NullCheck(spriteToLoad);
    // The packed test has to come first: tight is mode 0, so an unpacked sprite whose mode reads 0
    // would otherwise be refused.
    if (spriteToLoad->get_packed() && spriteToLoad->get_packingMode() == kSpritePackingTight)
    {
        refusedSprite = spriteToLoad->get_name();
        Debug_o::LogError(vo::Concat("SpriteRegionLoader: tight packing is not supported. Sprite: ", refusedSprite));
        return;
    }
    // Set before the search below, whose early return must still leave a loader that can build
    // attachments.
    sprite = spriteToLoad;
    shader = shaderToUse;

    Texture2D_o* texture = spriteToLoad->get_texture();
    const int32_t id = vo::NullCheck(texture)->GetInstanceID();
    vo::List<int32_t>* done = PremultipliedTextures();
    for (int32_t i = 0; i < done->Count(); ++i)
    {
        if (done->At(i) == id)
            return;
    }
    // The ID is recorded only on success, so a texture that could not be read is tried again by
    // the next loader made for it.
    if (PremultiplySpriteTexture(texture))
        done->Add(id);
}

RegionAttachment_o* SpriteRegionLoader_o::NewRegionAttachment(Skin_o*, vo::Vo2ZozString* name, vo::Vo2ZozString*)
{
    // Refusing in the constructor leaves nothing to build from.
    if (sprite == nullptr)
        RaiseGeneral({"SpriteRegionLoader: no region attachment for the tightly packed sprite ", refusedSprite});
    auto* attachment = vo::New<RegionAttachment_o>(name);

    Texture2D_o* texture = sprite->get_texture();
    const int32_t id = vo::NullCheck(texture)->GetInstanceID();
    SpriteRegionTable* table = RegionTable();
    AtlasRegion_o* region = nullptr;
    if (!table->TryGetValue(id, &region))
    {
        auto* material = vo::New<Material_o>(shader);
        // The name is fixed by the first sprite to ask; later sprites of the texture find the
        // region in the table and skip this block.
        material->set_name(sprite->get_packed() ? vo::StringNew(kPackedSpriteMaterialName)
                                                : vo::Concat(sprite->get_name(), kSpriteMaterialSuffix));
        material->set_mainTexture(texture);
        auto* page = vo::New<AtlasPage_o>();
        page->rendererObject = material;
        region = vo::New<AtlasRegion_o>();
        region->page = page;
        table->Set(id, region);
    }

    Rect_v rect = sprite->get_textureRect();
    const float width = static_cast<float>(texture->get_width());
    const float height = static_cast<float>(texture->get_height());
    // Pixel edges become fractions of the texture: x 8 of a width of 64 gives 0.125, and x 48
    // gives 0.75.
    const float xMin = Mathf_v::InverseLerp(0.0f, width, rect.get_xMin());
    const float yMin = Mathf_v::InverseLerp(0.0f, height, rect.get_yMin());
    const float xMax = Mathf_v::InverseLerp(0.0f, width, rect.get_xMax());
    const float yMax = Mathf_v::InverseLerp(0.0f, height, rect.get_yMax());
    const bool rotated = sprite->get_packed() && sprite->get_packingRotation() == kSpritePackingRotationAny;
    // The top edge is passed before the bottom one, so the first v is yMax and the second is yMin.
    attachment->SetUVs(xMin, yMax, xMax, yMin, rotated);

    attachment->rendererObject = region;
    attachment->r = attachment->g = attachment->b = attachment->a = 1.0f;
    attachment->scaleX = 1.0f;
    attachment->scaleY = 1.0f;

    // The pivot's distance from the centre, in world units.
    Bounds_v bounds = sprite->get_bounds();
    const Vector3_v min = bounds.get_min();
    const Vector3_v max = bounds.get_max();
    const float pixelsPerUnit = sprite->get_pixelsPerUnit();
    // The bounds are measured from the pivot, so the place of 0 between min and max is the pivot's
    // fraction. For a rectangle 40 pixels wide at 10 pixels a unit with the pivot on its left
    // edge, the fraction is 0 and the offset is 40 * 0.5 / 10 = 2 units.
    attachment->regionOffsetX = rect.get_width() * (0.5f - Mathf_v::InverseLerp(min.x, max.x, 0.0f)) / pixelsPerUnit;
    attachment->regionOffsetY = rect.get_height() * (0.5f - Mathf_v::InverseLerp(min.y, max.y, 0.0f)) / pixelsPerUnit;

    const Vector3_v size = bounds.get_size();
    attachment->width = attachment->regionWidth = attachment->regionOriginalWidth = size.x;
    attachment->height = attachment->regionHeight = attachment->regionOriginalHeight = size.y;
    // Comes last because the corner offsets are worked out from the size, scale and region offsets
    // set above.
    attachment->UpdateOffset();
    return attachment;
}

MeshAttachment_o* SpriteRegionLoader_o::NewMeshAttachment(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotImplementedException(), nullptr));
}

WeightedMeshAttachment_o* SpriteRegionLoader_o::NewWeightedMeshAttachment(Skin_o*, vo::Vo2ZozString*,
                                                                          vo::Vo2ZozString*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotImplementedException(), nullptr));
}

BoundingBoxAttachment_o* SpriteRegionLoader_o::NewBoundingBoxAttachment(Skin_o*, vo::Vo2ZozString*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotImplementedException(), nullptr));
}
} // namespace SkeletalAnimation
