// The union of the generic bindings of a group of clips (a controller's, or
// those an animator plays): each distinct binding classified as transform
// position, rotation or scale, float property or object reference; the
// transform bindings that hold one constant value in every clip, with that
// value; for every clip, maps from each entry to the curve that animates it
// there; the value table naming every entry; the root-motion flag and the
// gravity-weight value's index.
//
// Built and released through the allocator the caller owns. Main thread.
#pragma once

#include "Runtime/Animation/Animus/ClipMuscle.h"
#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>

class AnimationClip;
class Object;

namespace animus
{
// One input clip's maps: per entry of a kind, the first curve of the clip
// that animates it, -1 for none (the Euler order map: the rotation order,
// 0 for none). A clip that does not take part keeps null maps.
struct ClipCurveMap
{
    AnimationClip* clip = nullptr;
    int32_t evaluatedCurveCount = 0;
    int16_t* positionMap = nullptr;
    int16_t* quaternionMap = nullptr;
    int16_t* eulerMap = nullptr;
    int16_t* eulerOrderMap = nullptr;
    int16_t* scaleMap = nullptr;
    int16_t* floatMap = nullptr;
    int16_t* objectMap = nullptr;
    const PPtr<Object>* objectList = nullptr;
};

struct ClipSet
{
    uint32_t clipCount = 0;
    ClipCurveMap* curveMaps = nullptr;
    ValueArrayConstant* valueTable = nullptr;
    int32_t gravityWeightIndex = -1;
    int32_t mode = 4;
    uint8_t rootMotion = 0;
    // The entries of each kind, the length of the matching maps.
    uint32_t positionCount = 0;
    uint32_t rotationCount = 0;
    uint32_t scaleCount = 0;
    uint32_t floatCount = 0;
    uint32_t objectCount = 0;
};

// A clip set of clipCount empty curve maps (none for 0) in allocator; null
// when the memory is not there.
ClipSet* CreateClipSet(uint32_t clipCount, memory::Allocator& allocator);
// Frees the maps of every clip, the map array, the value table and the set;
// nothing for null.
void DestroyClipSet(ClipSet* set, memory::Allocator& allocator);
} // namespace animus

struct TransformBindingRecord
{
    uint32_t path = 0;
    uint32_t attribute = 0;
};

struct ClipBindingSet
{
    GenericBinding* floatBindings = nullptr;
    uint32_t floatBindingCount = 0;
    GenericBinding* objectBindings = nullptr;
    uint32_t objectBindingCount = 0;
    // The animated transform bindings come first.
    uint32_t animatedTransformCount = 0;
    TransformBindingRecord* transformBindings = nullptr;
    uint32_t transformBindingCount = 0;
    // Per constant transform binding in order, its 4, 3 or 1 values.
    float* constantValues = nullptr;
    uint32_t constantValueCount = 0;
    animus::ClipSet* clipSet = nullptr;
};

// The kind of a set entry, and its value-table type.
enum ClipBindingKind : int32_t
{
    kClipBindingFloat = 1,
    kClipBindingObject = 3,
    kClipBindingPosition = 6,
    kClipBindingRotation = 7,
    kClipBindingScale = 8,
    kClipBindingNone = 10,
};

// Null clips and clips without a muscle clip contribute nothing; so does a
// clip of more than 32,767 curves or whose bindings run past its curves (an
// error names it), whose curve map is then left without its clip so that
// nothing binds to it.
ClipBindingSet* BuildClipBindingSet(AnimationClip* const* clips, uint32_t count, animus::memory::Allocator& allocator);
// Nothing for null.
void ReleaseClipBindingSet(ClipBindingSet* set, animus::memory::Allocator& allocator);

// The entries' identity: path, typeID and the object-curve flag equal, the
// attributes equal with the two rotations as one, customType equal unless
// both are rotations, and the same script or scripts of one class.
bool SameClipBindingEntry(const GenericBinding& a, const GenericBinding& b);
uint32_t ClipBindingEntryHash(const GenericBinding& binding);
