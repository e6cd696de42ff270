/*
 * Generates the curve names in slot order and a second table of their CRC-32 ids sorted by id, so
 * a slot gives its name by index and an id gives its slot by binary search. Both tables live in
 * one static object that is filled under a lock on first use and guarded by an atomic flag. The
 * look-ups make sure it is filled before they read it. Cleanup clears the flag and empties the
 * names, after which the next look-up fills everything again.
 */
#include "Runtime/Animation/Animus/MuscleBindingNames.h"

#include "Runtime/Animation/Animus/ClipMuscle.h"
#include "Runtime/Utilities/Crc32.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace animus
{
namespace
{
struct SlotByID
{
    uint32_t slot;
    uint32_t id;
};

struct MuscleBindingTables
{
    core::string names[kMuscleBindingCount];
    SlotByID byID[kMuscleBindingCount];
};

// The order is the slot order: entry i becomes slot 42 + i, so moving a name changes which curve
// it stands for.
const char* const kMuscleNames[] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "UpperChest Front-Back", "UpperChest Left-Right", "UpperChest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right",
    "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out",
    "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down",
    "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up",
    "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out",
    "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out",
    "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back",
    "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up",
    "Right Hand In-Out"};
static_assert(sizeof(kMuscleNames) / sizeof(kMuscleNames[0]) == 55, "slots 42 to 96");

// The order of the loops defines the slots: 0 to 13 motion and root, 14 to 41 goals, 42 to 96
// muscles, 97 to 136 fingers, 137 to 160 translation. LeftHand.Index.Spread, for example, is 97 +
// 4 + 1 = 102. The total must stay kMuscleBindingCount, the size of the array written here.
void BuildNames(core::string* names)
{
    uint32_t slot = 0;
    auto add = [&](const core::string& name) { names[slot++] = name; };
    const char* const axes3[] = {".x", ".y", ".z"};
    const char* const axes4[] = {".x", ".y", ".z", ".w"};
    for (const char* group : {"Motion", "Root"})
    {
        for (const char* axis : axes3)
            add(core::string(group) + "T" + axis);
        for (const char* axis : axes4)
            add(core::string(group) + "Q" + axis);
    }
    for (const char* bone : {"LeftFoot", "RightFoot", "LeftHand", "RightHand"})
    {
        for (const char* axis : axes3)
            add(core::string(bone) + "T" + axis);
        for (const char* axis : axes4)
            add(core::string(bone) + "Q" + axis);
    }
    for (const char* muscle : kMuscleNames)
        add(muscle);
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (const char* finger : {"Thumb", "Index", "Middle", "Ring", "Little"})
            for (const char* part : {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"})
                add(core::string(hand) + finger + "." + part);
    for (const char* bone :
         {"Spine", "Chest", "UpperChest", "Neck", "LeftUpperLeg", "RightUpperLeg", "LeftShoulder", "RightShoulder"})
        for (const char* axis : axes3)
            add(core::string(bone) + "TDOF" + axis);
}

MuscleBindingTables& Tables()
{
    static MuscleBindingTables tables;
    return tables;
}

std::mutex s_BuildLock;
std::atomic<bool> s_Built{false};
} // namespace

void InitializeMuscleBindingNames()
{
    // The acquire pairs with the release store at the end, so a thread that sees true also sees
    // the finished tables and needs no lock.
    if (s_Built.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(s_BuildLock);
    // Another thread may have built the tables while this one waited. The mutex already orders the
    // memory, so a relaxed load is enough.
    if (s_Built.load(std::memory_order_relaxed))
        return;
    MuscleBindingTables& tables = Tables();
    BuildNames(tables.names);
    for (uint32_t slot = 0; slot < kMuscleBindingCount; ++slot)
        tables.byID[slot] = {slot, ComputeCRC32(tables.names[slot].c_str(), tables.names[slot].size())};
    // FindMuscleBindingIndex searches by halves and needs ascending ids; each entry carries its
    // slot because sorting loses the position.
    std::sort(tables.byID, tables.byID + kMuscleBindingCount,
              [](const SlotByID& a, const SlotByID& b) { return a.id < b.id; });
    s_Built.store(true, std::memory_order_release);
}

void CleanupMuscleBindingNames()
{
    std::lock_guard<std::mutex> lock(s_BuildLock);
    if (!s_Built.load(std::memory_order_relaxed))
        return;
    // Cleared before the names go, so a later look-up takes the slow path and rebuilds.
    s_Built.store(false, std::memory_order_release);
    MuscleBindingTables& tables = Tables();
    // The temporary takes over the storage and frees it, leaving an empty string in the table.
    for (core::string& name : tables.names)
        core::string().swap(name);
}

// The reference points into the shared table, so its text lasts only until
// CleanupMuscleBindingNames.
const core::string& GetMuscleBindingName(uint32_t slot)
{
    InitializeMuscleBindingNames();
    return Tables().names[slot];
}

int32_t FindMuscleBindingIndex(uint32_t id)
{
    InitializeMuscleBindingNames();
    const SlotByID* table = Tables().byID;
    const SlotByID* found = std::lower_bound(table, table + kMuscleBindingCount, id,
                                             [](const SlotByID& entry, uint32_t key) { return entry.id < key; });
    // lower_bound stops at the first id not below the key, which may be the end or a larger id.
    // The end is tested first because it must not be read.
    if (found == table + kMuscleBindingCount || found->id != id)
        return -1;
    return static_cast<int32_t>(found->slot);
}

bool HasHumanCurves(const ClipMuscleConstant& constant)
{
    // An index of -1 marks a slot without a curve.
    for (uint32_t slot = ClipMuscleConstant::kRootMotionSlotCount; slot < kMuscleBindingCount; ++slot)
        if (constant.m_IndexArray[slot] != -1)
            return true;
    return false;
}
} // namespace animus
