/*
 * Keeps one state byte per sphere current for the enabled groups and turns differences into
 * events. A cull turns the manager's list into job records laid end to end as one range of
 * spheres, cuts that range into slices, and waits while the jobs write the state bytes. Only then
 * does the calling thread compare each byte with the last reported one and call the send function,
 * which may run script that disables or frees groups. Jobs are built from the manager's list,
 * while s_LiveCullingGroups decides whether a remembered pointer may still be used.
 */
#include "Runtime/Camera/CullingGroup.h"

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>

namespace
{
// The slice size used to work out the job count. Slices grow once the cap below applies: 10000
// spheres over 16 jobs make 625 each.
constexpr int kCullingGroupSpheresPerJob = 256;
constexpr int kCullingGroupMaxJobs = 16;

CullingGroupManager* s_CullingGroupManager = nullptr;
uint64_t s_NextCullingGroupSerial = 1;
// Every group that exists, enabled or not: the natives find a group by its
// managed object here, and the event walk checks a group is still alive.
dynamic_array<CullingGroup*> s_LiveCullingGroups(kMemDefault);

// The default send function. When the managed object or the method is missing, the events are
// dropped for good, because CollectAndSend has already stored the new states as reported.
void ManagedCullingGroupSendEvents(CullingGroup& group, CullingGroupEvent* events, int count)
{
    ScriptingObjectPtr target = group.GetManagedLink().Resolve();
    if (target == nullptr)
        return;
    ScriptingMethodPtr method = GetCoreScriptingClasses().cullingGroupSendEvents;
    if (method == nullptr)
        return;
    ScriptingMethodCall call(target, method);
    // Passes the address of the sender's temporary array, so the receiver may use it only until
    // the call returns.
    call.Arguments().AddIntPtr(events);
    call.Arguments().AddInt(count);
    call.SetLogExceptions(true);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}
CullingGroupSendEventsFunc s_CullingGroupSendEvents = &ManagedCullingGroupSendEvents;

// Which parts of the state byte a group gets from this cull: visibility when it targets the
// culling camera, distance when it has thresholds.
enum CullingGroupJobType
{
    kCullingGroupJobNone = 0,
    kCullingGroupJobVisibility = 1,
    kCullingGroupJobDistance = 2,
    kCullingGroupJobBoth = 3,
};

// One group as the jobs see it: pointers into the group's own arrays, plus values read up front.
// The pointers hold only while those arrays are not resized, so the jobs must be finished before
// any script runs.
struct CullingGroupJobRecord
{
    const CullingGroupSphere* spheres;
    uint8_t* states;
    int sphereCount;
    // The sum of the sphere counts before this record: groups of 3, 0 and 300 spheres start at 0,
    // 3 and 3.
    int firstSphere; // of the whole set
    int type;
    Vector3f reference;
    const float* thresholds;
    int thresholdCount;
    bool clearBeyondLastBand;
};

struct CullingGroupJobSet
{
    dynamic_array<CullingGroupJobRecord> records{kMemTempJobAlloc};
    CullingGroupCullParameters parameters;
    int totalSpheres = 0;
    int spheresPerJob = 0;
};

// Updates the states from begin up to end, counted from the group's own first sphere. Slices never
// overlap, so several jobs can write to one group's array without a lock.
void RunCullingGroupSlice(const CullingGroupJobRecord& r, const CullingGroupCullParameters& parameters, int begin,
                          int end)
{
    const CullingGroupSphere* spheres = r.spheres + begin;
    uint8_t* states = r.states + begin;
    const int count = end - begin;
    switch (r.type)
    {
    case kCullingGroupJobNone:
        for (int i = 0; i < count; ++i)
            states[i] = uint8_t(states[i] & ~kCullingGroupVisibleBit);
        break;
    case kCullingGroupJobVisibility:
        SetCullingGroupSphereVisibility(spheres, states, count, parameters);
        break;
    // Writing the band replaces the whole byte, which also clears the visible bit of a group that
    // does not target this camera.
    case kCullingGroupJobDistance:
        ComputeCullingGroupDistanceBands(spheres, states, count, r.reference, r.thresholds, r.thresholdCount);
        break;
    default:
        // Bands come first: that call overwrites the whole byte and would erase a visible bit set
        // before it.
        ComputeCullingGroupDistanceBands(spheres, states, count, r.reference, r.thresholds, r.thresholdCount);
        SetCullingGroupSphereVisibility(spheres, states, count, parameters);
        break;
    }
    // Runs last because it needs both parts of the byte. A band equal to the threshold count is
    // past them all: with 3 thresholds, 0x83 becomes 0x03. The flag stays false for a group
    // without thresholds, where band 0 >= 0 would hide every sphere.
    if (r.clearBeyondLastBand)
        for (int i = 0; i < count; ++i)
            if ((states[i] & kCullingGroupBandMask) >= r.thresholdCount)
                states[i] = uint8_t(states[i] & ~kCullingGroupVisibleBit);
}

// Job index covers spheres [index x per, (index + 1) x per) of the whole set,
// cut at each group's edges.
void CullingGroupJob(void* userData, uint32_t index)
{
    const CullingGroupJobSet& set = *static_cast<const CullingGroupJobSet*>(userData);
    const int begin = int(index) * set.spheresPerJob;
    const int end = std::min(set.totalSpheres, begin + set.spheresPerJob);
    // The first group the job touches: the last one starting at or before begin.
    auto it = std::upper_bound(set.records.begin(), set.records.end(), begin,
                               [](int sphere, const CullingGroupJobRecord& r) { return sphere < r.firstSphere; });
    // The first record starts at sphere 0, so upper_bound never returns the beginning and the
    // subtraction cannot wrap. Among equal starts it picks the last, which steps past empty
    // groups. With groups of 1000 and 24 and slices of 256, job 3 covers 768 to 1024: spheres 768
    // to 1000 of the first group, then 0 to 24 of the second.
    for (size_t g = size_t(it - set.records.begin()) - 1; g < set.records.size(); ++g)
    {
        const CullingGroupJobRecord& r = set.records[g];
        if (r.firstSphere >= end)
            break;
        const int from = std::max(begin, r.firstSphere) - r.firstSphere;
        const int to = std::min(end, r.firstSphere + r.sphereCount) - r.firstSphere;
        if (from < to)
            RunCullingGroupSlice(r, set.parameters, from, to);
    }
}

void CullingGroupManagerInitialize(void*)
{
    CreateCullingGroupManager();
}
void CullingGroupManagerCleanup(void*)
{
    DestroyCullingGroupManager();
}
} // namespace

extern RegisterRuntimeInitializeAndCleanup g_CullingGroupManagerRegistration;
RegisterRuntimeInitializeAndCleanup g_CullingGroupManagerRegistration(&CullingGroupManagerInitialize,
                                                                      &CullingGroupManagerCleanup, 0);

// ---- CullingGroup -----------------------------------------------------------

CullingGroup::CullingGroup()
    : m_Spheres(kMemDefault), m_States(kMemDefault), m_PreviousStates(kMemDefault), m_Thresholds(kMemDefault),
      m_Serial(s_NextCullingGroupSerial++)
{
    s_LiveCullingGroups.push_back(this);
}

CullingGroup::~CullingGroup()
{
    // Leaves the manager's list first, so that no later cull builds a record from freed arrays.
    SetEnabled(false);
    m_ManagedLink.ReleaseAndClear();
    auto it = std::find(s_LiveCullingGroups.begin(), s_LiveCullingGroups.end(), this);
    if (it != s_LiveCullingGroups.end())
    {
        *it = s_LiveCullingGroups.back();
        s_LiveCullingGroups.pop_back();
    }
}

// List membership and m_ManagerIndex change together: the index is the group's slot in the
// manager's list, or -1 when it has none.
void CullingGroup::SetEnabled(bool enable)
{
    if (enable == IsEnabled())
        return;
    if (enable)
        CreateCullingGroupManager();
    CullingGroupManager* manager = GetCullingGroupManager();
    if (manager == nullptr)
        return;
    dynamic_array<CullingGroup*>& groups = manager->GetGroups();
    if (enable)
    {
        m_ManagerIndex = int(groups.size());
        groups.push_back(this);
        return;
    }
    const size_t index = size_t(m_ManagerIndex);
    // The slot is checked before use, so an index that does not lead to this group cannot remove
    // another one.
    if (index < groups.size() && groups[index] == this)
    {
        CullingGroup* last = groups.back();
        groups[index] = last;
        last->m_ManagerIndex = int(index);
        groups.pop_back();
    }
    // Must follow the swap: when this group is itself the last one, the swap has just written the
    // old slot into this same field.
    m_ManagerIndex = -1;
}

void CullingGroup::SetBoundingSpheres(const CullingGroupSphere* spheres, int count)
{
    // A null array or a negative count leaves the group empty.
    count = spheres != nullptr ? std::max(count, 0) : 0;
    m_Spheres.assign(spheres, spheres + count);
    // Both state arrays are emptied before they are resized, so no old byte survives, and both
    // match the sphere count, which CollectAndSend relies on. A sphere that was visible and still
    // is will be reported again, from 0 to 0x80.
    m_States.clear();
    m_States.resize_initialized(size_t(count), 0);
    m_PreviousStates.clear();
    m_PreviousStates.resize_initialized(size_t(count), 0);
}

void CullingGroup::SetDistanceThresholds(const float* thresholds, int count)
{
    // Bands are kept in 7 bits.
    count = thresholds != nullptr ? std::clamp(count, 0, int(kCullingGroupBandMask)) : 0;
    // At most 127 thresholds are kept, so the highest band, which equals their count, still leaves
    // bit 7 free. Of 200 thresholds the first 127 remain.
    m_Thresholds.assign(thresholds, thresholds + count);
}

void CullingGroup::SetReferenceTransform(Transform* transform)
{
    m_ReferenceTransform = transform;
}

Vector3f CullingGroup::GetReferencePoint() const
{
    if (Transform* transform = m_ReferenceTransform.Get())
        return transform->GetPosition();
    return m_ReferencePoint;
}

// Storing the current state as the previous one is what divides the two passes: a sphere sent by
// the visible pass no longer differs in the next. A change from 0x80 to 0 is passed over by the
// first and sent by the second.
void CullingGroup::CollectAndSend(bool visibleOnly)
{
    dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
    events.reserve(m_Spheres.size());
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        const uint8_t current = m_States[i];
        if (current == m_PreviousStates[i] || (visibleOnly && (current & kCullingGroupVisibleBit) == 0))
            continue;
        CullingGroupEvent event;
        event.index = int32_t(i);
        event.previousState = m_PreviousStates[i];
        event.currentState = current;
        event.reserved[0] = event.reserved[1] = 0;
        events.push_back(event);
        m_PreviousStates[i] = current;
    }
    // Has to stay the last statement: the receiver may delete this group, so no member may be
    // touched afterwards. The events sit in a local array and survive that.
    SendEvents(events.data(), int(events.size()));
}

void CullingGroup::SendVisibleChanges()
{
    CollectAndSend(true);
}

void CullingGroup::SendRemainingChanges()
{
    CollectAndSend(false);
}

void CullingGroup::SendEvents(CullingGroupEvent* events, int count)
{
    s_CullingGroupSendEvents(*this, events, count);
}

// ---- the manager ------------------------------------------------------------

bool CullingGroupManager::IsAlive(const CullingGroup* group, uint64_t serial)
{
    // Compares addresses and dereferences only the pointer from the list, since the one passed in
    // may already be freed.
    for (const CullingGroup* live : s_LiveCullingGroups)
        if (live == group)
            return live->GetSerial() == serial;
    return false;
}

CullingGroupManager* GetCullingGroupManager()
{
    return s_CullingGroupManager;
}

// Does nothing when a manager exists, so runtime initialisation and a first SetEnabled(true) may
// come in either order.
void CreateCullingGroupManager()
{
    if (s_CullingGroupManager == nullptr)
        s_CullingGroupManager = new CullingGroupManager();
}

void DestroyCullingGroupManager()
{
    if (s_CullingGroupManager == nullptr)
        return;
    // The groups outlive the manager. With the index reset they count as disabled, so a later
    // SetEnabled(true) adds them to a new list instead of returning early.
    for (CullingGroup* group : s_CullingGroupManager->GetGroups())
        group->SetManagerIndex(-1);
    delete s_CullingGroupManager;
    s_CullingGroupManager = nullptr;
}

// ---- the jobs ---------------------------------------------------------------

void ComputeCullingGroupDistanceBands(const CullingGroupSphere* spheres, uint8_t* states, int count,
                                      const Vector3f& reference, const float* thresholds, int thresholdCount)
{
    // Needs no square root. The value is negative when the reference lies inside the sphere: 3
    // away with radius 5 gives 9 - 25 = -16, which is band 0 for thresholds of 0 or more.
    auto measure = [&](int i) {
        const Vector3f d = spheres[i].position - reference;
        return d.x * d.x + d.y * d.y + d.z * d.z - spheres[i].radius * spheres[i].radius;
    };
    int i = 0;
    // Six spheres take one step here, and the last two go through the loop below with the same
    // comparison.
    for (; i + 4 <= count; i += 4)
    {
        const float v[4] = {measure(i), measure(i + 1), measure(i + 2), measure(i + 3)};
        // The band is a count, so a value of 63 against thresholds 50 and 100 passes one and gives
        // band 1. A value equal to a threshold stays in the nearer band.
        int band[4] = {0, 0, 0, 0};
        for (int t = 0; t < thresholdCount; ++t)
            for (int k = 0; k < 4; ++k)
                band[k] += v[k] > thresholds[t] ? 1 : 0;
        for (int k = 0; k < 4; ++k)
            states[i + k] = uint8_t(band[k]);
    }
    for (; i < count; ++i)
    {
        const float v = measure(i);
        int band = 0;
        for (int t = 0; t < thresholdCount; ++t)
            band += v > thresholds[t] ? 1 : 0;
        states[i] = uint8_t(band);
    }
}

void SetCullingGroupSphereVisibility(const CullingGroupSphere* spheres, uint8_t* states, int count,
                                     const CullingGroupCullParameters& parameters)
{
    for (int i = 0; i < count; ++i)
    {
        // Stays true when there are no planes; the first plane that rejects the sphere ends the
        // loop.
        bool visible = true;
        const Vector3f& c = spheres[i].position;
        for (int p = 0; p < parameters.planeCount && visible; ++p)
        {
            // For the plane (1, 0, 0, 0) and radius 1, a centre at x = -1 just touches and is
            // visible, while x = -5 is not.
            const Plane& plane = parameters.planes[p];
            visible = plane.normal.x * c.x + plane.normal.y * c.y + plane.normal.z * c.z + plane.distance >=
                      -spheres[i].radius;
        }
        states[i] = visible ? uint8_t(states[i] | kCullingGroupVisibleBit) : uint8_t(states[i] & ~kCullingGroupVisibleBit);
    }
}

// Takes in groups of other cameras too: their visible bits are cleared and their bands refreshed,
// but their previous states stay as they were, so nothing is reported for them here.
int ProcessCullingGroups(CullingGroupManager& manager, const CullingGroupCullParameters& parameters,
                         InstanceID camera, const JobGroupHandle* dependency, int workerCount)
{
    dynamic_array<CullingGroup*>& groups = manager.GetGroups();
    if (groups.empty())
        return 0;
    CullingGroupJobSet set;
    set.parameters = parameters;
    set.records.reserve(groups.size());
    for (CullingGroup* group : groups)
    {
        CullingGroupJobRecord r = {};
        r.spheres = group->GetSpheres();
        r.states = group->GetStates();
        r.sphereCount = group->GetSphereCount();
        // Starts never decrease because records follow list order; the binary search in
        // CullingGroupJob depends on that.
        r.firstSphere = set.totalSpheres;
        const bool targets = group->GetTargetCamera() == camera;
        const bool distances = group->GetThresholdCount() > 0;
        r.type = targets ? (distances ? kCullingGroupJobBoth : kCullingGroupJobVisibility)
                         : (distances ? kCullingGroupJobDistance : kCullingGroupJobNone);
        if (distances)
        {
            // Resolved here, before scheduling, so the jobs read a plain vector and never touch
            // the transform.
            r.reference = group->GetReferencePoint();
            r.thresholds = group->GetThresholds();
            r.thresholdCount = group->GetThresholdCount();
            r.clearBeyondLastBand = !group->GetKeepVisibilityBeyondLastBand();
        }
        set.records.push_back(r);
        set.totalSpheres += r.sphereCount;
    }
    // Keeps a slice size of 0 out of the division below. The caller then sends nothing, not even
    // empty events.
    if (set.totalSpheres == 0)
        return 0;
    const int workers = workerCount >= 0 ? workerCount : GetJobWorkerThreadCount();
    const int jobs = std::min(ComputeJobCountForWorkers(workers, set.totalSpheres, kCullingGroupSpheresPerJob),
                              kCullingGroupMaxJobs);
    // Both divisions round up, and the count is taken again from the slice size because fewer
    // slices may be enough: 5 spheres over 4 jobs make slices of 2, so 3 jobs cover them.
    set.spheresPerJob = (set.totalSpheres + jobs - 1) / jobs;
    const int jobCount = (set.totalSpheres + set.spheresPerJob - 1) / set.spheresPerJob;
    JobGroupHandle handle;
    if (dependency != nullptr)
        ScheduleParallelJobAfter(handle, &CullingGroupJob, &set, jobCount, *dependency, nullptr);
    else
        ScheduleParallelJob(handle, &CullingGroupJob, &set, jobCount, nullptr);
    // The jobs read the local set through a pointer, so returning before they finish would leave
    // them with a dead stack frame.
    WaitForJobGroup(handle);
    return jobCount;
}

void CullAndNotifyCullingGroups(CullingGroupManager& manager, const CullingGroupCullParameters& parameters,
                                InstanceID camera, const JobGroupHandle* dependency)
{
    if (ProcessCullingGroups(manager, parameters, camera, dependency) == 0)
        return;
    struct Entry
    {
        CullingGroup* group;
        uint64_t serial;
    };
    dynamic_array<Entry> entries(kMemTempAlloc);
    entries.reserve(manager.GetGroups().size());
    // Serials are read before any event runs, while the pointers in the list still lead to
    // existing groups.
    for (CullingGroup* group : manager.GetGroups())
        if (group->GetTargetCamera() == camera)
            entries.push_back(Entry{group, group->GetSerial()});
    // IsAlive must come first: its answer decides whether e.group may be dereferenced at all.
    auto stillThere = [](const Entry& e) { return CullingGroupManager::IsAlive(e.group, e.serial) && e.group->IsEnabled(); };
    for (const Entry& e : entries)
    {
        if (stillThere(e))
            e.group->SendVisibleChanges();
        // Asked again because the first send may have disposed or disabled this very group.
        if (stillThere(e))
            e.group->SendRemainingChanges();
    }
}

void SetCullingGroupSendEventsFunc(CullingGroupSendEventsFunc func)
{
    s_CullingGroupSendEvents = func != nullptr ? func : &ManagedCullingGroupSendEvents;
}

// ---- natives ----------------------------------------------------------------

CullingGroup* FindCullingGroupForManagedObject(ScriptingObjectPtr object)
{
    // Without this, a group whose link resolves to null would match a null object.
    if (object == nullptr)
        return nullptr;
    for (CullingGroup* group : s_LiveCullingGroups)
        if (group->GetManagedLink().Resolve() == object)
            return group;
    return nullptr;
}

namespace
{
// Destroys and frees the group behind the managed object, when there is
// one, and clears the object's pointer.
void CullingGroupDisposeFor(ScriptingObjectPtr self)
{
    // Deleting a null result does nothing, so disposing of the same object twice frees its group
    // once.
    delete FindCullingGroupForManagedObject(self);
    SetScriptingNativePtrField(self, nullptr);
}

void CullingGroup_CUSTOM_Dispose(ScriptingObjectPtr self)
{
    if (self == nullptr)
    {
        RaiseNullReferenceExceptionForWrapper(self);
        return;
    }
    CullingGroupDisposeFor(self);
}

// Finalisers run on the main thread from the player loop here, so the group
// is never destroyed under a culling job.
void CullingGroup_CUSTOM_FinalizerFailure(ScriptingObjectPtr self)
{
    if (self == nullptr)
    {
        RaiseNullReferenceExceptionForWrapper(self);
        return;
    }
    LogString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will "
              "likely result in a crash.",
              __FILE__, __LINE__, kLogModeError);
    CullingGroupDisposeFor(self);
}

// The casts drop the function types, so the compiler cannot notice a signature that differs from
// the managed declaration.
const ScriptingInternalCallEntry s_CullingGroupEntries[] = {
    {"DorodEngine.CullingGroup::Dispose", reinterpret_cast<const void*>(&CullingGroup_CUSTOM_Dispose)},
    {"DorodEngine.CullingGroup::FinalizerFailure", reinterpret_cast<const void*>(&CullingGroup_CUSTOM_FinalizerFailure)},
};
} // namespace

void RegisterInternalCalls_CullingGroup()
{
    ScriptingAddInternalCalls(s_CullingGroupEntries, sizeof(s_CullingGroupEntries) / sizeof(s_CullingGroupEntries[0]));
}
