#include "Managed/DorodEngine/Component.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/Transform.h"

namespace DorodEngine
{
void Component__ctor(Component_o* self)
{
    vo::RunClassConstructor(Object_o::vo_Class());
    Object_o::vo_ConstructDefault(self);
}

Transform_o* Component_get_transform(Component_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Transform_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Component::get_transform()")(self));
}

GameObject_o* Component_get_gameObject(Component_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<GameObject_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Component::get_gameObject()")(self));
}

Component_o* Component_GetComponent(Component_o* self, vo::Vo2ZozReflectionType* type)
{
    return vo::NullCheck(Component_get_gameObject(self))->GetComponent(type);
}

Component_o* Component_GetComponentInChildren(Component_o* self, vo::Vo2ZozReflectionType* type, bool includeInactive)
{
    return vo::NullCheck(Component_get_gameObject(self))->GetComponentInChildren(type, includeInactive);
}

Component_o* Component_GetComponentInParent(Component_o* self, vo::Vo2ZozReflectionType* type)
{
    return vo::NullCheck(Component_get_gameObject(self))->GetComponentInParent(type);
}

Component_o* Component_GetComponentFastPath(Component_o* self, vo::Vo2ZozReflectionType* type,
                                            void* oneFurtherThanResultValue)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, void*);
    return static_cast<Component_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)")(
        self, type, oneFurtherThanResultValue));
}

void Component_GetComponents(Component_o* self, vo::Vo2ZozReflectionType* type, vo::Vo2ZozObject* results)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Component::GetComponentsForListInternal(System.Type,System.Object)")(
        self, type, results);
}

bool Component_CompareTag(Component_o* self, vo::Vo2ZozString* tag)
{
    return vo::NullCheck(Component_get_gameObject(self))->CompareTag(tag);
}

void Component_SendMessage(Component_o* self, vo::Vo2ZozString* methodName, vo::Vo2ZozObject* value,
                           int32_t options)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Component::SendMessage(System.String,System.Object,"
                             "DorodEngine.SendMessageOptions)")(self, methodName, value, options);
}

void Component_BroadcastMessage(Component_o* self, vo::Vo2ZozString* methodName, vo::Vo2ZozObject* parameter,
                                int32_t options)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Component::BroadcastMessage(System.String,System.Object,"
                             "DorodEngine.SendMessageOptions)")(self, methodName, parameter, options);
}

void Component_BroadcastMessageWithoutArgument(Component_o* self, vo::Vo2ZozString* methodName, int32_t options)
{
    Component_BroadcastMessage(self, methodName, nullptr, options);
}

#define DORODENGINE_COMPONENT_METHODS(METHOD)                                                        \
    METHOD(.ctor, Component__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                       \
    METHOD(get_transform, Component_get_transform, vo::kMethodPublic | vo::kMethodSpecialName)       \
    METHOD(get_gameObject, Component_get_gameObject, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(GetComponent, Component_GetComponent, vo::kMethodPublic)                                  \
    METHOD(GetComponentInChildren, Component_GetComponentInChildren, vo::kMethodPublic)              \
    METHOD(GetComponentInParent, Component_GetComponentInParent, vo::kMethodPublic)                  \
    METHOD(GetComponentFastPath, Component_GetComponentFastPath, vo::kMethodPrivate)                 \
    METHOD(GetComponents, Component_GetComponents, vo::kMethodPublic)                                \
    METHOD(CompareTag, Component_CompareTag, vo::kMethodPublic)                                      \
    METHOD(SendMessage, Component_SendMessage, vo::kMethodPublic)                                    \
    METHOD(BroadcastMessage, Component_BroadcastMessageWithoutArgument, vo::kMethodPublic)           \
    METHOD(BroadcastMessage, Component_BroadcastMessage, vo::kMethodPublic)
VO_DEFINE_CLASS(Component_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Component", Object_o, vo::kClassPublic,
                VO_NO_FIELDS, DORODENGINE_COMPONENT_METHODS, nullptr)
} // namespace DorodEngine
