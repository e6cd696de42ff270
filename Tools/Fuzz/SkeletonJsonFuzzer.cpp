// Fuzzes the JSON text parser and the JSON skeleton reader over it (skeleton
// files are outside data): any text parses, and reads as skeleton data or
// raises a managed error; no crash, no deep recursion, no hang.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/Json.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/SkeletonJson.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstdint>

namespace SkeletalAnimation::Fuzz
{
// Makes every attachment kind without an atlas.
VO_MANAGED_CLASS(FuzzAttachmentLoader, vo::Object_o, "SkeletalAnimationFuzz.dll", "SkeletalAnimation.Fuzz",
                 vo::kClassPublic,
    INTERFACES(AttachmentLoader_o),
    METHOD(Public, RegionAttachment_o*, NewRegionAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, MeshAttachment_o*, NewMeshAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, WeightedMeshAttachment_o*, NewWeightedMeshAttachment,
           (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, BoundingBoxAttachment_o*, NewBoundingBoxAttachment, (Skin_o * skin, vo::Vo2ZozString* name)));
} // namespace SkeletalAnimation::Fuzz
VO_DEFINE_TYPE(SkeletalAnimation::Fuzz::FuzzAttachmentLoader_o);

namespace SkeletalAnimation::Fuzz
{
// Keeps the name and leaves path unused, so an attachment whose path names nothing is still made.
RegionAttachment_o* FuzzAttachmentLoader_o::NewRegionAttachment(Skin_o*, vo::Vo2ZozString* name, vo::Vo2ZozString*)
{
    return vo::New<RegionAttachment_o>(name);
}
MeshAttachment_o* FuzzAttachmentLoader_o::NewMeshAttachment(Skin_o*, vo::Vo2ZozString* name, vo::Vo2ZozString*)
{
    return vo::New<MeshAttachment_o>(name);
}
WeightedMeshAttachment_o* FuzzAttachmentLoader_o::NewWeightedMeshAttachment(Skin_o*, vo::Vo2ZozString* name,
                                                                            vo::Vo2ZozString*)
{
    return vo::New<WeightedMeshAttachment_o>(name);
}
BoundingBoxAttachment_o* FuzzAttachmentLoader_o::NewBoundingBoxAttachment(Skin_o*, vo::Vo2ZozString* name)
{
    return vo::New<BoundingBoxAttachment_o>(name);
}
} // namespace SkeletalAnimation::Fuzz

// Gives the same text to two separate passes: parse and write back, then read as a skeleton. Each
// has its own try, so text the first refuses still reaches the second.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    // Registration has to happen before objects of those classes are made; a static initializer
    // does it once, ahead of the first allocation.
    static const bool started = [] {
        vo::Initialize();
        SkeletalAnimation::RegisterSkeletalAnimationClasses();
        return true;
    }();
    (void)started;
    using namespace SkeletalAnimation;
    // The length is passed along, so the input needs no terminating zero. Both passes share this
    // string.
    vo::Vo2ZozString* text = vo::StringNewLength(reinterpret_cast<const char*>(data), size);
    try
    {
        // Whatever Deserialize returns goes to Serialize unchecked, so the writer meets the shapes
        // the parser builds; its output is dropped. If the parse raises, Serialize is skipped.
        vo::Vo2ZozObject* tree = Json_o::Deserialize(vo::New<vo::StringReader_o>(text));
        Json_o::Serialize(tree);
    }
    catch (const vo::ManagedException&)
    {
    }
    try
    {
        // Reader and loader are made anew for each input, so nothing they hold carries over to the
        // next.
        SkeletonJson_o* reader =
            vo::New<SkeletonJson_o>(reinterpret_cast<AttachmentLoader_o*>(vo::New<Fuzz::FuzzAttachmentLoader_o>()));
        reader->set_Scale(0.5f);
        // Needs a StringReader of its own, since the parse above has already moved the first one
        // through the text.
        reader->ReadSkeletonData(vo::New<vo::StringReader_o>(text));
    }
    catch (const vo::ManagedException&)
    {
    }
    return 0;
}
