/*
 * Finds which rect a layout change must start from, queues a rebuild for it and runs the layout
 * passes over its tree. Marking climbs from the changed rect through parents that hold an enabled
 * group, wraps the topmost one in a pooled rebuilder and offers that to the canvas update
 * registry. Rebuild then makes four recursive walks, calculate and set for the horizontal axis,
 * then the same for the vertical. Each walk applies one static delegate to the matching
 * components, using component lists borrowed from a pool. A rebuilder goes back to its pool in
 * LayoutComplete, or at once if it was never queued.
 */
#include "Managed/UI/Layout/LayoutRebuilder.h"

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Layout/ILayoutElement.h"
#include "Managed/UI/Layout/ILayoutGroup.h"
#include "Managed/UI/Layout/ILayoutSelfController.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"

#include <string>

namespace DorodEngine::UI
{
namespace
{
// While set, it replaces the rect's own hash in Initialize, so a test can give two roots equal
// hashes and reach the root comparison in Equals.
int32_t (*g_RootHashForTests)(RectTransform_o*) = nullptr;

DorodAction1_o* NewAction(vo::ClassInfo* argumentClass, const char* method)
{
    // The method is looked up by name and by its single parameter, so renaming a target method
    // means changing the string passed here too.
    vo::ClassInfo* actionClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), argumentClass);
    return static_cast<DorodAction1_o*>(
        vo::DelegateCreate(actionClass, nullptr, vo::ClassGetMethod(LayoutRebuilder_o::vo_Class(), method, 1)));
}

// The statics, made on first use: the pool, the actions and the
// subscription to the reapply-driven-properties event.
LayoutRebuilder_o::vo_Statics* Statics()
{
    LayoutRebuilder_o::vo_Statics* statics = LayoutRebuilder_o::vo_GetStatics();
    // The pool field doubles as the "already made" mark, which keeps the event handler below from
    // being subscribed a second time.
    if (statics->s_Rebuilders != nullptr)
        return statics;
    statics->s_Rebuilders =
        LayoutRebuilderPool::New(nullptr, NewAction(LayoutRebuilder_o::vo_Class(), "ClearRebuilder"));
    statics->s_CalculateHorizontal = NewAction(Component_o::vo_Class(), "CalculateHorizontal");
    statics->s_SetHorizontal = NewAction(Component_o::vo_Class(), "SetHorizontal");
    statics->s_CalculateVertical = NewAction(Component_o::vo_Class(), "CalculateVertical");
    statics->s_SetVertical = NewAction(Component_o::vo_Class(), "SetVertical");
    auto* reapply = static_cast<RectTransform_ReapplyDrivenPropertiesHandler_o*>(
        vo::DelegateCreate(RectTransform_ReapplyDrivenPropertiesHandler_o::vo_Class(), nullptr,
                           vo::ClassGetMethod(LayoutRebuilder_o::vo_Class(), "ReapplyDrivenProperties", 1)));
    RectTransform_o::add_onReapplyDrivenProperties(reapply);
    return statics;
}

// The System.Type of interface T, asked once (System.Type objects live for
// the process).
template <class T> vo::Vo2ZozReflectionType* InterfaceType()
{
    static vo::Vo2ZozReflectionType* const s_Type = vo::ClassGetSystemType(T::vo_Class());
    return s_Type;
}

// The passes ask the same few class questions of every element (is it a
// behaviour, a rect transform, a self-controller): the answers are kept per
// thread. A class's parents and interfaces never change and classes are
// never freed, so an answer holds for good.
struct InstanceTestEntry
{
    // Both classes form the key. An unused entry holds null classes and so can't match a real
    // object's class.
    vo::ClassInfo* objectClass = nullptr;
    vo::ClassInfo* testedClass = nullptr;
    bool isInstance = false;
};
// Each pair of classes has one possible slot. Two pairs that share it overwrite each other, which
// costs a repeated lookup but never gives a wrong answer, because the full key is compared.
constexpr size_t kInstanceTestSlots = 64;
thread_local InstanceTestEntry t_InstanceTests[kInstanceTestSlots];

// `object is klass`, remembered per pair of classes.
bool IsInstance(vo::Vo2ZozObject* object, vo::ClassInfo* klass)
{
    if (object == nullptr)
        return false;
    vo::ClassInfo* objectClass = object->klass;
    if (objectClass == klass)
        return true;
    // A class is found among the parents, a short walk.
    if ((klass->flags & vo::kClassInterface) == 0)
        return vo::ClassIsAssignableFrom(klass, objectClass);
    // The shift drops low address bits that alignment tends to make equal, and the factor makes
    // the order of the pair count. Classes at 0x1010 and 0x2020 give 0x101 * 31 = 0x1F1F, xor
    // 0x202 = 0x1D1D, which modulo 64 is slot 29.
    const uintptr_t hash = (reinterpret_cast<uintptr_t>(objectClass) >> 4) * 31u ^
                           (reinterpret_cast<uintptr_t>(klass) >> 4);
    InstanceTestEntry& entry = t_InstanceTests[hash % kInstanceTestSlots];
    if (entry.objectClass == objectClass && entry.testedClass == klass)
        return entry.isInstance;
    entry.objectClass = objectClass;
    entry.testedClass = klass;
    entry.isInstance = vo::IsInst(object, klass) != nullptr;
    return entry.isInstance;
}

// Gives null for a null object as well as for one of another class, so callers can pass on a
// missing parent unchecked.
template <class T> T* AsCached(vo::Vo2ZozObject* object)
{
    return IsInstance(object, T::vo_Class()) ? static_cast<T*>(object) : nullptr;
}

// A behaviour that is not active and enabled; other components never are.
bool IsDisabledBehaviour(vo::Vo2ZozObject* component)
{
    auto* behaviour = AsCached<Behaviour_o>(component);
    return behaviour != nullptr && !behaviour->get_isActiveAndEnabled();
}

// Not the opposite of IsDisabledBehaviour: a component that is no behaviour fails both tests. It
// therefore stays in the lists of the passes, yet doesn't count as a group or controller when
// marking.
bool IsEnabledBehaviour(vo::Vo2ZozObject* component)
{
    auto* behaviour = AsCached<Behaviour_o>(component);
    return behaviour != nullptr && behaviour->get_isActiveAndEnabled();
}

// Null at the top of the hierarchy and also under a plain transform, and either one ends the climb
// in MarkLayoutForRebuild.
RectTransform_o* ParentRect(Transform_o* transform)
{
    return AsCached<RectTransform_o>(transform->parent());
}

bool HasGameObject(Component_o* component)
{
    return DorodEngine::Object_o::op_Inequality(component->get_gameObject(), nullptr);
}
} // namespace

LayoutRebuilderPool* LayoutRebuilder_Pool()
{
    return Statics()->s_Rebuilders;
}

// Affects later Initialize calls only, since rebuilders already set up keep their cached hash.
// Null restores the rect's own hash.
void LayoutRebuilder_SetRootHashForTests(int32_t (*hash)(RectTransform_o* root))
{
    g_RootHashForTests = hash;
}

void LayoutRebuilder_o::Constructor() {}

void LayoutRebuilder_o::Initialize(RectTransform_o* controller)
{
    m_ToLayout = controller;
    // Cached here so that the hash stays the same while the rebuilder is queued, even if the rect
    // is destroyed meanwhile.
    m_CachedHashCode = g_RootHashForTests != nullptr ? g_RootHashForTests(controller)
                                                     : vo::NullCheck(controller)->GetHashCode();
}

void LayoutRebuilder_o::Clear()
{
    m_ToLayout = nullptr;
    m_CachedHashCode = 0;
}

void LayoutRebuilder_o::ReapplyDrivenProperties(RectTransform_o* driven)
{
    MarkLayoutForRebuild(driven);
}

Transform_o* LayoutRebuilder_o::get_transform()
{
    return m_ToLayout;
}

// Uses the engine's equality rather than a pointer test, so a rect that was destroyed but is still
// referenced counts as null. A cleared rebuilder reports true as well.
bool LayoutRebuilder_o::IsDestroyed()
{
    return DorodEngine::Object_o::op_Equality(m_ToLayout, nullptr);
}

// Compacts the list in place and keeps the order. With A, a disabled B and C, A stays at 0, C
// moves to 1 and the leftover tail entry is removed. Since kept never passes i, no unread entry is
// overwritten.
void LayoutRebuilder_o::StripDisabledBehavioursFromList(ComponentList* components)
{
    ComponentList* list = vo::NullCheck(components);
    int32_t kept = 0;
    const int32_t count = list->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Component_o* component = list->At(i);
        if (!IsDisabledBehaviour(component))
            list->At(kept++) = component;
    }
    while (list->Count() > kept)
        list->RemoveAt(list->Count() - 1);
}

// Runs synchronously without the registry and starts at exactly the given rect, with no climb to a
// parent group. LayoutComplete isn't called on this path, so the rebuilder is released here.
void LayoutRebuilder_o::ForceRebuildLayoutImmediate(RectTransform_o* layoutRoot)
{
    LayoutRebuilderPool* pool = Statics()->s_Rebuilders;
    LayoutRebuilder_o* rebuilder = pool->Get();
    rebuilder->Initialize(layoutRoot);
    rebuilder->Rebuild(CanvasUpdate_v{static_cast<int32_t>(CanvasUpdate::Layout)});
    pool->Release(rebuilder);
}

void LayoutRebuilder_o::Rebuild(CanvasUpdate_v executing)
{
    if (executing.value__ != static_cast<int32_t>(CanvasUpdate::Layout))
        return;
    vo_Statics* statics = Statics();
    // The order matters: widths are already set when the vertical calculation starts, so an
    // element whose height depends on its width, such as wrapped text, can read the final one.
    PerformLayoutCalculation(m_ToLayout, statics->s_CalculateHorizontal);
    PerformLayoutControl(m_ToLayout, statics->s_SetHorizontal);
    PerformLayoutCalculation(m_ToLayout, statics->s_CalculateVertical);
    PerformLayoutControl(m_ToLayout, statics->s_SetVertical);
}

void LayoutRebuilder_o::PerformLayoutControl(RectTransform_o* rect, DorodAction1_o* action)
{
    // Also ends the recursion for children that aren't rect transforms, which arrive here as null.
    if (DorodEngine::Object_o::op_Equality(rect, nullptr))
        return;
    // Each level of the recursion borrows its own list, because the caller's is still in use while
    // the children are visited.
    ComponentList* components = ListPool<Component_o*>::Get();
    rect->GetComponents(InterfaceType<ILayoutController_o>(), components);
    StripDisabledBehavioursFromList(components);
    // Without an enabled controller here the walk stops, and controllers further down are not
    // reached from this rect.
    if (components->Count() > 0)
    {
        // Self-controllers go first because they may change this rect's own size, which the other
        // controllers then share out among the children.
        vo::ClassInfo* selfController = ILayoutSelfController_o::vo_Class();
        for (int32_t i = 0; i < components->Count(); ++i)
            if (IsInstance(components->At(i), selfController))
                vo::InvokeDelegate<void(vo::Vo2ZozObject*)>(action, components->At(i));
        for (int32_t i = 0; i < components->Count(); ++i)
            if (!IsInstance(components->At(i), selfController))
                vo::InvokeDelegate<void(vo::Vo2ZozObject*)>(action, components->At(i));
        // Children come after their parent, the reverse of the calculation walk, because a
        // parent's controllers may set the sizes that the children's controllers work from.
        const int32_t children = rect->childCount();
        for (int32_t i = 0; i < children; ++i)
            PerformLayoutControl(AsCached<RectTransform_o>(rect->GetChild(i)), action);
    }
    ListPool<Component_o*>::Release(components);
}

void LayoutRebuilder_o::PerformLayoutCalculation(RectTransform_o* rect, DorodAction1_o* action)
{
    if (DorodEngine::Object_o::op_Equality(rect, nullptr))
        return;
    ComponentList* components = ListPool<Component_o*>::Get();
    rect->GetComponents(InterfaceType<ILayoutElement_o>(), components);
    StripDisabledBehavioursFromList(components);
    // Below a rect with no enabled element and no group at all, nothing is
    // calculated; a group, even a disabled one, is enough to go on.
    if (components->Count() > 0 || rect->GetComponent(InterfaceType<ILayoutGroup_o>()) != nullptr)
    {
        // Children go first because a group sums their results: a row with two children of 20 and
        // a spacing of 10 can reach its total of 50 only once both have calculated.
        const int32_t children = rect->childCount();
        for (int32_t i = 0; i < children; ++i)
            PerformLayoutCalculation(AsCached<RectTransform_o>(rect->GetChild(i)), action);
        for (int32_t i = 0; i < components->Count(); ++i)
            vo::InvokeDelegate<void(vo::Vo2ZozObject*)>(action, components->At(i));
    }
    ListPool<Component_o*>::Release(components);
}

void LayoutRebuilder_o::MarkLayoutForRebuild(RectTransform_o* rect)
{
    if (DorodEngine::Object_o::op_Equality(rect, nullptr) || !HasGameObject(rect))
        return;
    ComponentList* components = ListPool<Component_o*>::Get();
    RectTransform_o* layoutRoot = rect;
    RectTransform_o* parent = ParentRect(rect);
    while (DorodEngine::Object_o::op_Inequality(parent, nullptr) && HasGameObject(parent))
    {
        parent->GetComponents(InterfaceType<ILayoutGroup_o>(), components);
        bool valid = false;
        for (int32_t i = 0; i < components->Count() && !valid; ++i)
            valid = components->At(i) != nullptr && IsEnabledBehaviour(components->At(i));
        // The first parent without an enabled group ends the climb, even if one higher up has a
        // group. If only the parent and the great-grandparent have groups, the parent becomes the
        // root.
        if (!valid)
            break;
        layoutRoot = parent;
        parent = ParentRect(parent);
    }
    // A root reached by climbing has already shown an enabled group. Only a rect that stayed its
    // own root needs the controller test, and without an enabled controller nothing is queued.
    if (layoutRoot != rect || ValidController(rect, components))
        MarkLayoutRootForRebuild(layoutRoot);
    ListPool<Component_o*>::Release(components);
}

// Overwrites the caller's list as scratch space, so its earlier contents must no longer be needed.
bool LayoutRebuilder_o::ValidController(RectTransform_o* layoutRoot, ComponentList* comps)
{
    if (DorodEngine::Object_o::op_Equality(layoutRoot, nullptr))
        return false;
    layoutRoot->GetComponents(InterfaceType<ILayoutController_o>(), comps);
    for (int32_t i = 0; i < comps->Count(); ++i)
        if (comps->At(i) != nullptr && IsEnabledBehaviour(comps->At(i)))
            return true;
    return false;
}

void LayoutRebuilder_o::MarkLayoutRootForRebuild(RectTransform_o* controller)
{
    if (DorodEngine::Object_o::op_Equality(controller, nullptr))
        return;
    LayoutRebuilderPool* pool = Statics()->s_Rebuilders;
    LayoutRebuilder_o* rebuilder = pool->Get();
    rebuilder->Initialize(controller);
    // If the registry declines, no LayoutComplete will follow for this rebuilder, so it is
    // returned here. Otherwise it must stay out of the pool until the layout is done.
    if (!CanvasUpdateRegistry_o::TryRegisterCanvasElementForLayoutRebuild(
            static_cast<ICanvasElement_o*>(static_cast<vo::Vo2ZozObject*>(rebuilder))))
        pool->Release(rebuilder);
}

void LayoutRebuilder_o::LayoutComplete()
{
    Statics()->s_Rebuilders->Release(this);
}

void LayoutRebuilder_o::GraphicUpdateComplete() {}

int32_t LayoutRebuilder_o::GetHashCode()
{
    return m_CachedHashCode;
}

// Two separate rebuilders for one root compare equal, so a root that is already queued can be
// recognised.
bool LayoutRebuilder_o::Equals(vo::Vo2ZozObject* obj)
{
    // The same root, not merely the same hash: identity hashes collide.
    auto* other = vo::As<LayoutRebuilder_o>(obj);
    return other != nullptr && other->m_CachedHashCode == m_CachedHashCode && other->m_ToLayout == m_ToLayout;
}

vo::Vo2ZozString* LayoutRebuilder_o::ToString()
{
    std::string text = "(Layout Rebuilder for) ";
    if (vo::Vo2ZozString* root = m_ToLayout != nullptr ? support::ObjectToString(m_ToLayout) : nullptr)
    {
        // A UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair takes four for its
        // two units, so three per unit is enough. The resize then trims to the bytes written.
        std::string name(static_cast<size_t>(root->length) * 3, '\0');
        name.resize(vo::UTF16ToUTF8(root->chars, static_cast<size_t>(root->length), name.data()));
        text += name;
    }
    return vo::StringNew(text.c_str());
}

void LayoutRebuilder_o::CalculateHorizontal(Component_o* e)
{
    // The last argument is the method's slot in the interface, 0 for horizontal and 1 for
    // vertical, so it depends on the order in which the interface declares its methods.
    vo::CallInterface<void()>(vo::NullCheck(e), ILayoutElement_o::vo_Class(), 0);
}

void LayoutRebuilder_o::SetHorizontal(Component_o* e)
{
    vo::CallInterface<void()>(vo::NullCheck(e), ILayoutController_o::vo_Class(), 0);
}

void LayoutRebuilder_o::CalculateVertical(Component_o* e)
{
    vo::CallInterface<void()>(vo::NullCheck(e), ILayoutElement_o::vo_Class(), 1);
}

void LayoutRebuilder_o::SetVertical(Component_o* e)
{
    vo::CallInterface<void()>(vo::NullCheck(e), ILayoutController_o::vo_Class(), 1);
}

void LayoutRebuilder_o::ClearRebuilder(LayoutRebuilder_o* rebuilder)
{
    vo::NullCheck(rebuilder)->Clear();
}
} // namespace DorodEngine::UI
