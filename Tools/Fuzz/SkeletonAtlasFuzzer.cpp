// Fuzzes the texture atlas text reader (atlases ship beside skeletons as
// outside data): any text either reads or raises a managed error; no crash,
// no hang, no out-of-bounds access.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Managed/SkeletalAnimation/Core/Atlas.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstdint>
#include <string>

namespace SkeletalAnimation::Fuzz
{
// Gives every page without a size 64 by 64, as a texture would.
VO_MANAGED_CLASS(FuzzTextureLoader, vo::Object_o, "SkeletalAnimationFuzz.dll", "SkeletalAnimation.Fuzz",
                 vo::kClassPublic,
    INTERFACES(TextureLoader_o),
    METHOD(Public, void, Load, (AtlasPage_o * page, vo::Vo2ZozString* path)),
    METHOD(Public, void, Unload, (vo::Vo2ZozObject * texture)));
} // namespace SkeletalAnimation::Fuzz
VO_DEFINE_TYPE(SkeletalAnimation::Fuzz::FuzzTextureLoader_o);

namespace SkeletalAnimation::Fuzz
{
void FuzzTextureLoader_o::Load(AtlasPage_o* page, vo::Vo2ZozString*)
{
    if (page->width == 0 || page->height == 0)
        page->width = page->height = 64;
}
void FuzzTextureLoader_o::Unload(vo::Vo2ZozObject*)
{
}
} // namespace SkeletalAnimation::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static const bool started = [] {
        vo::Initialize();
        SkeletalAnimation::RegisterSkeletalAnimationClasses();
        return true;
    }();
    (void)started;
    using namespace SkeletalAnimation;
    try
    {
        vo::Vo2ZozString* text = vo::StringNewLength(reinterpret_cast<const char*>(data), size);
        Atlas_o* atlas = vo::New<Atlas_o>(vo::New<vo::StringReader_o>(text), vo::StringNew(""),
                                          reinterpret_cast<TextureLoader_o*>(vo::New<Fuzz::FuzzTextureLoader_o>()));
        for (int32_t i = 0; i < atlas->Regions()->Count; ++i)
            DOROD_FUZZ_CHECK((*atlas->Regions())[i]->width >= 0 || (*atlas->Regions())[i]->width == INT32_MIN);
        atlas->FlipV();
    }
    catch (const vo::ManagedException&)
    {
    }
    return 0;
}
