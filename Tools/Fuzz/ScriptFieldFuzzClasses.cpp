/*
 * Registers four small script classes under an assembly name of their own, hands out the skeletal
 * animation script classes by index, and checks what a field read left in an instance.
 * EnsureScripting comes first, as it passes RegisterFuzzClasses to the scripting start-up. After a
 * read, CheckReadScript bounds the containers and then hands the script to CheckWritesAgain, which
 * sends the fields through the transfer code once more, into a buffer that is thrown away.
 */
#include "Tools/Fuzz/ScriptFieldFuzzClasses.h"

#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/ScriptingFuzzSupport.h"

#include "Managed/SkeletalAnimation/Components/SkeletonAtlasAsset.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimator.h"
#include "Managed/SkeletalAnimation/Components/SkeletonDataAsset.h"
#include "Managed/SkeletalAnimation/Components/SkeletonGhost.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRagdoll2D.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRagdoll3D.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtility.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityBone.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityEyeConstraint.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityGroundConstraint.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityKinematicShadow.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"

#include <cstring>

namespace ScriptFieldFuzz
{
namespace
{
constexpr const char* kAssembly = "ScriptFieldFuzz.dll";
// Set on the nested class and the struct below; the enum and the script itself go without it.
constexpr uint32_t kSerializable = vo::kClassPublic | vo::kClassSerializable;

void State_Hook(vo::ClassInfo* k)
{
    // Must agree with the type of value__, the enum's only field, which is an int16_t.
    vo::SetEnumUnderlyingType(k, vo::corlib::Int16());
}

// The image is looked up by the same name that the class definitions below carry, so both have to
// use kAssembly.
vo::ImageInfo* RegisterFuzzClasses()
{
    vo::RegisterClass(Item_o::vo_Class());
    vo::RegisterClass(Point_v::vo_Class());
    vo::RegisterClass(State_v::vo_Class());
    vo::RegisterClass(Script_o::vo_Class());
    return vo::ImageGet(kAssembly);
}

template<class T>
size_t ArrayCount(vo::Array<T>* array)
{
    return array != nullptr ? vo::ArrayLength(array) : 0;
}
// Measures the backing array, not the list's own element count, so the caller's bound also covers
// capacity that a read allocated but did not fill.
template<class T>
size_t ListCount(vo::List<T>* list)
{
    return list != nullptr && list->_items != nullptr ? vo::ArrayLength(list->_items) : 0;
}
} // namespace

// The field macros are the ones the header expands inside the structs, so a field added there
// reaches both the layout and the class's metadata.
VO_DEFINE_CLASS(Item_o, vo::NoStatics, kAssembly, "Fuzz", "Item", vo::ObjectParent, kSerializable,
                SCRIPT_FIELD_FUZZ_ITEM_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Point_v, vo::NoStatics, kAssembly, "Fuzz", "Point", vo::ValueTypeParent,
                kSerializable | vo::kClassSealed, SCRIPT_FIELD_FUZZ_POINT_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(State_v, vo::NoStatics, kAssembly, "Fuzz", "State", vo::EnumParent, vo::kClassPublic | vo::kClassSealed,
                SCRIPT_FIELD_FUZZ_STATE_FIELDS, VO_NO_METHODS, &State_Hook)
VO_DEFINE_CLASS(Script_o, vo::NoStatics, kAssembly, "Fuzz", "Script", MonoBehaviour_o, vo::kClassPublic,
                SCRIPT_FIELD_FUZZ_SCRIPT_FIELDS, VO_NO_METHODS, nullptr)

void EnsureScripting()
{
    StartScriptingForFuzzing(kAssembly, &RegisterFuzzClasses);
    SkeletalAnimation::RegisterSkeletalAnimationClasses();
}

namespace
{
vo::ClassInfo* const* SkeletonScriptClasses()
{
    using namespace SkeletalAnimation;
    // A function-local static, so the classes are first asked for on the first call, not during
    // static initialisation. The position is the index callers use: the named read takes it from
    // its first byte, so reordering or adding entries changes which class a stored input reaches.
    static vo::ClassInfo* const s_Classes[] = {
        SkeletonDataAsset_o::vo_Class(),
        SkeletonAtlasAsset_o::vo_Class(),
        SkeletonRenderer_o::vo_Class(),
        SkeletonAnimation_o::vo_Class(),
        SkeletonAnimator_o::vo_Class(),
        SkeletonGhost_o::vo_Class(),
        SkeletonUtility_o::vo_Class(),
        SkeletonUtilityBone_o::vo_Class(),
        SkeletonUtilityEyeConstraint_o::vo_Class(),
        SkeletonUtilityGroundConstraint_o::vo_Class(),
        SkeletonUtilityKinematicShadow_o::vo_Class(),
        SkeletonRagdoll2D_o::vo_Class(),
        SkeletonRagdoll3D_o::vo_Class(),
    };
    return s_Classes;
}
// Has to match the entries of s_Classes by hand, because that array leaves its function as a bare
// pointer. A larger number would let an index read past its end.
constexpr size_t kSkeletonScriptClassCount = 13;
} // namespace

size_t SkeletonScriptClassCount()
{
    return kSkeletonScriptClassCount;
}

vo::ClassInfo* SkeletonScriptClass(size_t index)
{
    // Indices 0 to 12 give a class, and 13 or more gives null.
    return index < kSkeletonScriptClassCount ? SkeletonScriptClasses()[index] : nullptr;
}

void CheckWritesAgain(vo::Vo2ZozObject* instance, vo::ClassInfo* klass)
{
    dynamic_array<uint8_t> written(kMemSerialization);
    MemoryCacheWriter sink(written);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    TransferScriptFields(writer, instance, klass, nullptr);
    // The written bytes are not compared with anything; only the writer's own report of success
    // counts.
    DOROD_FUZZ_CHECK(writer.GetCachedWriter().CompleteWriting());
}

void CheckReadScript(Script_o* script, size_t stored)
{
    DOROD_FUZZ_CHECK(ArrayCount(script->ints) <= stored);
    DOROD_FUZZ_CHECK(ArrayCount(script->texts) <= stored);
    DOROD_FUZZ_CHECK(ListCount(script->floats) <= stored);
    DOROD_FUZZ_CHECK(ArrayCount(script->items) <= stored);
    DOROD_FUZZ_CHECK(ListCount(script->points) <= stored);
    DOROD_FUZZ_CHECK(ArrayCount(script->targets) <= stored);
    uint8_t flag = 0;
    // Copies the raw byte, because loading a bool that holds, say, 7 is undefined and the compiler
    // could take the check below as always true.
    std::memcpy(&flag, &script->b, 1);
    DOROD_FUZZ_CHECK(flag <= 1);
    CheckWritesAgain(script, Script_o::vo_Class());
}
} // namespace ScriptFieldFuzz
