// Cloning: a new, independent copy of an engine object. A game object or a
// component is never copied alone: the whole hierarchy under its game object
// is copied (every descendant game object with all its components) into one
// new transform block, references between the copied objects are redirected
// to the copies, and the copy of the object asked for is returned. Any other
// object (a material, a mesh, a scriptable asset) is copied alone. The copy
// is named after the source with "(Clone)" appended, every copy's hide flags
// are cleared, and the copies are awoken together (awake mode 4).
//
// Everything here runs on the main thread. The object registry's lock is
// held while the copies are produced and registered and released before
// their data is copied and they are awoken. Sources and parents are never
// null (the scripting bindings refuse null first); a null one is logged and
// answers null all the same.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>

class Object;
class Transform;

// One object taking part in a clone: its source and its copy.
struct TempRemapPair
{
    InstanceID source;
    InstanceID clone;
};

// The pairs of one clone, under TempAlloc, reserved for 64 at the start of a
// clone, sorted by source ID once every copy is produced. Each object that
// takes part has exactly one pair.
class TempRemapTable
{
public:
    TempRemapTable();

    void Reserve(size_t count) { m_Pairs.reserve(count); }
    void Add(InstanceID source, InstanceID clone) { m_Pairs.push_back(TempRemapPair{source, clone}); }
    // Ascending source ID.
    void Sort();
    // The copy of source (halving search of the sorted table), or 0 when
    // source takes no part.
    InstanceID Find(InstanceID source) const;

    size_t size() const { return m_Pairs.size(); }
    const TempRemapPair* begin() const { return m_Pairs.begin(); }
    const TempRemapPair* end() const { return m_Pairs.end(); }
    void clear() { m_Pairs.clear(); }

private:
    dynamic_array<TempRemapPair> m_Pairs;
};

// The functor of the clone's reference pass: a source ID found in the table
// becomes its copy's ID; any other ID (0, an object outside the clone) stays.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(&table) {}
    InstanceID GenerateInstanceID(InstanceID id, uint32_t metaFlags) override;

private:
    const TempRemapTable* m_Table;
};

// The clone of source, named and awoken. Null (logged) for a null source or
// when the copy could not be made.
Object* CloneObject(Object* source);
// The clone of source as the last child of parent: named; with
// worldPositionStays the clone's root takes the source's world position,
// rotation and scale (else it keeps the source's local values); awoken; then
// the parent and its ancestors' hierarchy-change systems are told (kind 2)
// and the parent's game object gets "OnTransformChildrenChanged".
Object* CloneObjectUnderParent(Object* source, Transform* parent, bool worldPositionStays);
// The clone of source, named, with its game object's transform placed at the
// world position and rotation, not yet awoken: the caller may adjust the
// copies, then must call AwakeClones with the same table (owned by the
// caller; it lists every copy).
Object* InstantiateObjectNoAwake(Object* source, const Vector3f& position, const Quaternionf& rotation,
                                 TempRemapTable& table);
// InstantiateObjectNoAwake with a table of its own, then AwakeClones.
Object* InstantiateObject(Object* source, const Vector3f& position, const Quaternionf& rotation);
// Clears every copy's hide flags and awakes the copies (mode 4, class group
// by class group; copies destroyed by an earlier awake are skipped). A clone
// that is a transform becomes its game object's current transform (an awake
// may have replaced it); a clone destroyed meanwhile becomes null.
void AwakeClones(Object*& clone, TempRemapTable& table);
// The copies of source without naming or awakening: produced (under parent
// when given and source belongs to a game object), their data copied and
// their references remapped. Answers the copy of source, or null (logged).
Object* CloneObjectCore(Object* source, Transform* parent, TempRemapTable& table);
// The clone's transform takes the source's world position, rotation and
// rotation-and-scale (a rect transform also its world rectangle). Nothing
// when either object has no transform.
void CopyWorldTransform(Object& source, Object& clone);
