/*
 * Binds the UI's ray query delegates to physics methods looked up at run time by assembly, class,
 * name and exact types. BindQuery turns a callback's C++ signature into runtime types through
 * QueryLookup, checks the method found and wraps it in a delegate, or yields null. Bind does this
 * for every entry, for the singleton and for caches bound to other assemblies alike. The first
 * part supplies the delegate operations for the callback with a by-reference hit.
 */
#include "Managed/UI/Core/PhysicsQueryCache.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <atomic>
#include <type_traits>

namespace vo
{
using Raycast3DMembers = DelegateMembers<DorodEngine::UI::Raycast3DCallback_o, DorodEngine::UI::Raycast3DSignature>;
using Raycast3DGeneral = DelegateMembers<DorodEngine::UI::Raycast3DCallback_o, bool()>;

// Construction does not depend on the parameters, so it is borrowed from the general template.
// Naming that template with the unrelated signature bool() avoids selecting this specialization
// again, which would make the call recurse.
void Raycast3DMembers::Construct(Self* self, Vo2ZozObject* target, void* method)
{
    Raycast3DGeneral::Construct(self, target, method);
}

bool Raycast3DMembers::Invoke(Self* self, DorodEngine::Ray_v ray, DorodEngine::RaycastHit_v* hit, float distance,
                              int32_t layerMask)
{
    // The hit pointer is passed on as it is, so the target writes straight into the caller's
    // record.
    return InvokeDelegate<DorodEngine::UI::Raycast3DSignature>(self, ray, hit, distance, layerMask);
}

IAsyncResult_o* Raycast3DMembers::BeginInvoke(Self* self, DorodEngine::Ray_v ray, DorodEngine::RaycastHit_v* hit,
                                              float distance, int32_t layerMask, AsyncCallback_o* callback,
                                              Vo2ZozObject* state)
{
    // The hit is boxed as a record, not as a pointer, from a local copy; a null hit becomes a
    // zeroed record. The boxes follow the parameter order, and the count of 4 passed below must
    // match them.
    DorodEngine::RaycastHit_v hitValue = hit != nullptr ? *hit : DorodEngine::RaycastHit_v{};
    Vo2ZozObject* boxed[] = {Box(ClassOf<DorodEngine::Ray_v>(), &ray),
                             Box(ClassOf<DorodEngine::RaycastHit_v>(), &hitValue),
                             Box(ClassOf<float>(), &distance), Box(ClassOf<int32_t>(), &layerMask)};
    AsyncResult_o* result = DelegateBeginInvoke(NullCheck(self), boxed, 4, callback, state);
    return reinterpret_cast<IAsyncResult_o*>(result);
}

bool Raycast3DMembers::EndInvoke(Self* self, IAsyncResult_o* result)
{
    Vo2ZozObject* value = DelegateEndInvoke(NullCheck(self), reinterpret_cast<AsyncResult_o*>(result));
    // The result comes back as a boxed bool, read as one byte where anything but zero is true.
    return *static_cast<const uint8_t*>(Unbox(NullCheck(value))) != 0;
}
} // namespace vo

namespace DorodEngine::UI
{
vo::ClassInfo* RaycastHit2DRecord::vo_Class()
{
    static std::atomic<vo::ClassInfo*> s_Class{nullptr};
    vo::ClassInfo* found = s_Class.load(std::memory_order_acquire);
    if (found != nullptr)
        return found;
    if (vo::ImageInfo* image = vo::ImageGet(kPhysics2DModuleAssemblyName))
        found = vo::ClassFromName(image, "DorodEngine", "RaycastHit2D");
    // The fallback is returned without being cached, so a later call looks again and finds the
    // real class once the 2D module is registered. Only a class that was found is stored; the
    // release store pairs with the acquire load above, so another thread that sees the pointer
    // also sees what was written before it.
    if (found == nullptr)
        return vo::corlib::ValueType();
    s_Class.store(found, std::memory_order_release);
    return found;
}

namespace
{
// The type of a callback's parameter or result as the lookup compares it
// (class and by-reference): the 2D hit record's class is found by name now,
// not when the callback types were built (possibly before the 2D module was
// loaded).
template <class T> vo::TypeInfo LookupType()
{
    if constexpr (std::is_same_v<T, RaycastHit2DRecord>)
        return vo::TypeInfo{RaycastHit2DRecord::vo_Class(), vo::kTypeValueType, false};
    else if constexpr (std::is_same_v<T, RaycastHit2DRecordArray*>)
        return vo::TypeInfo{vo::ArrayClassGet(RaycastHit2DRecord::vo_Class(), 1), vo::kTypeSZArray, false};
    else
        return *vo::TypeOf<T>();
}

template <class Sig> struct QueryLookup;
template <class R, class... A> struct QueryLookup<R(A...)>
{
    static const vo::MethodInfo* Find(vo::ClassInfo* klass, const char* name)
    {
        // Both arrays live on the stack for the length of the lookup, which takes pointers to the
        // types. For RaycastAll3DCallback they hold Ray, float and int, the count is 3 and the
        // result is an array of RaycastHit. A callback needs at least one parameter, as an array
        // cannot have size zero.
        const vo::TypeInfo parameters[] = {LookupType<A>()...};
        const vo::TypeInfo* pointers[sizeof...(A)];
        for (size_t i = 0; i < sizeof...(A); ++i)
            pointers[i] = parameters + i;
        const vo::TypeInfo result = LookupType<R>();
        return vo::ClassGetMethodWithTypes(klass, name, pointers, static_cast<int>(sizeof...(A)), &result);
    }
};

// The public static method name of the class of that assembly whose
// parameters and result are the callback's; null when any is missing.
template <class Callback> Callback* BindQuery(const char* assembly, const char* className, const char* name)
{
    if (assembly == nullptr)
        return nullptr;
    vo::ImageInfo* image = vo::ImageGet(assembly);
    vo::ClassInfo* klass = image != nullptr ? vo::ClassFromName(image, "DorodEngine", className) : nullptr;
    if (klass == nullptr)
        return nullptr;
    const vo::MethodInfo* method = QueryLookup<typename Callback::vo_Signature>::Find(klass, name);
    // The low three bits hold the access level as a single value, so they are compared as a whole
    // and not tested as flags. The last test turns down a method inherited from a base class.
    if (method == nullptr || (method->flags & vo::kMethodStatic) == 0 ||
        (method->flags & 0x7) != vo::kMethodPublic || method->klass != klass)
        return nullptr;
    // The target is null because the method is static.
    return Callback::New(nullptr, method);
}
} // namespace

void PhysicsQueryCache_o::Constructor()
{
    Bind(kPhysicsModuleAssemblyName, kPhysics2DModuleAssemblyName);
}

void PhysicsQueryCache_o::Bind(const char* physicsAssembly, const char* physics2DAssembly)
{
    // Each entry is assigned whether or not its lookup succeeds, so binding again replaces earlier
    // delegates and leaves null where a method is missing. Callers have to test an entry before
    // invoking it.
    m_Raycast3D = BindQuery<Raycast3DCallback_o>(physicsAssembly, "Physics", "Raycast");
    m_Raycast2D = BindQuery<Raycast2DCallback_o>(physics2DAssembly, "Physics2D", "Raycast");
    m_RaycastAll3D = BindQuery<RaycastAll3DCallback_o>(physicsAssembly, "Physics", "RaycastAll");
    m_RayIntersectionAll2D =
        BindQuery<RayIntersectionAll2DCallback_o>(physics2DAssembly, "Physics2D", "GetRayIntersectionAll");
    m_RayIntersectionNonAlloc2D =
        BindQuery<RayIntersectionNonAlloc2DCallback_o>(physics2DAssembly, "Physics2D", "GetRayIntersectionNonAlloc");
    m_RaycastNonAlloc3D = BindQuery<RaycastNonAlloc3DCallback_o>(physicsAssembly, "Physics", "RaycastNonAlloc");
}

PhysicsQueryCache_o* PhysicsQueryCache_o::NewBoundTo(const char* physicsAssembly, const char* physics2DAssembly)
{
    // Allocated and bound directly, not through Constructor, which would bind the physics modules'
    // own names.
    auto* cache = static_cast<PhysicsQueryCache_o*>(vo::ObjectNewChecked(vo_Class()));
    cache->Bind(physicsAssembly, physics2DAssembly);
    return cache;
}

PhysicsQueryCache_o* PhysicsQueryCache_o::get_Singleton()
{
    vo_Statics* statics = vo_GetStatics();
    // Binding happens once, together with the instance. An entry that was null at that moment is
    // not looked up again by later calls, so the physics modules have to be registered before the
    // first use.
    if (statics->s_ReflectionMethodsCache == nullptr)
        statics->s_ReflectionMethodsCache = vo::New<PhysicsQueryCache_o>();
    return statics->s_ReflectionMethodsCache;
}
} // namespace DorodEngine::UI
