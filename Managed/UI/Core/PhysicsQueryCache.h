// DorodEngine.UI.PhysicsQueryCache: the 3D and 2D ray queries of the
// physics modules, found by name so that the UI links neither module. The
// first call of Singleton makes the instance, which binds six entries, in
// this order, to the public static methods of exactly the callback's
// parameter and result types:
//   m_Raycast3D                  Physics.Raycast(Ray, out RaycastHit, float, int)
//   m_Raycast2D                  Physics2D.Raycast(Vector2, Vector2, float, int)
//   m_RaycastAll3D               Physics.RaycastAll(Ray, float, int)
//   m_RayIntersectionAll2D       Physics2D.GetRayIntersectionAll(Ray, float, int)
//   m_RayIntersectionNonAlloc2D  Physics2D.GetRayIntersectionNonAlloc(Ray, RaycastHit2D[], float, int)
//   m_RaycastNonAlloc3D          Physics.RaycastNonAlloc(Ray, RaycastHit[], float, int)
// with Physics the class DorodEngine.Physics of "DorodEngine.PhysicsModule.dll"
// and Physics2D DorodEngine.Physics2D of "DorodEngine.Physics2DModule.dll".
// An entry whose assembly, class or method is missing stays null. Each entry
// is a delegate of the static method: its Invoke calls the compiled method
// directly (no reflective invoke, no allocation of its own).
//
// Main thread only; Singleton takes no lock.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/RaycastHit.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace DorodEngine::UI
{
constexpr const char* kPhysicsModuleAssemblyName = "DorodEngine.PhysicsModule.dll";
constexpr const char* kPhysics2DModuleAssemblyName = "DorodEngine.Physics2DModule.dll";

// DorodEngine.RaycastHit2D of the 2D module as the UI reads it, without
// linking the module: the module's 40-byte layout, its class found by name
// (System.ValueType while the module is not registered, which a program
// with the UI and without the 2D module never passes to a query).
struct RaycastHit2DRecord
{
    Vector2_v m_Centroid;
    Vector2_v m_Point;
    Vector2_v m_Normal;
    float m_Distance;
    float m_Fraction;
    Component_o* m_Collider;

    static vo::ClassInfo* vo_Class();
};
static_assert(sizeof(RaycastHit2DRecord) == 40, "the 2D queries' hit record");

using RaycastHitArray = vo::Array<RaycastHit_v>;
using RaycastHit2DRecordArray = vo::Array<RaycastHit2DRecord>;

struct Raycast3DCallback_o;
using Raycast3DSignature = bool(Ray_v, RaycastHit_v*, float, int32_t);
} // namespace DorodEngine::UI

// The rows of the one callback with an out parameter (the hit): the general
// form boxes each argument by its own type, this one boxes the hit the
// parameter refers to.
template <> struct vo::DelegateMembers<DorodEngine::UI::Raycast3DCallback_o, DorodEngine::UI::Raycast3DSignature>
{
    using Self = DorodEngine::UI::Raycast3DCallback_o;
    static void Construct(Self* self, Vo2ZozObject* target, void* method);
    static bool Invoke(Self* self, DorodEngine::Ray_v ray, DorodEngine::RaycastHit_v* hit, float distance,
                       int32_t layerMask);
    static IAsyncResult_o* BeginInvoke(Self* self, DorodEngine::Ray_v ray, DorodEngine::RaycastHit_v* hit,
                                       float distance, int32_t layerMask, AsyncCallback_o* callback,
                                       Vo2ZozObject* state);
    static bool EndInvoke(Self* self, IAsyncResult_o* result);
};

namespace DorodEngine::UI
{
VO_MANAGED_DELEGATE(Raycast3DCallback, kUIAssembly, "DorodEngine.UI", vo::kClassPublic, Raycast3DSignature);
VO_MANAGED_DELEGATE(RaycastAll3DCallback, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
                    RaycastHitArray*(Ray_v, float, int32_t));
VO_MANAGED_DELEGATE(Raycast2DCallback, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
                    RaycastHit2DRecord(Vector2_v, Vector2_v, float, int32_t));
VO_MANAGED_DELEGATE(RayIntersectionAll2DCallback, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
                    RaycastHit2DRecordArray*(Ray_v, float, int32_t));
VO_MANAGED_DELEGATE(RayIntersectionNonAlloc2DCallback, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
                    int32_t(Ray_v, RaycastHit2DRecordArray*, float, int32_t));
VO_MANAGED_DELEGATE(RaycastNonAlloc3DCallback, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
                    int32_t(Ray_v, RaycastHitArray*, float, int32_t));

VO_MANAGED_CLASS(PhysicsQueryCache, vo::Object_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Public, Raycast3DCallback_o*, m_Raycast3D),
    FIELD(Public, RaycastAll3DCallback_o*, m_RaycastAll3D),
    FIELD(Public, Raycast2DCallback_o*, m_Raycast2D),
    FIELD(Public, RayIntersectionAll2DCallback_o*, m_RayIntersectionAll2D),
    FIELD(Public, RayIntersectionNonAlloc2DCallback_o*, m_RayIntersectionNonAlloc2D),
    FIELD(Public, RaycastNonAlloc3DCallback_o*, m_RaycastNonAlloc3D),
    STATIC_FIELD(Private, PhysicsQueryCache_o*, s_ReflectionMethodsCache),
    // Binds the entries from the two physics modules.
    CTOR(Public, ()),
    STATIC_PROPERTY(Public, PhysicsQueryCache_o*, Singleton, get),
    // A new cache bound from the named assemblies in place of the physics
    // modules' (the tests' stand-ins; a null name binds nothing from it).
    CPP(static PhysicsQueryCache_o* NewBoundTo(const char* physicsAssembly, const char* physics2DAssembly);
        void Bind(const char* physicsAssembly, const char* physics2DAssembly);));
} // namespace DorodEngine::UI
