/*
 * Passes each renderer property straight to an engine function, found by the managed signature
 * spelled out in the string. Nothing is cached on this side, so each read asks the engine again.
 * The typedef in each method states the native's C signature: the renderer itself comes first,
 * then the value if there is one. Booleans cross as 32-bit integers and are converted at the call,
 * while objects, strings and integers cross as they are.
 */
#include "Managed/DorodEngine/Renderer.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
bool Renderer_o::get_enabled()
{
    // The call goes through a function pointer of this type, so the compiler can't notice a
    // mismatch with the native. Return type and parameters must be kept in step with it by hand.
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_enabled()")(this));
}

void Renderer_o::set_enabled(bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_enabled(System.Boolean)")(this, ToInternalBool(value));
}

Object_o* Renderer_o::get_material()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    // The native answers with the general object type. The static_cast only changes the pointer's
    // type: it checks nothing at run time, and null stays null.
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_material()")(this));
}

void Renderer_o::set_material(Object_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    // The signature names DorodEngine.Material although the C++ parameter is an Object_o. The
    // string follows the managed declaration, not the C++ types, so it must not be adapted to
    // them.
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_material(DorodEngine.Material)")(this, value);
}

Object_o* Renderer_o::get_sharedMaterial()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_sharedMaterial()")(this));
}

void Renderer_o::set_sharedMaterial(Object_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_sharedMaterial(DorodEngine.Material)")(this, value);
}

vo::Array<Object_o*>* Renderer_o::get_materials()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    // No run-time check confirms that the result is an array of objects; the element type rests on
    // what the native returns.
    return static_cast<vo::Array<Object_o*>*>(VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_materials()")(this));
}

vo::Array<Object_o*>* Renderer_o::get_sharedMaterials()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<vo::Array<Object_o*>*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_sharedMaterials()")(this));
}

void Renderer_o::set_sharedMaterials(vo::Array<Object_o*>* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    // The array crosses as one managed object, with no separate length argument.
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_sharedMaterials(DorodEngine.Material[])")(this, value);
}

bool Renderer_o::get_isVisible()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_isVisible()")(this));
}

void Renderer_o::set_sortingLayerName(vo::Vo2ZozString* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    // The managed string object itself is handed over, with no conversion to a C string on this
    // side.
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_sortingLayerName(System.String)")(this, value);
}

int32_t Renderer_o::get_sortingLayerID()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_sortingLayerID()")(this);
}

void Renderer_o::set_sortingLayerID(int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_sortingLayerID(System.Int32)")(this, value);
}

int32_t Renderer_o::get_sortingOrder()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_sortingOrder()")(this);
}

void Renderer_o::set_sortingOrder(int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    // Any 32-bit value, negative ones included, reaches the native unchanged, since no range is
    // enforced here.
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_sortingOrder(System.Int32)")(this, value);
}
} // namespace DorodEngine
