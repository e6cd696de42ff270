/*
 * Holds the lists that make up a skeleton's setup data and looks up their entries by name. The
 * constructor creates the lists empty, and the lookups then read whatever they hold at the time of
 * the call, with no index or cache to refresh. Bones, slots, animations and IK constraints share
 * two templates, while skins and events are walked with an enumerator.
 */
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"

#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/EventData.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintData.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"

namespace SkeletalAnimation
{
namespace
{
// Works for any element type with a name field. The null check comes before the list is touched,
// and parameter should be the caller's own argument name, because it goes into the exception.
template <class T> int32_t IndexOfName(ExposedList<T*>* list, vo::Vo2ZozString* name, const char* parameter)
{
    if (name == nullptr)
        RaiseArgumentNull(parameter);
    // The data pointer and count are taken once, so the list must not change during the search.
    // Entries are dereferenced unchecked and must not be null.
    T* const* items = list->Data();
    for (int32_t i = 0, n = list->Count; i < n; ++i)
        if (TextEquals(items[i]->name, name))
            return i;
    return -1;
}

// Maps the index to the entry itself. In a list of root, hip and arm, "hip" gives 1 and so the
// second entry, while "leg" gives -1 and so null.
template <class T> T* FindByName(ExposedList<T*>* list, vo::Vo2ZozString* name, const char* parameter)
{
    const int32_t i = IndexOfName(list, name, parameter);
    return i < 0 ? nullptr : list->Data()[i];
}
} // namespace

// Only the lists are created here; the name, default skin, sizes and texts are left for the code
// that fills the object. A lookup on a fresh object walks an empty list and finds nothing.
void SkeletonData_o::Constructor()
{
    bones = ExposedList<BoneData_o*>::New();
    slots = ExposedList<SlotData_o*>::New();
    skins = ExposedList<Skin_o*>::New();
    events = ExposedList<EventData_o*>::New();
    animations = ExposedList<Animation_o*>::New();
    ikConstraints = ExposedList<IkConstraintData_o*>::New();
}

BoneData_o* SkeletonData_o::FindBone(vo::Vo2ZozString* boneName)
{
    return FindByName(bones, boneName, "boneName");
}

// The result is a position in bones, so it stays right only while that list keeps its order. Check
// for -1 before indexing with it.
int32_t SkeletonData_o::FindBoneIndex(vo::Vo2ZozString* boneName)
{
    return IndexOfName(bones, boneName, "boneName");
}

SlotData_o* SkeletonData_o::FindSlot(vo::Vo2ZozString* slotName)
{
    return FindByName(slots, slotName, "slotName");
}

int32_t SkeletonData_o::FindSlotIndex(vo::Vo2ZozString* slotName)
{
    return IndexOfName(slots, slotName, "slotName");
}

// Searches skins alone: a skin set as defaultSkin is found only if it is in that list too.
Skin_o* SkeletonData_o::FindSkin(vo::Vo2ZozString* skinName)
{
    if (skinName == nullptr)
        RaiseArgumentNull("skinName");
    for (auto it = skins->GetEnumerator(); it.MoveNext();)
        if (TextEquals(it.Current()->name, skinName))
            return it.Current();
    return nullptr;
}

// Compares through get_Name() instead of a name field, which is why this lookup does not go
// through FindByName.
EventData_o* SkeletonData_o::FindEvent(vo::Vo2ZozString* eventDataName)
{
    if (eventDataName == nullptr)
        RaiseArgumentNull("eventDataName");
    for (auto it = events->GetEnumerator(); it.MoveNext();)
        if (TextEquals(it.Current()->get_Name(), eventDataName))
            return it.Current();
    return nullptr;
}

Animation_o* SkeletonData_o::FindAnimation(vo::Vo2ZozString* animationName)
{
    return FindByName(animations, animationName, "animationName");
}

IkConstraintData_o* SkeletonData_o::FindIkConstraint(vo::Vo2ZozString* constraintName)
{
    return FindByName(ikConstraints, constraintName, "constraintName");
}

// Returns the name object itself, not a copy. Only a null name falls back to the full class name,
// the usual result of a managed ToString.
vo::Vo2ZozString* SkeletonData_o::ToString()
{
    return name != nullptr ? name : vo::StringNew(vo::ClassGetFullName(vo_Class()));
}

// The accessors: plain reads and writes of the fields.
vo::Vo2ZozString* SkeletonData_o::get_Name()
{
    return name;
}
void SkeletonData_o::set_Name(vo::Vo2ZozString* value)
{
    name = value;
}
// Hands out the live list, so adding to or reordering it changes what FindBone and FindBoneIndex
// return.
ExposedList<BoneData_o*>* SkeletonData_o::get_Bones()
{
    return bones;
}
ExposedList<SlotData_o*>* SkeletonData_o::get_Slots()
{
    return slots;
}
ExposedList<Skin_o*>* SkeletonData_o::get_Skins()
{
    return skins;
}
// Swaps the list reference and leaves defaultSkin as it was, so the default skin may be one that
// the new list does not hold.
void SkeletonData_o::set_Skins(ExposedList<Skin_o*>* value)
{
    skins = value;
}
Skin_o* SkeletonData_o::get_DefaultSkin()
{
    return defaultSkin;
}
// Does not add the skin to skins.
void SkeletonData_o::set_DefaultSkin(Skin_o* value)
{
    defaultSkin = value;
}
ExposedList<EventData_o*>* SkeletonData_o::get_Events()
{
    return events;
}
void SkeletonData_o::set_Events(ExposedList<EventData_o*>* value)
{
    events = value;
}
ExposedList<Animation_o*>* SkeletonData_o::get_Animations()
{
    return animations;
}
void SkeletonData_o::set_Animations(ExposedList<Animation_o*>* value)
{
    animations = value;
}
ExposedList<IkConstraintData_o*>* SkeletonData_o::get_IkConstraints()
{
    return ikConstraints;
}
// Later FindIkConstraint calls search the new list, and nothing is merged from the old one.
void SkeletonData_o::set_IkConstraints(ExposedList<IkConstraintData_o*>* value)
{
    ikConstraints = value;
}
float SkeletonData_o::get_Width()
{
    return width;
}
void SkeletonData_o::set_Width(float value)
{
    width = value;
}
float SkeletonData_o::get_Height()
{
    return height;
}
void SkeletonData_o::set_Height(float value)
{
    height = value;
}
vo::Vo2ZozString* SkeletonData_o::get_Version()
{
    return version;
}
void SkeletonData_o::set_Version(vo::Vo2ZozString* value)
{
    version = value;
}
vo::Vo2ZozString* SkeletonData_o::get_Hash()
{
    return hash;
}
void SkeletonData_o::set_Hash(vo::Vo2ZozString* value)
{
    hash = value;
}
} // namespace SkeletalAnimation
