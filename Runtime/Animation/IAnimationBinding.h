// The interface of one custom animation binding: how the animation system
// reads and writes an animated property that is not a plain serialized field
// (a rect transform's anchored position, for instance). A class registers one
// binding object per custom binding number with IAnimation::RegisterBinding;
// the animation system calls it while it binds and samples clips.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

class Object;
struct TypeRecord;
class IAnimationBinding;

// What one animated property of a clip is (stored "GenericBinding", version
// 2; its transfer is in AnimationClipBindingConstant.h).
struct GenericBinding
{
    // CRC-32 of the target's transform path below the animated root.
    uint32_t path = 0;
    // A transform binding's 1 position, 2 quaternion rotation, 3 scale or 4
    // Euler rotation; otherwise the CRC-32 of the property name, or a number
    // the custom binding defines.
    uint32_t attribute = 0;
    // The script whose field is animated, for script fields; none otherwise.
    InstanceID script = kInstanceIDNone;
    // The class ID of the component type that owns the property.
    int32_t typeID = -1;
    // The custom binding's number, 0 for none.
    uint8_t customType = 0;
    // 1 for object-reference curves.
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A binding resolved against an object: where the animated value lives and
// how it is read and written (GenericAnimationBindingCache.h gives the
// kinds). Filled by the binding cache, or by a custom binding's BindValue.
enum BoundCurveKind : int32_t
{
    kBoundCurveNone = 0,
    kBoundCurveFloat = 5,
    kBoundCurveBool = 6,
    kBoundCurveGameObjectActive = 7,
    kBoundCurveObjectReference = 9,
    // Any other value: the custom binding number whose implementation
    // handles the value.
};

struct BoundCurve
{
    // The value's address for field kinds; unused by custom bindings.
    void* targetPtr = nullptr;
    int32_t kind = kBoundCurveNone;
    // A custom binding's own index of the bound property, set by BindValue;
    // -1 until then.
    int32_t propertyIndex = -1;
    // The implementation of a custom binding; null for the other kinds.
    const IAnimationBinding* customBinding = nullptr;
    // The component, the script's behaviour or the game object.
    Object* targetObject = nullptr;
    // For object-reference fields: the engine class the field holds.
    const TypeRecord* referencedType = nullptr;
};

class IAnimationBinding
{
public:
    IAnimationBinding() = default;
    virtual ~IAnimationBinding() {}
    IAnimationBinding(const IAnimationBinding&) = delete;
    IAnimationBinding& operator=(const IAnimationBinding&) = delete;

    // The animated value of bound's target, and its replacement. Main
    // thread, while the animation system samples.
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    // The same for object-reference curves (by instance ID, 0 for none).
    virtual void SetPPtrValue(const BoundCurve& bound, InstanceID value) const = 0;
    virtual InstanceID GetPPtrValue(const BoundCurve& bound) const = 0;
    // Fills binding for the property named attribute (a path inside the
    // class); false when the class has no such animatable property.
    virtual bool GenerateBinding(const core::string& attribute, bool pptrCurve, GenericBinding& binding) const = 0;
    // Resolves binding against target into bound; the answer is the type of
    // the bound value, or null when binding names nothing on target.
    virtual const TypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;
    // Readable names of the bound attribute and of the target, for tools
    // and error messages.
    virtual core::string DescribeAttribute(const GenericBinding& binding) const = 0;
    virtual core::string DescribeTarget(const BoundCurve& bound) const = 0;
};
