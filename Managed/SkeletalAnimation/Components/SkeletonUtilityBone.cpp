/*
 * Passes position, rotation, scale and flip between one bone and one object's transform, in the
 * direction that mode sets. OnEnable only finds the utility and registers; while isValid is false,
 * DoUpdate hands over to Reset, which caches the transforms and calls DoUpdate back once the
 * renderer is valid. The bone found by name is kept until the next Reset, which the utility's
 * BonesReset event also triggers. FlipX works outside that cycle and needs a bone already found
 * when it turns the object.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityBone.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Gizmos.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/SkeletalAnimation/Components/ComponentSupport.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace SkeletalAnimation
{
using namespace DorodEngine;

namespace
{
SkeletonUtilityHandler_o* BoneResetHandler(SkeletonUtilityBone_o* self)
{
    // The lookup is by name and parameter count, so renaming HandleOnReset means changing this
    // text too. Each call makes a new handler; removal still works because delegates compare by
    // target and method.
    static const vo::MethodInfo* s_Method = vo::ClassGetMethod(SkeletonUtilityBone_o::vo_Class(), "HandleOnReset", 0);
    return SkeletonUtilityHandler_o::New(self, s_Method);
}
} // namespace

bool SkeletonUtilityBone_o::get_NonUniformScale()
{
    return nonUniformScale;
}

void SkeletonUtilityBone_o::HandleOnReset()
{
    Reset();
}

// DoUpdate and Reset call each other, but the chain ends: DoUpdate comes here only while isValid
// is false, and Reset calls it back only after setting isValid to true.
void SkeletonUtilityBone_o::Reset()
{
    bone = nullptr;
    ownTransform = transform();
    if (Object_o::op_Implicit(skeletonUtility) && Object_o::op_Implicit(skeletonUtility->skeletonRenderer))
    {
        isValid = skeletonUtility->skeletonRenderer->isValid;
        if (!isValid)
            return;
        skeletonTransform = skeletonUtility->transform();
        SkeletonUtilityHandler_o* handler = BoneResetHandler(this);
        // Removing first keeps a single subscription when OnEnable or an earlier Reset has already
        // added this handler.
        skeletonUtility->remove_BonesReset(handler);
        skeletonUtility->add_BonesReset(handler);
        DoUpdate();
    }
    else
    {
        isValid = false;
    }
}

void SkeletonUtilityBone_o::OnEnable()
{
    skeletonUtility = GetInParent<SkeletonUtility_o>(transform());
    if (!Object_o::op_Implicit(skeletonUtility))
        return;
    skeletonUtility->RegisterBone(this);
    skeletonUtility->add_BonesReset(BoneResetHandler(this));
}

void SkeletonUtilityBone_o::OnDisable()
{
    if (!Object_o::op_Implicit(skeletonUtility))
        return;
    skeletonUtility->remove_BonesReset(BoneResetHandler(this));
    skeletonUtility->UnregisterBone(this);
}

void SkeletonUtilityBone_o::DoUpdate()
{
    if (!isValid)
    {
        Reset();
        return;
    }
    Skeleton_o* skeleton = vo::NullCheck(skeletonUtility->skeletonRenderer->skeleton);
    if (bone == nullptr)
    {
        if (IsNullOrEmpty(boneName))
            return;
        // The result is reused until Reset clears it, so a changed boneName has no effect before
        // then.
        bone = skeleton->FindBone(boneName);
        if (bone == nullptr)
        {
            Debug_o::LogError(vo::Concat(kUtilityBoneNotFound, boneName), this);
            return;
        }
    }

    float flipCompensation = 0.0f;
    if (followFlip && (boneFlipX || bone->flipX) && bone->parent != nullptr)
        flipCompensation = bone->parent->worldRotation * -2.0f;

    if (mode == BoneMode::Follow)
    {
        if (followFlip)
            boneFlipX = bone->flipX;
        if (followPosition)
            ownTransform->set_localPosition(Vector3_v{bone->x, bone->y, 0.0f});
        if (followRotation)
        {
            if (bone->data->inheritRotation)
            {
                // A parent with worldRotation 20 gives a flipCompensation of -40, so an ikRotation
                // of 30 becomes 30 + 40 = 70 about z, after the half turn about y.
                if (bone->flipX)
                    ownTransform->set_localRotation(Quaternion_v::Euler(0.0f, 180.0f, bone->ikRotation - flipCompensation));
                else
                    ownTransform->set_localRotation(Quaternion_v::Euler(0.0f, 0.0f, bone->ikRotation));
            }
            else
            {
                // Without inherited rotation the angle is set in world space, on top of the
                // skeleton's own. Mirroring one axis reverses the turn and mirroring both cancels
                // out: e.z 10 and worldRotation 30 give -20 with one flip, 40 with none or two.
                Vector3_v e = skeletonTransform->rotation().get_eulerAngles();
                const float s = skeleton->flipX != skeleton->flipY ? -1.0f : 1.0f;
                ownTransform->set_rotation(Quaternion_v::Euler(e.x, e.y, e.z + s * bone->worldRotation));
            }
        }
        if (followScale)
        {
            ownTransform->set_localScale(Vector3_v{bone->scaleX, bone->scaleY, bone->worldFlipX ? -1.0f : 1.0f});
            nonUniformScale = bone->scaleX != bone->scaleY;
        }
    }
    else if (mode == BoneMode::Override)
    {
        // The blend starts from the bone's current values, so a second pass would move it further:
        // from 0 towards 10 at weight 0.5, one pass gives 5 and two give 7.5.
        if (overrideDone)
            return;
        const float w = overrideWeight;
        const bool hasReference = Object_o::op_Implicit(referenceParent);
        if (followPosition)
        {
            Vector3_v source = hasReference ? referenceParent->InverseTransformPoint(ownTransform->position())
                                            : ownTransform->localPosition();
            bone->x = Mathf_v::Lerp(bone->x, source.x, w);
            bone->y = Mathf_v::Lerp(bone->y, source.y, w);
        }
        if (followRotation)
        {
            float sourceAngle;
            if (hasReference)
            {
                const Vector3_v forward{0.0f, 0.0f, boneFlipX ? -1.0f : 1.0f};
                // The object's up direction, seen in referenceParent's space, fixes the angle;
                // forward only picks the facing side, reversed when boneFlipX is set.
                const Vector3_v up = referenceParent->InverseTransformDirection(ownTransform->get_up());
                sourceAngle = Quaternion_v::LookRotation(forward, up).get_eulerAngles().z;
            }
            else
            {
                sourceAngle = ownTransform->localRotation().get_eulerAngles().z;
            }
            float angle = Mathf_v::LerpAngle(bone->rotation, sourceAngle, w) + flipCompensation;
            if (followFlip)
            {
                // The bone is still flipped but the object no longer is, so the compensation just
                // added comes out again; flipX itself is cleared further down.
                if (!boneFlipX && bone->flipX)
                    angle -= flipCompensation;
                // LerpAngle takes the short way round and can reach a full turn: 350 towards 10 at
                // weight 0.5 gives 360, which is stored as 0.
                if (angle >= 360.0f)
                    angle -= 360.0f;
                else if (angle <= -360.0f)
                    angle += 360.0f;
            }
            bone->rotation = angle;
            bone->ikRotation = angle;
        }
        if (followScale)
        {
            Vector3_v scale = ownTransform->localScale();
            bone->scaleX = Mathf_v::Lerp(bone->scaleX, scale.x, w);
            bone->scaleY = Mathf_v::Lerp(bone->scaleY, scale.y, w);
            nonUniformScale = bone->scaleX != bone->scaleY;
        }
        if (followFlip)
            bone->flipX = boneFlipX;
        overrideDone = true;
    }
}

void SkeletonUtilityBone_o::FlipX(bool state)
{
    if (state != boneFlipX)
    {
        boneFlipX = state;
        const float yAngle = std::fabs(ownTransform->localRotation().get_eulerAngles().y);
        // More than 90 degrees about y counts as flipped, so a yAngle of 180 with state true
        // leaves here, with boneFlipX already stored for the next update.
        if ((state && yAngle > 90.0f) || (!state && yAngle < 90.0f))
        {
            // The object already shows that flip: pose the skeleton again.
            IAnimatedSkeleton_o* animated = vo::NullCheck(skeletonUtility)->animatedSkeleton;
            vo::CallInterface<void()>(vo::NullCheck(animated), IAnimatedSkeleton_o::vo_Class(), kAnimatedLateUpdate);
            return;
        }
    }
    vo::NullCheck(bone)->flipX = state;
    Transform_o* t = ownTransform;
    t->RotateAround(t->position(), skeletonUtility->transform()->get_up(), 180.0f);
    Vector3_v euler = t->localRotation().get_eulerAngles();
    t->set_localRotation(Quaternion_v::Euler(0.0f, bone->flipX ? 180.0f : 0.0f, euler.z));
}

PolygonCollider2D_o* SkeletonUtilityBone_o::AddBoundingBox(vo::Vo2ZozString* skinName, vo::Vo2ZozString* slotName,
                                                          vo::Vo2ZozString* attachmentName)
{
    // The last argument makes the collider a trigger. The skeleton is taken from the bone, so
    // DoUpdate must have found one first.
    return SkeletonUtility_o::AddBoundingBox(vo::NullCheck(bone)->skeleton, skinName, slotName, attachmentName,
                                             transform(), true);
}

void SkeletonUtilityBone_o::OnDrawGizmos()
{
    if (nonUniformScale)
        Gizmos_o::DrawIcon(transform()->position() + Vector3_v{0.0f, 0.128f, 0.0f},
                           vo::StringNew(kNonUniformScaleIcon));
}
} // namespace SkeletalAnimation
