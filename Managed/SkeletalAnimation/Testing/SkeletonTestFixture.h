// The skeletal runtime's tests: the runtime with the assembly registered,
// texts, raised exception classes, and hand-made skeleton data.
#pragma once

#include "Managed/SkeletalAnimation/Core/Attachment.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/IkConstraint.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintData.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace SkeletalAnimation::Testing
{
// A float array of the values, in order.
inline vo::Array<float>* Floats(std::initializer_list<float> values)
{
    // The length is fixed here, and the values are then written straight into the array's storage.
    // An empty list gives an array of length 0 and the loop writes nothing.
    vo::Array<float>* array = vo::Array<float>::New(static_cast<intptr_t>(values.size()));
    float* out = array->Data();
    for (float v : values)
        *out++ = v;
    return array;
}

inline vo::Vo2ZozString* S(const char* text)
{
    return vo::StringNew(text);
}

// The class of the managed exception fn raised ("System.ArgumentException"),
// "" for none.
template <class Fn> std::string RaisedClass(Fn fn)
{
    // The text starts with the class name and a colon follows it, so "System.ArgumentException:
    // text" is cut to "System.ArgumentException". Without a colon find answers npos and substr
    // keeps the whole text, which leaves "" as it is.
    std::string raised = votesting::Raised(fn);
    return raised.substr(0, raised.find(':'));
}

class SkeletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registration needs a started runtime, and Bone_o is used only after both. This runs
        // before each test; later registrations change nothing.
        vo::Initialize();
        RegisterSkeletalAnimationClasses();
        // The y direction is one static setting shared by all bones, so a test that flips it would
        // affect the tests after it. TearDown puts back the value read here.
        m_YDown = Bone_o::YDown();
    }
    void TearDown() override { Bone_o::SetYDown(m_YDown); }

    SkeletonData_o* NewData() { return vo::New<SkeletonData_o>(); }
    // A bone named name under parent (null for a root), appended to data.
    BoneData_o* AddBone(SkeletonData_o* data, const char* name, BoneData_o* parent, float x = 0, float y = 0,
                        float rotation = 0)
    {
        // The parent must exist before it can be passed in, so bones added to the same data
        // through this helper stand in the list with parents ahead of their children.
        BoneData_o* bone = vo::New<BoneData_o>(S(name), parent);
        bone->x = x;
        bone->y = y;
        bone->rotation = rotation;
        data->bones->Add(bone);
        return bone;
    }
    SlotData_o* AddSlot(SkeletonData_o* data, const char* name, BoneData_o* bone, const char* attachment = nullptr)
    {
        SlotData_o* slot = vo::New<SlotData_o>(S(name), bone);
        // Without an attachment name the field keeps what the constructor gave it, and no empty
        // string is stored.
        if (attachment != nullptr)
            slot->attachmentName = S(attachment);
        data->slots->Add(slot);
        return slot;
    }
    IkConstraintData_o* AddIk(SkeletonData_o* data, const char* name, std::initializer_list<BoneData_o*> bones,
                              BoneData_o* target)
    {
        IkConstraintData_o* constraint = vo::New<IkConstraintData_o>(S(name));
        // The bones enter the constraint in the order the test lists them, so a chain is written
        // in the order the constraint should hold it.
        for (BoneData_o* bone : bones)
            constraint->bones->Add(bone);
        constraint->target = target;
        data->ikConstraints->Add(constraint);
        return constraint;
    }

private:
    bool m_YDown = false;
};
} // namespace SkeletalAnimation::Testing
