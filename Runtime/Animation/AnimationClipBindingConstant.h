// What a clip's runtime curves animate: one GenericBinding per animated
// property, in the order in which the properties' curves follow one another
// in the clip's curve index space (from curve 0), and the objects its
// object-reference curves switch between. Stored as the clip's
// "m_ClipBindingConstant" ("AnimationClipBindingConstant").
//
// Curves per binding: a transform binding (typeID the Transform class's own,
// 4; a rect transform's is not one) covers 4 curves for attribute 2, 3 for
// attributes 1, 3 and 4, and 1 for any other; every other binding 1.
#pragma once

#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

// Custom binding numbers (customType).
enum AnimationCustomBindingType : uint8_t
{
    kAnimationBindingNone = 0,
    // With typeID Animator: a curve of the animator itself.
    kAnimationBindingAnimator = 8,
    // 10 + n on a transform binding of attribute 4: Euler rotation in
    // rotation order n.
    kAnimationBindingEulerRotationBase = 10,
    kAnimationBindingRendererMaterialSlots = 21,
    kAnimationBindingRendererMaterialProperties = 22,
    kAnimationBindingSpriteRenderer = 23,
    kAnimationBindingMonoBehaviour = 24,
    kAnimationBindingLight = 25,
    kAnimationBindingRendererShadows = 26,
    kAnimationBindingParticleSystem = 27,
    kAnimationBindingRectTransform = 28,
    kAnimationBindingLineRenderer = 29,
    // The generic binding cache keeps entries 0 .. 30.
    kAnimationBindingTypeCount = 31,
};

// The class ID of Transform itself.
constexpr int32_t kTransformBindingTypeID = 4;

// The curves of a transform binding of attribute: 4, 3 or 1.
inline int32_t TransformAttributeCurveCount(uint32_t attribute)
{
    return attribute == 2 ? 4 : (attribute == 1 || attribute == 3 || attribute == 4) ? 3 : 1;
}

inline bool IsTransformBinding(const GenericBinding& binding)
{
    return binding.typeID == kTransformBindingTypeID;
}

// The curves binding covers.
inline int32_t GenericBindingCurveCount(const GenericBinding& binding)
{
    return IsTransformBinding(binding) ? TransformAttributeCurveCount(binding.attribute) : 1;
}

struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings{kMemAnimation};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemAnimation};

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings", kAlignBytesFlag);
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping", kAlignBytesFlag);
    }
};

namespace AnimationBindingDetail
{
// A binding's script: an instance ID stored as "PPtr<Object>".
struct ScriptReference
{
    InstanceID& id;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferInstanceIDAsPPtr(id, transfer);
    }
};
} // namespace AnimationBindingDetail

// Version 2. Version-1 data names the class "classID": its value is taken
// into typeID as it stands (-1 and class IDs no class has included).
template<class TransferFunction>
void GenericBinding::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(path, "path");
    transfer.Transfer(attribute, "attribute");
    AnimationBindingDetail::ScriptReference reference{script};
    transfer.Transfer(reference, "script");
    bool classIDField = false;
    if constexpr (TransferFunction::IsSafeBinaryRead())
        classIDField = transfer.IsVersionAtMost(1);
    if (classIDField)
    {
        if constexpr (TransferFunction::IsSafeBinaryRead())
            transfer.Transfer(typeID, "classID");
    }
    else
        transfer.Transfer(typeID, "typeID");
    transfer.Transfer(customType, "customType");
    transfer.Transfer(isPPtrCurve, "isPPtrCurve", kAlignBytesFlag);
}
