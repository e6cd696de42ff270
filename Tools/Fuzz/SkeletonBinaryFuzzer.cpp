// Fuzzes the binary skeleton reader (skeleton files are outside data): any
// bytes read as skeleton data or raise a managed error; no crash, no
// allocation beyond the input's size, no hang.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/SkeletonBinary.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstdint>
#include <cstring>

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
// Like the three makers below, uses only the name: a skin or path from the input leads to no
// lookup here.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    // The static's initializer runs on the first input only, and has to come before the managed
    // allocations below.
    static const bool started = [] {
        vo::Initialize();
        SkeletalAnimation::RegisterSkeletalAnimationClasses();
        return true;
    }();
    (void)started;
    using namespace SkeletalAnimation;
    // Holds exactly size bytes, so a read past the input is also a read past the array. It is
    // allocated outside the try, so a managed error raised here is not swallowed.
    vo::Array<uint8_t>* bytes = vo::Array<uint8_t>::New(static_cast<intptr_t>(size));
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size > 0)
        std::memcpy(bytes->Data(), data, size);
    // Only ManagedException counts as a refusal; another exception type leaves the function and
    // ends the run.
    try
    {
        // The cast changes only the pointer's type and checks nothing, so the compiler will not
        // notice if the loader stops listing AttachmentLoader_o among its INTERFACES.
        SkeletonBinary_o* reader =
            vo::New<SkeletonBinary_o>(reinterpret_cast<AttachmentLoader_o*>(vo::New<Fuzz::FuzzAttachmentLoader_o>()));
        // Set on the reader beforehand, as ReadSkeletonData is passed no scale of its own.
        reader->set_Scale(0.5f);
        // The data read is dropped: finishing or raising is all that matters here.
        reader->ReadSkeletonData(vo::New<vo::MemoryStream_o>(bytes));
    }
    catch (const vo::ManagedException&)
    {
    }
    return 0;
}
