/*
 * Looks up atlas regions by path and builds attachments filled from them. The three region-backed
 * factory methods go through RequireRegion, which calls FindRegion and raises when it gets null,
 * so no attachment is made for a missing path. The region attachment turns the region into corner
 * UVs at once, while both mesh kinds just keep the raw region values through CopyRegion. The
 * bounding box method touches no atlas, and the skin argument is ignored throughout.
 */
#include "Managed/SkeletalAnimation/Core/AtlasAttachmentLoader.h"

#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"

namespace SkeletalAnimation
{
namespace
{
// The region of path, or the error naming path, the kind and the attachment.
AtlasRegion_o* RequireRegion(AtlasAttachmentLoader_o* loader, vo::Vo2ZozString* name, vo::Vo2ZozString* path,
                             const char* kind)
{
    AtlasRegion_o* region = loader->FindRegion(path);
    // kind carries its own opening, such as " (mesh attachment: ", and the bracket is closed here,
    // so a new kind must follow that shape.
    if (region == nullptr)
        RaiseGeneral({"Region not found in atlas: ", path, kind, name, ")"});
    return region;
}

// The region fields a mesh of either kind keeps.
template <class Mesh> void CopyRegion(Mesh* mesh, AtlasRegion_o* region)
{
    // Works for any mesh type with these field names. The region itself is kept as rendererObject,
    // so its page stays reachable from the mesh.
    mesh->rendererObject = region;
    mesh->regionU = region->u;
    mesh->regionV = region->v;
    mesh->regionU2 = region->u2;
    mesh->regionV2 = region->v2;
    mesh->regionRotate = region->rotate;
    mesh->regionOffsetX = region->offsetX;
    mesh->regionOffsetY = region->offsetY;
    mesh->regionWidth = static_cast<float>(region->width);
    mesh->regionHeight = static_cast<float>(region->height);
    mesh->regionOriginalWidth = static_cast<float>(region->originalWidth);
    mesh->regionOriginalHeight = static_cast<float>(region->originalHeight);
}
} // namespace

// Stores the caller's array itself, not a copy, so later changes to its elements affect lookups.
void AtlasAttachmentLoader_o::Constructor(vo::Array<Atlas_o*>* value)
{
    if (value == nullptr)
        RaiseArgumentNull("atlases");
    atlases = value;
}

AtlasRegion_o* AtlasAttachmentLoader_o::FindRegion(vo::Vo2ZozString* name)
{
    for (uintptr_t i = 0, n = atlases->maxLength; i < n; ++i)
    {
        // An element is null-checked only when the search reaches it, so an earlier match hides a
        // null further on.
        AtlasRegion_o* region = vo::NullCheck(atlases->Data()[i])->FindRegion(name);
        if (region != nullptr)
            return region;
    }
    return nullptr;
}

RegionAttachment_o* AtlasAttachmentLoader_o::NewRegionAttachment(Skin_o*, vo::Vo2ZozString* name,
                                                                 vo::Vo2ZozString* path)
{
    AtlasRegion_o* region = RequireRegion(this, name, path, " (region attachment: ");
    RegionAttachment_o* attachment = vo::New<RegionAttachment_o>(name);
    attachment->rendererObject = region;
    // Needs the rotate flag along with the UVs, since a region stored turned maps its corners
    // differently.
    attachment->SetUVs(region->u, region->v, region->u2, region->v2, region->rotate);
    attachment->regionOffsetX = region->offsetX;
    attachment->regionOffsetY = region->offsetY;
    attachment->regionWidth = static_cast<float>(region->width);
    attachment->regionHeight = static_cast<float>(region->height);
    attachment->regionOriginalWidth = static_cast<float>(region->originalWidth);
    attachment->regionOriginalHeight = static_cast<float>(region->originalHeight);
    return attachment;
}

MeshAttachment_o* AtlasAttachmentLoader_o::NewMeshAttachment(Skin_o*, vo::Vo2ZozString* name, vo::Vo2ZozString* path)
{
    AtlasRegion_o* region = RequireRegion(this, name, path, " (mesh attachment: ");
    MeshAttachment_o* attachment = vo::New<MeshAttachment_o>(name);
    CopyRegion(attachment, region);
    return attachment;
}

WeightedMeshAttachment_o* AtlasAttachmentLoader_o::NewWeightedMeshAttachment(Skin_o*, vo::Vo2ZozString* name,
                                                                             vo::Vo2ZozString* path)
{
    AtlasRegion_o* region = RequireRegion(this, name, path, " (weighted mesh attachment: ");
    WeightedMeshAttachment_o* attachment = vo::New<WeightedMeshAttachment_o>(name);
    CopyRegion(attachment, region);
    return attachment;
}

// Needs no path because a bounding box has no image, so it cannot fail for a missing region.
BoundingBoxAttachment_o* AtlasAttachmentLoader_o::NewBoundingBoxAttachment(Skin_o*, vo::Vo2ZozString* name)
{
    return vo::New<BoundingBoxAttachment_o>(name);
}
} // namespace SkeletalAnimation
