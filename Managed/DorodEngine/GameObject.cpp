/*
 * Carries the managed GameObject members over to the engine. A wrapper names an internal call by
 * its managed signature, gives it a C function type and calls it with self first, or without self
 * for the static searches. Booleans cross as 32-bit integers and are converted on the way in and
 * out. Shorter overloads are built on fuller ones, and the array searches all end in
 * GameObject_GetComponentsInternal. A new object has to pass through GameObject__ctor before other
 * engine calls use it, since that binds it to its engine object. The table at the end ties managed
 * names to these functions.
 */
#include "Managed/DorodEngine/GameObject.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/Transform.h"

namespace DorodEngine
{
// Runs on an object that is already allocated; it does not allocate self. The other two
// constructors and NewGameObject all go through here.
void GameObject__ctor(GameObject_o* self, vo::Vo2ZozString* name)
{
    // The base part is constructed first, because the call below binds the engine's object to self
    // and a base constructor should not run on an object already bound.
    Object_o::vo_ConstructDefault(self);
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::Internal_CreateGameObject(DorodEngine.GameObject,System.String)")(
        self, name);
}

void GameObject__ctorUnnamed(GameObject_o* self)
{
    // The null name is passed on as it is; the default name is chosen behind the internal call,
    // not here.
    GameObject__ctor(self, nullptr);
}

void GameObject__ctorWithComponents(GameObject_o* self, vo::Vo2ZozString* name, vo::Vo2ZozArray* components)
{
    GameObject__ctor(self, name);
    // Checked only after the named constructor has run, which is why a null array raises with the
    // game object already created. An empty array gives a count of 0 and adds nothing.
    const uintptr_t count = vo::NullCheck(components)->maxLength;
    for (uintptr_t i = 0; i < count; ++i)
    {
        // Managed arrays keep their length, so i below count satisfies this on every pass; the
        // line keeps the form of a managed element read.
        vo::BoundsCheck(components, i);
        // The elements are references, so the data is indexed in pointer-sized steps: with 8-byte
        // pointers, element 2 lies 16 bytes in.
        auto* type = reinterpret_cast<vo::Vo2ZozReflectionType**>(vo::ArrayData(components))[i];
        GameObject_AddComponent(self, type);
    }
}

// Makes no engine call and no null check: the answer is self exactly as given.
GameObject_o* GameObject_get_gameObject(GameObject_o* self)
{
    return self;
}

GameObject_o* NewGameObject(vo::Vo2ZozString* name)
{
    // Allocation alone gives an object without an engine counterpart, so the constructor must run
    // before the pointer is handed out.
    GameObject_o* gameObject = static_cast<GameObject_o*>(vo::ObjectNewChecked(GameObject_o::vo_Class()));
    GameObject__ctor(gameObject, name);
    return gameObject;
}

Component_o* GameObject_GetComponent(GameObject_o* self, vo::Vo2ZozReflectionType* type)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    // The static cast checks nothing at run time; it relies on the engine answering a component or
    // null.
    return static_cast<Component_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::GetComponent(System.Type)")(self, type));
}

Component_o* GameObject_GetComponentInChildren(GameObject_o* self, vo::Vo2ZozReflectionType* type,
                                               bool includeInactive)
{
    // The flag is declared as int32_t to match the native's parameter width, hence the conversion
    // from bool in the call.
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, int32_t);
    return static_cast<Component_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)")(
        self, type, ToInternalBool(includeInactive)));
}

Component_o* GameObject_GetComponentInParent(GameObject_o* self, vo::Vo2ZozReflectionType* type)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    return static_cast<Component_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::GetComponentInParent(System.Type)")(self, type));
}

// Common end of the array and list searches. Recursive goes beyond the object itself, and reverse
// turns the search to the parents. The four flags are adjacent bools, so a swapped pair compiles
// silently; compare with the callers below when adding one.
vo::Vo2ZozObject* GameObject_GetComponentsInternal(GameObject_o* self, vo::Vo2ZozReflectionType* type,
                                                   bool useSearchTypeAsArrayReturnType, bool recursive,
                                                   bool includeInactive, bool reverse, vo::Vo2ZozObject* resultList)
{
    // The native answers the array as an object reference (null when it
    // filled the list).
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, int32_t, int32_t, int32_t, int32_t,
                                        vo::Vo2ZozObject*);
    // The two literals join into one signature. It identifies the call, so its spelling, including
    // the absence of spaces after commas, has to stay as it is.
    return VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,"
                                    "System.Boolean,System.Boolean,System.Boolean,System.Object)")(
        self, type, ToInternalBool(useSearchTypeAsArrayReturnType), ToInternalBool(recursive),
        ToInternalBool(includeInactive), ToInternalBool(reverse), resultList);
}

namespace
{
vo::Vo2ZozArray* GetComponentsInternal(GameObject_o* self, vo::Vo2ZozReflectionType* type, bool useSearchTypeAsArrayReturnType,
                                       bool recursive, bool includeInactive, bool reverse)
{
    // The null list is what makes the native answer an array, and so what makes this cast valid.
    // With a list given, the answer would be null.
    return static_cast<vo::Vo2ZozArray*>(GameObject_GetComponentsInternal(
        self, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse, nullptr));
}

// The method table needs a separate function for each overload, so the one-argument form gets its
// own, with includeInactive fixed to false.
Component_o* GameObject_GetComponentInChildrenActive(GameObject_o* self, vo::Vo2ZozReflectionType* type)
{
    return GameObject_GetComponentInChildren(self, type, false);
}

// Table entry for the one-argument SendMessage: no value is sent, and a receiver is demanded.
void GameObject_SendMessageRequired(GameObject_o* self, vo::Vo2ZozString* methodName)
{
    GameObject_SendMessage(self, methodName, nullptr, SendMessageOptions_RequireReceiver);
}
} // namespace

vo::Vo2ZozArray* GameObject_GetComponents(GameObject_o* self, vo::Vo2ZozReflectionType* type)
{
    // Not recursive, and inactive ones are included, so components are found even while the object
    // is inactive. The first false leaves the array typed as Component, so it must not be treated
    // as an array of the searched type.
    return GetComponentsInternal(self, type, false, false, true, false);
}

vo::Vo2ZozArray* GameObject_GetComponentsInChildren(GameObject_o* self, vo::Vo2ZozReflectionType* type,
                                                    bool includeInactive)
{
    // The first true asks for an array of the searched type. With includeInactive false, the flags
    // passed are true, true, false, false.
    return GetComponentsInternal(self, type, true, true, includeInactive, false);
}

vo::Vo2ZozArray* GameObject_GetComponentsInParent(GameObject_o* self, vo::Vo2ZozReflectionType* type,
                                                  bool includeInactive)
{
    // Differs from the search in children only in the last flag, reverse.
    return GetComponentsInternal(self, type, true, true, includeInactive, true);
}

// The pointer passed is the address just after the result slot, not the slot itself: for an 8-byte
// slot at address P it is P + 8. The memory before it must be a writable pointer-sized slot, as in
// the record that GameObject_GetComponentOf passes, where result comes directly before
// placeholder.
Component_o* GameObject_GetComponentFastPath(GameObject_o* self, vo::Vo2ZozReflectionType* type,
                                             void* oneFurtherThanResultValue)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, void*);
    return static_cast<Component_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")(
        self, type, oneFurtherThanResultValue));
}

Component_o* GameObject_AddComponent(GameObject_o* self, vo::Vo2ZozReflectionType* type)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    // The internal call has a different name from the managed method; searching for AddComponent
    // alone will not find it.
    return static_cast<Component_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::Internal_AddComponentWithType(System.Type)")(self, type));
}

Transform_o* GameObject_get_transform(GameObject_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Transform_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::get_transform()")(self));
}

int32_t GameObject_get_layer(GameObject_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::get_layer()")(self);
}

void GameObject_set_layer(GameObject_o* self, int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    // The value is passed on without a range check; refusing numbers outside 0 to 31 is left to
    // the engine.
    VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::set_layer(System.Int32)")(self, value);
}

void GameObject_SetActive(GameObject_o* self, bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::SetActive(System.Boolean)")(self, ToInternalBool(value));
}

// This and get_activeInHierarchy are separate engine queries; neither is derived from the other
// here, and nothing is cached, so each read asks again.
bool GameObject_get_activeSelf(GameObject_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::get_activeSelf()")(self));
}

bool GameObject_get_activeInHierarchy(GameObject_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::get_activeInHierarchy()")(self));
}

bool GameObject_CompareTag(GameObject_o* self, vo::Vo2ZozString* tag)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    // The native answers an int32_t, which is turned back into a bool here rather than being
    // returned as a number.
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::CompareTag(System.String)")(self, tag));
}

// Static in the managed class, so neither this function nor the native type has a self parameter.
GameObject_o* GameObject_FindGameObjectWithTag(vo::Vo2ZozString* tag)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozString*);
    return static_cast<GameObject_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::FindGameObjectWithTag(System.String)")(tag));
}

GameObject_o* GameObject_FindWithTag(vo::Vo2ZozString* tag)
{
    // A plain alias, so an undefined, null or empty tag raises the same exceptions as in the
    // function it calls.
    return GameObject_FindGameObjectWithTag(tag);
}

vo::Vo2ZozArray* GameObject_FindGameObjectsWithTag(vo::Vo2ZozString* tag)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozString*);
    // The native type already answers an array, so no cast is needed, unlike the single-object
    // searches.
    return VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::FindGameObjectsWithTag(System.String)")(tag);
}

GameObject_o* GameObject_Find(vo::Vo2ZozString* name)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozString*);
    return static_cast<GameObject_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::Find(System.String)")(name));
}

// The native's int32_t answer is dropped, so the caller cannot learn from the return whether
// anything received the message. The value travels as an object reference, so a number has to be
// boxed first.
void GameObject_SendMessage(GameObject_o* self, vo::Vo2ZozString* methodName, vo::Vo2ZozObject* value,
                            int32_t options)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::SendMessage(System.String,System.Object,"
                             "DorodEngine.SendMessageOptions)")(self, methodName, value, options);
}

void GameObject_BroadcastMessage(GameObject_o* self, vo::Vo2ZozString* methodName, vo::Vo2ZozObject* parameter,
                                 int32_t options)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::BroadcastMessage(System.String,System.Object,"
                             "DorodEngine.SendMessageOptions)")(self, methodName, parameter, options);
}

// Here options is the third argument, while in the full form the third is the parameter object and
// options comes fourth.
void GameObject_BroadcastMessageWithoutArgument(GameObject_o* self, vo::Vo2ZozString* methodName, int32_t options)
{
    GameObject_BroadcastMessage(self, methodName, nullptr, options);
}

// Each row gives the managed name, the function behind it and its flags. Overloads repeat the name
// with different functions, and the rows follow the order of the declarations in the class. The
// four tag and name searches need kMethodStatic because their functions take no self.
#define DORODENGINE_GAMEOBJECT_METHODS(METHOD)                                                                  \
    METHOD(.ctor, GameObject__ctorUnnamed, vo::kMethodPublic | vo::kMethodSpecialName)                          \
    METHOD(.ctor, GameObject__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                                 \
    METHOD(.ctor, GameObject__ctorWithComponents, vo::kMethodPublic | vo::kMethodSpecialName)                   \
    METHOD(get_gameObject, GameObject_get_gameObject, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(GetComponent, GameObject_GetComponent, vo::kMethodPublic)                                            \
    METHOD(GetComponentInChildren, GameObject_GetComponentInChildrenActive, vo::kMethodPublic)                  \
    METHOD(GetComponentInChildren, GameObject_GetComponentInChildren, vo::kMethodPublic)                        \
    METHOD(GetComponentInParent, GameObject_GetComponentInParent, vo::kMethodPublic)                            \
    METHOD(GetComponents, GameObject_GetComponents, vo::kMethodPublic)                                          \
    METHOD(GetComponentsInChildren, GameObject_GetComponentsInChildren, vo::kMethodPublic)                      \
    METHOD(GetComponentsInParent, GameObject_GetComponentsInParent, vo::kMethodPublic)                          \
    METHOD(GetComponentFastPath, GameObject_GetComponentFastPath, vo::kMethodPrivate)                           \
    METHOD(AddComponent, GameObject_AddComponent, vo::kMethodPublic)                                            \
    METHOD(get_transform, GameObject_get_transform, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(get_layer, GameObject_get_layer, vo::kMethodPublic | vo::kMethodSpecialName)                         \
    METHOD(set_layer, GameObject_set_layer, vo::kMethodPublic | vo::kMethodSpecialName)                         \
    METHOD(SetActive, GameObject_SetActive, vo::kMethodPublic)                                                  \
    METHOD(get_activeSelf, GameObject_get_activeSelf, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(get_activeInHierarchy, GameObject_get_activeInHierarchy, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(CompareTag, GameObject_CompareTag, vo::kMethodPublic)                                                \
    METHOD(FindGameObjectWithTag, GameObject_FindGameObjectWithTag, vo::kMethodPublic | vo::kMethodStatic)      \
    METHOD(FindWithTag, GameObject_FindWithTag, vo::kMethodPublic | vo::kMethodStatic)                          \
    METHOD(FindGameObjectsWithTag, GameObject_FindGameObjectsWithTag, vo::kMethodPublic | vo::kMethodStatic)    \
    METHOD(Find, GameObject_Find, vo::kMethodPublic | vo::kMethodStatic)                                        \
    METHOD(SendMessage, GameObject_SendMessageRequired, vo::kMethodPublic)                                      \
    METHOD(SendMessage, GameObject_SendMessage, vo::kMethodPublic)                                              \
    METHOD(BroadcastMessage, GameObject_BroadcastMessageWithoutArgument, vo::kMethodPublic)                     \
    METHOD(BroadcastMessage, GameObject_BroadcastMessage, vo::kMethodPublic)
// The class adds no instance fields and no statics of its own: layer, active state and components
// are asked of the engine, and the managed object carries only what Object_o holds.
VO_DEFINE_CLASS(GameObject_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "GameObject", Object_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_GAMEOBJECT_METHODS, nullptr)
} // namespace DorodEngine
