// The generic animation binding cache: turns a clip's non-transform
// bindings into places where an animator reads and writes values. A curve
// lands on a float or bool field of a native component, a float, bool or
// object-reference field of a script, a game object's active state, or a
// property that a registered IAnimationBinding understands.
//
// Each class is analysed once: its type tree gives a table of the animatable
// fields (sorted by the CRC-32 of the field's "."-joined path, "m_Color.r"),
// kept per native class by runtime type index and per script class. The
// tables of script classes are dropped whenever the script assemblies load
// again.
//
// One cache per process, made by the animation module at start-up. Binding
// runs on the main thread (it generates type trees and creates managed
// wrappers); the read and write primitives run wherever the animator writes
// its values and touch only the bound objects.
#pragma once

#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class Object;
class Transform;
struct TypeRecord;

namespace animation
{
// Custom binding numbers run from 0 to this count - 1.
const int32_t kCustomBindingCount = 31;

struct BoundPropertyEntry
{
    uint32_t hash;
    uint32_t offset;
    int32_t kind;
    const TypeRecord* referencedType;
};

// One allocation: the header, then entryCount entries sorted by hash.
struct BoundPropertyTable
{
    ScriptingClassPtr klass;
    const TypeRecord* type;
    uint64_t entryCount;
    BoundPropertyEntry* entries;
};

class GenericAnimationBindingCache
{
public:
    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    // Records binding as custom binding number customType of type. A number
    // outside [0, 31) is refused with an error. The cache does not own the
    // binding.
    void RegisterBinding(const TypeRecord& type, int32_t customType, IAnimationBinding* binding);
    const IAnimationBinding* GetCustomBinding(int32_t customType) const;

    // Binds a float curve (isPPtrCurve 0) or an object curve to what binding
    // names on target's game object. The answer is the bound value's type
    // (bool, float, or for object curves the referenced class); null when
    // nothing was bound, bound then holding kind 0. A float curve of the
    // Animator answers float and leaves bound as it is: such curves drive
    // controller parameters.
    const TypeRecord* BindFloatCurve(const GenericBinding& binding, Transform& target, BoundCurve& bound);
    const TypeRecord* BindObjectCurve(const GenericBinding& binding, Transform& target, BoundCurve& bound);

    // The value of a bound float, bool, active-state or custom curve.
    static float GetBoundFloat(const BoundCurve& bound);
    // Writes value; true when a field's value changed (the active state and
    // custom bindings answer false). Bools take |value| > 0.001.
    static bool SetBoundFloat(const BoundCurve& bound, float value);
    // The instance ID held by a bound object-reference field (0 for none).
    static InstanceID GetBoundObject(const BoundCurve& bound);
    // Stores the object of id (its managed wrapper) in the field; true when
    // the stored reference changed. An object that is not of the field's
    // class leaves the field as it is; an ID that no longer resolves stores
    // null.
    static bool SetBoundObject(const BoundCurve& bound, InstanceID id);
    // Tells target that animation changed its values (AwakeAfterLoad, mode
    // 16); once per run of consecutive changed values of one target.
    static void NotifyAnimated(Object& target);

    // True for a curve that drives a controller parameter: class Animator,
    // custom binding number 8.
    static bool IsAnimatorParameterBinding(const GenericBinding& binding);

    // Frees the tables of every script class (they are rebuilt on the next
    // binding).
    void ClearScriptClassTables();

    uint32_t GetActiveHash() const { return m_ActiveHash; }
    size_t GetScriptClassTableCount() const { return m_ScriptTables.size(); }
    // The native class's table, or null while none is built.
    const BoundPropertyTable* GetNativeClassTable(const TypeRecord& type) const;

private:
    struct Registration
    {
        const TypeRecord* type;
        int32_t customType;
    };

    const TypeRecord* BindCustom(const GenericBinding& binding, Transform& target, BoundCurve& bound);
    const TypeRecord* BindScriptField(const GenericBinding& binding, Transform& target, BoundCurve& bound);
    const TypeRecord* BindNativeField(const GenericBinding& binding, Transform& target, BoundCurve& bound);

    dynamic_array<Registration> m_Registrations;
    dynamic_array<IAnimationBinding*> m_CustomBindings;
    dynamic_array<BoundPropertyTable*> m_NativeTables;
    dynamic_array<BoundPropertyTable*> m_ScriptTables;
    uint32_t m_ActiveHash;
};

// The process's cache: null outside the module's lifetime.
GenericAnimationBindingCache* GetGenericAnimationBindingCache();
// Creation and destruction, by the animation module (main thread); the
// cache also follows the script assemblies' reloads from creation on.
void CreateGenericAnimationBindingCache();
void DestroyGenericAnimationBindingCache();
} // namespace animation
