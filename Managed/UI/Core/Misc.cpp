/*
 * Disposes of engine objects, choosing immediate or deferred destruction by whether the
 * application is playing or is the editor.
 */
#include "Managed/UI/Core/Misc.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"

namespace DorodEngine::UI
{
void Misc_o::Destroy(DorodEngine::Object_o* obj)
{
    if (DorodEngine::Object_o::op_Equality(obj, nullptr))
        return;
    if (Application_o::isPlaying())
    {
        // Destruction is deferred here, so the object is detached first; otherwise it would still
        // be found among its old parent's children until then.
        if (vo::ClassIsAssignableFrom(GameObject_o::vo_Class(), obj->klass))
            static_cast<GameObject_o*>(obj)->get_transform()->set_parent(nullptr);
        DorodEngine::Object_o::Destroy(obj);
    }
    else
    {
        DorodEngine::Object_o::DestroyImmediate(obj);
    }
}

void Misc_o::DestroyImmediate(DorodEngine::Object_o* obj)
{
    if (DorodEngine::Object_o::op_Equality(obj, nullptr))
        return;
    if (Application_o::isEditor())
        DorodEngine::Object_o::DestroyImmediate(obj);
    else
        DorodEngine::Object_o::Destroy(obj);
}
} // namespace DorodEngine::UI
