/*
 * Merges the generic bindings of several clips into one set of distinct entries and records, clip
 * by clip, which curve drives each entry. BuildClipBindingSet drops clips it cannot use, gathers
 * entries through a hash set, sorts and numbers them per kind, then writes the binding lists,
 * curve maps and value table from that one order. An entry's index within its kind is the shared
 * key: it selects the slot in a curve map and equals m_Index in the value table. The hash set
 * refers to entries by number, so they must not move between gathering and mapping. Results come
 * from the caller's allocator, working arrays from temporary memory.
 */
#include "Runtime/Animation/ClipBindingSet.h"

#include "Runtime/Animation/Animus/GenericBindingNames.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The numeric order matters: gathering only raises a state, and EntryBefore sorts the larger one
// first. Once gathering ends, no entry is left at kStateNew.
enum EntryState : int32_t
{
    kStateNew = 0,
    kStateConstant = 2,
    kStateAnimated = 3,
};

// Keeps the first binding met for its identity; later equal ones do not replace it. kind and index
// are filled after sorting. constants holds the first constant values met, and slots past that
// binding's curve count remain 0.
struct Entry
{
    GenericBinding binding;
    int32_t kind = kClipBindingNone;
    int32_t index = -1;
    int32_t state = kStateNew;
    float constants[4] = {};
};

// Attribute 2 is the quaternion rotation and 4 the Euler one.
bool IsRotation(uint32_t attribute)
{
    return attribute == 2 || attribute == 4;
}

// Folds the Euler attribute into the quaternion one, so 4 becomes 2 while 1 and 3 pass through.
// Comparison and sorting both rely on it to see one rotation per path.
uint32_t RotationAsOne(uint32_t attribute)
{
    return attribute == 4 ? 2 : attribute;
}

// Open addressing over entry numbers (0 empty), probing 1, 2, 3 ... on.
class EntrySet
{
public:
    // The bucket count must stay a power of two, because slots are masked with the size minus one.
    // The entry array is borrowed, and nobody else may reorder it while the set is in use.
    explicit EntrySet(dynamic_array<Entry>& entries) : m_Entries(entries), m_Buckets(kMemTempAlloc)
    {
        m_Buckets.resize_initialized(32, 0);
    }

    // The returned reference is good only until the next insertion, since push_back may move the
    // array. When an equal binding is already stored, that one is returned unchanged, so the first
    // clip decides whether a shared rotation is listed as Euler or quaternion.
    Entry& FindOrInsert(const GenericBinding& binding)
    {
        const uint32_t hash = ClipBindingEntryHash(binding);
        uint32_t slot = Probe(binding, hash);
        if (m_Buckets[slot] != 0)
            return m_Entries[m_Buckets[slot] - 1];
        // Growing at half load keeps empty slots in the table, which Probe needs to stop on an
        // absent binding. With 32 buckets the sixteenth entry triggers it: (15 + 1) * 2 = 32.
        if ((m_Entries.size() + 1) * 2 >= m_Buckets.size())
        {
            Grow();
            // Growing changes the mask and places the numbers anew, so the slot found earlier is
            // stale.
            slot = Probe(binding, hash);
        }
        Entry entry;
        entry.binding = binding;
        m_Entries.push_back(entry);
        // The size after the push is the entry's position plus one, which leaves 0 free to mean
        // empty.
        m_Buckets[slot] = uint32_t(m_Entries.size());
        return m_Entries[m_Entries.size() - 1];
    }

private:
    // Returns the slot of an equal binding, or else the first empty slot on its path. The growing
    // steps give offsets 0, 1, 3, 6 and so on, which reach every slot of a power-of-two table.
    uint32_t Probe(const GenericBinding& binding, uint32_t hash) const
    {
        const uint32_t mask = uint32_t(m_Buckets.size()) - 1;
        uint32_t slot = hash & mask;
        for (uint32_t step = 1; m_Buckets[slot] != 0; ++step)
        {
            if (SameClipBindingEntry(m_Entries[m_Buckets[slot] - 1].binding, binding))
                return slot;
            slot = (slot + step) & mask;
        }
        return slot;
    }

    // Stored entries are already distinct, so rehashing looks only for an empty slot and compares
    // nothing. Its steps must match those of Probe, or later lookups would miss entries.
    void Grow()
    {
        dynamic_array<uint32_t> old(kMemTempAlloc);
        old.swap(m_Buckets);
        m_Buckets.resize_initialized(old.size() * 2, 0);
        const uint32_t mask = uint32_t(m_Buckets.size()) - 1;
        for (uint32_t number : old)
        {
            if (number == 0)
                continue;
            uint32_t slot = ClipBindingEntryHash(m_Entries[number - 1].binding) & mask;
            for (uint32_t step = 1; m_Buckets[slot] != 0; ++step)
                slot = (slot + step) & mask;
            m_Buckets[slot] = number;
        }
    }

    dynamic_array<Entry>& m_Entries;
    dynamic_array<uint32_t> m_Buckets;
};

// Higher state first; transform bindings before the others; transforms by
// attribute class then path; others by type, object flag, custom type,
// path, script and attribute class.
bool EntryBefore(const Entry& a, const Entry& b)
{
    // Sorting by state first puts the animated transforms ahead of the constant ones, which lets
    // animatedTransformCount describe a prefix of the transform list.
    if (a.state != b.state)
        return a.state > b.state;
    const bool transformA = IsTransformBinding(a.binding), transformB = IsTransformBinding(b.binding);
    if (transformA != transformB)
        return transformA;
    const GenericBinding& x = a.binding;
    const GenericBinding& y = b.binding;
    if (transformA)
    {
        if (RotationAsOne(x.attribute) != RotationAsOne(y.attribute))
            return RotationAsOne(x.attribute) < RotationAsOne(y.attribute);
        return x.path < y.path;
    }
    if (x.typeID != y.typeID)
        return x.typeID < y.typeID;
    if (x.isPPtrCurve != y.isPPtrCurve)
        return x.isPPtrCurve < y.isPPtrCurve;
    if (x.customType != y.customType)
        return x.customType < y.customType;
    if (x.path != y.path)
        return x.path < y.path;
    if (x.script != y.script)
        return x.script < y.script;
    return RotationAsOne(x.attribute) < RotationAsOne(y.attribute);
}

// A binding of kClipBindingNone still occupies curves in its clip but gets no index and no map
// slot. Transforms are tested first, so their object flag plays no part here.
int32_t Classify(const GenericBinding& binding)
{
    if (IsTransformBinding(binding))
    {
        switch (binding.attribute)
        {
            case 1:
                return kClipBindingPosition;
            case 2:
            case 4:
                return kClipBindingRotation;
            case 3:
                return kClipBindingScale;
            default:
                return kClipBindingNone;
        }
    }
    if (binding.isPPtrCurve != 0)
        return kClipBindingObject;
    if (binding.typeID == TypeOf<Animator>()->classID && binding.customType == kAnimationBindingAnimator)
        return kClipBindingNone;
    return kClipBindingFloat;
}

template <class T>
T* AllocateArray(animus::memory::Allocator& allocator, size_t count, size_t align)
{
    // An empty array is null by design, so a null result does not by itself mean that memory ran
    // out. No element is constructed here.
    if (count == 0)
        return nullptr;
    return static_cast<T*>(allocator.Allocate(sizeof(T) * count, align));
}

template <class T>
T* CopyArray(animus::memory::Allocator& allocator, const dynamic_array<T>& source)
{
    T* copy = AllocateArray<T>(allocator, source.size(), 4);
    // The copy is bytewise, so T has to be trivially copyable.
    if (copy != nullptr)
        std::memcpy(copy, source.data(), sizeof(T) * source.size());
    return copy;
}

// Null covers a missing clip, a missing muscle clip and a muscle clip with an empty m_Clip. The
// later passes skip a clip on this null alone.
const animus::Clip* TakingPartClip(AnimationClip* clip)
{
    if (clip == nullptr || clip->GetMuscleClip() == nullptr)
        return nullptr;
    return clip->GetMuscleClip()->m_Clip.Get();
}

// The clip's curves hold every binding's run, and its curve indices fit the
// maps.
bool BindingsFitCurves(AnimationClip& clip, const animus::Clip& runtime)
{
    // The counts are added in 64 bits so that the sum cannot wrap before it is checked. The limit
    // 32767 is the largest int16_t, the type of a map slot.
    const uint64_t curves = uint64_t(runtime.m_StreamedClip.curveCount) + runtime.m_DenseClip.m_CurveCount +
                            runtime.m_ConstantClip.data.count;
    uint64_t needed = 0;
    for (const GenericBinding& binding : clip.GetBindingConstant().genericBindings)
        needed += uint64_t(GenericBindingCurveCount(binding));
    if (curves <= 32767 && needed <= curves)
        return true;
    const core::string message =
        Format("Animation Clip %s cannot be bound: its %llu curves do not hold its bindings' %llu or exceed 32767",
               clip.GetName(), (unsigned long long)curves, (unsigned long long)needed);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, clip.GetInstanceID());
    return false;
}
} // namespace

// Bindings that compare equal must hash alike: 0x20002 is 2 * 0x10001, so attributes 2 and 4
// agree. Type, script and custom type are left out, which costs only extra collisions that
// SameClipBindingEntry resolves.
uint32_t ClipBindingEntryHash(const GenericBinding& binding)
{
    return binding.path ^ (IsRotation(binding.attribute) ? 0x20002u : uint32_t(uint64_t(binding.attribute) * 0x10001u));
}

bool SameClipBindingEntry(const GenericBinding& a, const GenericBinding& b)
{
    if (a.path != b.path || a.typeID != b.typeID || a.isPPtrCurve != b.isPPtrCurve)
        return false;
    if (RotationAsOne(a.attribute) != RotationAsOne(b.attribute))
        return false;
    // For an Euler rotation customType carries the rotation order, so it must not split one path's
    // rotation into two entries.
    if (a.customType != b.customType && !(IsRotation(a.attribute) && IsRotation(b.attribute)))
        return false;
    if (a.script == b.script)
        return true;
    // Different script IDs can still name one class, so the names decide. An ID that does not
    // resolve to a MonoScript gives null and makes the bindings differ.
    const MonoScript* x = dynamic_cast<MonoScript*>(FindObjectInRegistry(a.script));
    const MonoScript* y = dynamic_cast<MonoScript*>(FindObjectInRegistry(b.script));
    return x != nullptr && y != nullptr && x->GetScriptClassName() == y->GetScriptClassName() &&
           x->GetNameSpace() == y->GetNameSpace() && x->GetAssemblyName() == y->GetAssemblyName();
}

// The passes depend on their order: a state is final only when every clip has been gathered, and
// an index only after sorting, so no map can be written earlier.
ClipBindingSet* BuildClipBindingSet(AnimationClip* const* clips, uint32_t count, animus::memory::Allocator& allocator)
{
    animus::ClipSet* clipSet = animus::CreateClipSet(count, allocator);
    if (clipSet == nullptr)
        return nullptr;

    // Which clips take part (a pointer per clip; on the stack when small).
    const animus::Clip* stackRuntimes[120];
    dynamic_array<const animus::Clip*> heapRuntimes(kMemTempAlloc);
    const animus::Clip** runtimes = stackRuntimes;
    // The test is >=, so 119 clips use the stack array and 120 already go to the heap.
    if (count * sizeof(void*) >= sizeof(stackRuntimes))
    {
        heapRuntimes.resize_initialized(count, nullptr);
        runtimes = heapRuntimes.data();
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        AnimationClip* clip = clips[i];
        runtimes[i] = TakingPartClip(clip);
        // A refused clip gets no entry either: a clip playable would
        // otherwise bind to it and size its sampling by the curves it claims.
        const bool refused = runtimes[i] != nullptr && !BindingsFitCurves(*clip, *runtimes[i]);
        if (refused)
            runtimes[i] = nullptr;
        if (clipSet->curveMaps == nullptr)
            continue;
        animus::ClipCurveMap& map = clipSet->curveMaps[i];
        // A clip that merely lacks runtime data keeps its pointer here beside null maps; only a
        // refused one loses it.
        map.clip = refused ? nullptr : clip;
        if (runtimes[i] == nullptr)
            continue;
        if (clip->GetMuscleClip()->HasRootMotionCurves())
            clipSet->rootMotion = 1;
        // This points into the clip's own mapping and is not a copy, so it holds only while the
        // clip lives and that mapping is unchanged.
        map.objectList = clip->GetBindingConstant().pptrCurveMapping.data();
    }

    // Gather.
    dynamic_array<Entry> entries(kMemTempAlloc);
    EntrySet set(entries);
    for (uint32_t i = 0; i < count; ++i)
    {
        const animus::Clip* runtime = runtimes[i];
        if (runtime == nullptr)
            continue;
        // Curves are numbered streamed first, then dense, then constant, so this is also the
        // number of the first constant curve.
        const uint32_t sampled = runtime->m_StreamedClip.curveCount + runtime->m_DenseClip.m_CurveCount;
        uint32_t b = 0;
        for (const GenericBinding& binding : clips[i]->GetBindingConstant().genericBindings)
        {
            const uint32_t curves = uint32_t(GenericBindingCurveCount(binding));
            Entry& entry = set.FindOrInsert(binding);
            // Properties and object references count as animated even when their curves are
            // constant. A transform run that starts below sampled is animated too, wherever it
            // ends.
            if (b < sampled || !IsTransformBinding(binding))
                entry.state = kStateAnimated;
            else
            {
                // With 4 sampled curves, a binding starting at curve 7 reads from constant value
                // 3. BindingsFitCurves has already ensured that the run lies inside the data.
                const float* values = runtime->m_ConstantClip.data.begin() + (b - sampled);
                const uint32_t stored = std::min<uint32_t>(curves, 4);
                if (entry.state == kStateNew)
                {
                    entry.state = kStateConstant;
                    std::copy(values, values + stored, entry.constants);
                }
                else if (entry.state == kStateConstant)
                {
                    for (uint32_t k = 0; k < stored; ++k)
                        if (std::fabs(values[k] - entry.constants[k]) > 1e-6f)
                            entry.state = kStateAnimated;
                }
            }
            // The position advances for bindings of every kind, because their curves lie one after
            // another in binding order.
            b += curves;
        }
    }

    // Order and classify; the entries stay where the set finds them.
    dynamic_array<uint32_t> order(kMemTempAlloc);
    // Entry numbers are sorted instead of the entries, since the buckets hold those numbers and
    // the map pass looks bindings up again.
    for (uint32_t k = 0; k < entries.size(); ++k)
        order.push_back(k);
    std::stable_sort(order.begin(), order.end(),
                     [&entries](uint32_t a, uint32_t b) { return EntryBefore(entries[a], entries[b]); });
    // Eleven slots let a kind be used directly as the subscript, up to kClipBindingNone at 10.
    uint32_t counts[11] = {};
    for (uint32_t k : order)
    {
        Entry& entry = entries[k];
        entry.kind = Classify(entry.binding);
        // Numbers run separately per kind in sorted order: position, position, rotation, float
        // receive 0, 1, 0, 0.
        entry.index = entry.kind == kClipBindingNone ? -1 : int32_t(counts[entry.kind]++);
    }
    clipSet->positionCount = counts[kClipBindingPosition];
    clipSet->rotationCount = counts[kClipBindingRotation];
    clipSet->scaleCount = counts[kClipBindingScale];
    clipSet->floatCount = counts[kClipBindingFloat];
    clipSet->objectCount = counts[kClipBindingObject];

    dynamic_array<GenericBinding> floatBindings(kMemTempAlloc), objectBindings(kMemTempAlloc);
    dynamic_array<TransformBindingRecord> transformBindings(kMemTempAlloc);
    dynamic_array<float> constantValues(kMemTempAlloc);
    uint32_t animatedTransforms = 0;
    for (uint32_t k : order)
    {
        const Entry& entry = entries[k];
        if (IsTransformBinding(entry.binding))
        {
            // A transform with an attribute outside 1 to 4 is listed as well, so this list can be
            // longer than the position, rotation and scale counts together.
            transformBindings.push_back(TransformBindingRecord{entry.binding.path, entry.binding.attribute});
            // Animated transforms come first in the order, so the size after the last of them is
            // their count.
            if (entry.state == kStateAnimated)
                animatedTransforms = uint32_t(transformBindings.size());
            else
                for (int32_t k = 0; k < GenericBindingCurveCount(entry.binding) && k < 4; ++k)
                    constantValues.push_back(entry.constants[k]);
        }
        else if (entry.kind == kClipBindingObject)
            objectBindings.push_back(entry.binding);
        else if (entry.kind == kClipBindingFloat)
            floatBindings.push_back(entry.binding);
    }

    // Per clip, the maps.
    for (uint32_t i = 0; i < count && clipSet->curveMaps != nullptr; ++i)
    {
        const animus::Clip* runtime = runtimes[i];
        if (runtime == nullptr)
            continue;
        animus::ClipCurveMap& map = clipSet->curveMaps[i];
        int16_t** maps[7] = {&map.positionMap, &map.quaternionMap, &map.eulerMap, &map.eulerOrderMap,
                             &map.scaleMap, &map.floatMap, &map.objectMap};
        const uint32_t sizes[7] = {clipSet->positionCount, clipSet->rotationCount, clipSet->rotationCount,
                                   clipSet->rotationCount, clipSet->scaleCount, clipSet->floatCount,
                                   clipSet->objectCount};
        // A kind without entries leaves its map null. Map 3 is eulerOrderMap, which is why it is
        // filled with 0 instead of -1.
        for (int m = 0; m < 7; ++m)
        {
            *maps[m] = AllocateArray<int16_t>(allocator, sizes[m], 2);
            for (uint32_t k = 0; k < sizes[m] && *maps[m] != nullptr; ++k)
                (*maps[m])[k] = m == 3 ? 0 : -1;
        }
        int32_t f = 0;
        int32_t lastAnimatedEnd = 0;
        for (const GenericBinding& binding : clips[i]->GetBindingConstant().genericBindings)
        {
            // Gathering inserted each of these bindings, so this call only finds, and the entry
            // array does not grow.
            const Entry& entry = set.FindOrInsert(binding);
            // The cast loses nothing, because f stays below the curve count that BindingsFitCurves
            // limits to 32767.
            const int16_t curve = int16_t(f);
            auto store = [&](int16_t* target) {
                if (target != nullptr)
                    target[entry.index] = curve;
            };
            switch (entry.kind)
            {
                case kClipBindingFloat:
                    store(map.floatMap);
                    break;
                case kClipBindingObject:
                    store(map.objectMap);
                    break;
                case kClipBindingPosition:
                    store(map.positionMap);
                    break;
                case kClipBindingScale:
                    store(map.scaleMap);
                    break;
                case kClipBindingRotation:
                    if (binding.attribute == 4)
                    {
                        store(map.eulerMap);
                        // Custom type 12, for example, is stored as order 2.
                        if (map.eulerOrderMap != nullptr)
                            map.eulerOrderMap[entry.index] = int16_t(int32_t(binding.customType) - 10);
                    }
                    else
                        store(map.quaternionMap);
                    break;
                default:
                    break;
            }
            f += GenericBindingCurveCount(binding);
            // The state is shared by all clips: a clip whose own curves are constant must still
            // evaluate them when another clip animates the entry or holds different values.
            if (entry.state == kStateAnimated)
                lastAnimatedEnd = f;
        }
        // Curves named by m_IndexArray must be evaluated too, even past the last animated entry.
        // With an animated end of 3, a largest index of 5 and 10 curves, the count is 6; an array
        // with only -1 adds nothing.
        int32_t largestIndex = -1;
        for (int32_t index : clips[i]->GetMuscleClip()->m_IndexArray)
            largestIndex = std::max(largestIndex, index);
        const int32_t curves = int32_t(runtime->GetCurveCount());
        // A stored index may be as large as int32 goes.
        map.evaluatedCurveCount =
            int32_t(std::min<int64_t>(std::max<int64_t>(lastAnimatedEnd, int64_t(largestIndex) + 1), curves));
    }

    // The value table, then the gravity weight.
    const uint32_t valueCount = uint32_t(floatBindings.size() + objectBindings.size() + transformBindings.size());
    clipSet->valueTable = animus::CreateValueArrayConstant(kClipBindingFloat, valueCount, allocator);
    if (clipSet->valueTable != nullptr)
    {
        animus::ValueConstant* values = clipSet->valueTable->m_ValueArray.data.Get();
        if (values != nullptr)
        {
            // transformBindings keeps the sorted order, so counting again here yields the same
            // numbers as entry.index.
            uint32_t position = 0, rotation = 0, scale = 0;
            uint32_t k = 0;
            // Rows are floats, then objects, then transforms. The first two are identified by
            // attribute, transforms by path.
            for (uint32_t f = 0; f < floatBindings.size(); ++f, ++k)
                values[k] = animus::ValueConstant{floatBindings[f].attribute, kClipBindingFloat, f};
            for (uint32_t o = 0; o < objectBindings.size(); ++o, ++k)
                values[k] = animus::ValueConstant{objectBindings[o].attribute, kClipBindingObject, o};
            for (const TransformBindingRecord& transform : transformBindings)
            {
                animus::ValueConstant& value = values[k++];
                // For an attribute outside 1 to 4 the ID is the only field written.
                value.m_ID = transform.path;
                if (transform.attribute == 1)
                    value = animus::ValueConstant{transform.path, kClipBindingPosition, position++};
                else if (IsRotation(transform.attribute))
                    value = animus::ValueConstant{transform.path, kClipBindingRotation, rotation++};
                else if (transform.attribute == 3)
                    value = animus::ValueConstant{transform.path, kClipBindingScale, scale++};
            }
            // The search yields a table row, but what is stored is that row's index within its
            // kind. Without such a value gravityWeightIndex keeps its default of -1.
            const int32_t gravity = animus::FindValueIndex(
                clipSet->valueTable, animus::GetGenericBindingID(animus::kGravityWeightBindingName));
            if (gravity >= 0)
                clipSet->gravityWeightIndex = int32_t(values[gravity].m_Index);
        }
    }

    ClipBindingSet* result = static_cast<ClipBindingSet*>(allocator.Allocate(sizeof(ClipBindingSet), 8));
    if (result == nullptr)
        return nullptr;
    // The allocator hands out plain memory, so the constructor has to run to set the defaults.
    new (result) ClipBindingSet();
    result->floatBindings = CopyArray(allocator, floatBindings);
    result->floatBindingCount = uint32_t(floatBindings.size());
    result->objectBindings = CopyArray(allocator, objectBindings);
    result->objectBindingCount = uint32_t(objectBindings.size());
    result->animatedTransformCount = animatedTransforms;
    result->transformBindings = CopyArray(allocator, transformBindings);
    result->transformBindingCount = uint32_t(transformBindings.size());
    result->constantValues = CopyArray(allocator, constantValues);
    result->constantValueCount = uint32_t(constantValues.size());
    result->clipSet = clipSet;
    return result;
}

void ReleaseClipBindingSet(ClipBindingSet* set, animus::memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The arrays are reached through the set, so the set itself is freed last.
    allocator.Deallocate(set->floatBindings);
    allocator.Deallocate(set->objectBindings);
    allocator.Deallocate(set->transformBindings);
    allocator.Deallocate(set->constantValues);
    animus::DestroyClipSet(set->clipSet, allocator);
    allocator.Deallocate(set);
}

namespace animus
{
ClipSet* CreateClipSet(uint32_t clipCount, memory::Allocator& allocator)
{
    auto* clipSet = static_cast<ClipSet*>(allocator.Allocate(sizeof(ClipSet), 8));
    if (clipSet == nullptr)
        return nullptr;
    new (clipSet) ClipSet();
    clipSet->clipCount = clipCount;
    // If only this allocation fails, the set is still returned with clipCount filled in and
    // curveMaps null. Loops over the maps therefore test the pointer as well as the count.
    clipSet->curveMaps = AllocateArray<ClipCurveMap>(allocator, clipCount, 8);
    for (uint32_t i = 0; i < clipCount && clipSet->curveMaps != nullptr; ++i)
        new (&clipSet->curveMaps[i]) ClipCurveMap();
    return clipSet;
}

void DestroyClipSet(ClipSet* clipSet, memory::Allocator& allocator)
{
    if (clipSet == nullptr)
        return;
    // The map pointers are read out of curveMaps, so that array is freed after the loop. clip and
    // objectList are borrowed and are left alone.
    for (uint32_t i = 0; i < clipSet->clipCount && clipSet->curveMaps != nullptr; ++i)
    {
        ClipCurveMap& map = clipSet->curveMaps[i];
        for (int16_t* m : {map.positionMap, map.quaternionMap, map.eulerMap, map.eulerOrderMap, map.scaleMap,
                           map.floatMap, map.objectMap})
            allocator.Deallocate(m);
    }
    allocator.Deallocate(clipSet->curveMaps);
    DestroyValueArrayConstant(clipSet->valueTable, allocator);
    allocator.Deallocate(clipSet);
}
} // namespace animus
