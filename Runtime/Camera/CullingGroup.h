// Culling groups: scripts' arrays of bounding spheres that learn, per
// camera, which spheres are visible and in which distance band from a
// reference point they lie. Every enabled group is processed by jobs while a
// camera culls; the groups that target that camera then report each sphere
// whose state changed to their managed object's "SendEvents", visible
// changes first. Groups, their list and the events live on the main thread;
// the jobs write only the state bytes of their slices.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

struct Plane;
class Transform;
struct JobGroupHandle;

// A sphere's state: bit 7 visible, bits 0-6 the distance band (0 nearer than
// the first threshold, n beyond the last of n).
enum
{
    kCullingGroupVisibleBit = 0x80,
    kCullingGroupBandMask = 0x7F,
};

struct CullingGroupSphere
{
    Vector3f position;
    float radius;
};

// What the managed side reads of one change: 8 bytes.
struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t reserved[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "the managed side reads 8-byte events");

class CullingGroup
{
public:
    CullingGroup();
    // Disables the group, releases its managed link and frees its arrays.
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Adds or removes the group in the manager's list (removal moves the last
    // group into its slot). The requested state again does nothing.
    void SetEnabled(bool enable);
    bool IsEnabled() const { return m_ManagerIndex != -1; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }

    void SetTargetCamera(InstanceID camera) { m_TargetCamera = camera; }
    InstanceID GetTargetCamera() const { return m_TargetCamera; }

    // The spheres the group reports (copied; count is clamped to the array).
    // Current and previous states restart at 0.
    void SetBoundingSpheres(const CullingGroupSphere* spheres, int count);
    int GetSphereCount() const { return int(m_Spheres.size()); }
    const CullingGroupSphere* GetSpheres() const { return m_Spheres.data(); }
    CullingGroupSphere* GetSpheres() { return m_Spheres.data(); }
    uint8_t* GetStates() { return m_States.data(); }
    const uint8_t* GetStates() const { return m_States.data(); }
    const uint8_t* GetPreviousStates() const { return m_PreviousStates.data(); }

    // Thresholds are compared with squared distances.
    void SetDistanceThresholds(const float* thresholds, int count);
    int GetThresholdCount() const { return int(m_Thresholds.size()); }
    const float* GetThresholds() const { return m_Thresholds.data(); }
    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    void SetReferenceTransform(Transform* transform);
    // The reference transform's world position when it resolves, else the
    // fixed point.
    Vector3f GetReferencePoint() const;
    // When clear, a sphere beyond the last threshold is made invisible.
    void SetKeepVisibilityBeyondLastBand(bool keep) { m_KeepVisibilityBeyondLastBand = keep; }
    bool GetKeepVisibilityBeyondLastBand() const { return m_KeepVisibilityBeyondLastBand; }

    ScriptingGCHandle& GetManagedLink() { return m_ManagedLink; }
    // A number no other group of the run had: tells a freed group from a new
    // one at the same address.
    uint64_t GetSerial() const { return m_Serial; }

    // One event per sphere whose state has bit 7 set and differs from the last
    // reported one (which it becomes), sent at once, even when empty.
    void SendVisibleChanges();
    // The same for every sphere whose state still differs.
    void SendRemainingChanges();
    // Calls the managed "SendEvents" (events, count) on the group's object.
    void SendEvents(CullingGroupEvent* events, int count);

private:
    void CollectAndSend(bool visibleOnly);

    ScriptingGCHandle m_ManagedLink;
    int m_ManagerIndex = -1;
    InstanceID m_TargetCamera = kInstanceIDNone;
    dynamic_array<CullingGroupSphere> m_Spheres;
    dynamic_array<uint8_t> m_States;
    dynamic_array<uint8_t> m_PreviousStates;
    Vector3f m_ReferencePoint = Vector3f(0, 0, 0);
    PPtr<Transform> m_ReferenceTransform;
    dynamic_array<float> m_Thresholds;
    bool m_KeepVisibilityBeyondLastBand = false;
    uint64_t m_Serial = 0;
};

// The list of enabled groups, made by the runtime initialisation (order 0)
// and destroyed at clean-up.
class CullingGroupManager
{
public:
    dynamic_array<CullingGroup*>& GetGroups() { return m_Groups; }
    // Whether group (with that serial) still exists.
    static bool IsAlive(const CullingGroup* group, uint64_t serial);

private:
    dynamic_array<CullingGroup*> m_Groups{kMemCulling};
};

CullingGroupManager* GetCullingGroupManager();
void CreateCullingGroupManager();
void DestroyCullingGroupManager();

// The planes a camera culls with: a sphere is visible unless for some plane
// n·c + d < -radius.
struct CullingGroupCullParameters
{
    const Plane* planes = nullptr;
    int planeCount = 0;
};

// Schedules the jobs of every enabled group for camera (after dependency)
// and waits for them; workerCount < 0 takes the job system's own count.
// Returns the number of jobs run (0 with no spheres).
int ProcessCullingGroups(CullingGroupManager& manager, const CullingGroupCullParameters& parameters,
                         InstanceID camera, const JobGroupHandle* dependency, int workerCount = -1);

// The camera's call after its scene culling: the jobs, then the two sends of
// each group that targets camera, in list order. The list is copied first:
// a script that disables or disposes groups while their events run cannot
// make the walk skip a group or read a freed one.
void CullAndNotifyCullingGroups(CullingGroupManager& manager, const CullingGroupCullParameters& parameters,
                                InstanceID camera, const JobGroupHandle* dependency);

// The distance band of each sphere, four spheres a step: the number of
// thresholds t with |c - reference|^2 - r^2 > t; bit 7 cleared.
void ComputeCullingGroupDistanceBands(const CullingGroupSphere* spheres, uint8_t* states, int count,
                                      const Vector3f& reference, const float* thresholds, int thresholdCount);
// Sets bit 7 of the visible spheres and clears it of the others.
void SetCullingGroupSphereVisibility(const CullingGroupSphere* spheres, uint8_t* states, int count,
                                     const CullingGroupCullParameters& parameters);

// The group's events go here instead of its managed object (tests and
// benchmarks); null restores the managed call.
typedef void (*CullingGroupSendEventsFunc)(CullingGroup& group, CullingGroupEvent* events, int count);
void SetCullingGroupSendEventsFunc(CullingGroupSendEventsFunc func);

// The natives of the managed class: the group behind a managed object,
// destroyed; the finaliser's variant logs first.
CullingGroup* FindCullingGroupForManagedObject(ScriptingObjectPtr object);
void RegisterInternalCalls_CullingGroup();
