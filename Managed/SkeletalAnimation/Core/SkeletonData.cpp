#include "Managed/SkeletalAnimation/Core/SkeletonData.h"

#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintData.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"

namespace SkeletalAnimation
{
namespace
{
template <class T> int32_t IndexOfName(ExposedList<T*>* list, vo::Vo2ZozString* name, const char* parameter)
{
    if (name == nullptr)
        RaiseArgumentNull(parameter);
    T* const* items = list->Data();
    for (int32_t i = 0, n = list->Count; i < n; ++i)
        if (TextEquals(items[i]->name, name))
            return i;
    return -1;
}

template <class T> T* FindByName(ExposedList<T*>* list, vo::Vo2ZozString* name, const char* parameter)
{
    const int32_t i = IndexOfName(list, name, parameter);
    return i < 0 ? nullptr : list->Data()[i];
}
} // namespace

void SkeletonData_o::Constructor()
{
    bones = ExposedList<BoneData_o*>::New();
    slots = ExposedList<SlotData_o*>::New();
    skins = ExposedList<Skin_o*>::New();
    events = ExposedList<vo::Vo2ZozObject*>::New();
    animations = ExposedList<vo::Vo2ZozObject*>::New();
    ikConstraints = ExposedList<IkConstraintData_o*>::New();
}

BoneData_o* SkeletonData_o::FindBone(vo::Vo2ZozString* boneName)
{
    return FindByName(bones, boneName, "boneName");
}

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

Skin_o* SkeletonData_o::FindSkin(vo::Vo2ZozString* skinName)
{
    if (skinName == nullptr)
        RaiseArgumentNull("skinName");
    for (auto it = skins->GetEnumerator(); it.MoveNext();)
        if (TextEquals(it.Current()->name, skinName))
            return it.Current();
    return nullptr;
}

IkConstraintData_o* SkeletonData_o::FindIkConstraint(vo::Vo2ZozString* constraintName)
{
    return FindByName(ikConstraints, constraintName, "constraintName");
}

vo::Vo2ZozString* SkeletonData_o::ToString()
{
    return name != nullptr ? name : vo::StringNew(vo::ClassGetFullName(vo_Class()));
}
} // namespace SkeletalAnimation
