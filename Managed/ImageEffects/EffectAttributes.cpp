/*
 * Builds the attribute arrays that effect classes publish through their hooks, and caps loop
 * counts taken from scene data. Neither helper keeps state: each array is new, and the memory of a
 * warning already given belongs to the caller.
 */
#include "Managed/ImageEffects/EffectAttributes.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
int32_t CapFrameIterations(int32_t count, bool* warned, vo::Vo2ZozObject* effect, const char* what)
{
    // 64 passes unchanged and 65 becomes 64. Zero and negative counts also come back as they are,
    // so a caller's loop must cope with them.
    if (count <= kMaxFrameIterations)
        return count;
    // warned has to outlive the frame, or the message would be logged every frame.
    if (!*warned)
        DorodEngine::Debug_o::LogWarning(vo::Concat(effect, ": ", count, " ", what, " run as ", kMaxFrameIterations,
                                                    " a frame"));
    *warned = true;
    return kMaxFrameIterations;
}

vo::Vo2ZozArray* MakeEffectAttributes(const char* menuPath, bool editMode, bool requireCamera)
{
    using namespace DorodEngine;
    // These conditions must match the branches below one for one, as they size the array those
    // branches fill. A null menuPath with editMode and the camera gives 2.
    const int count = (requireCamera ? 1 : 0) + (editMode ? 1 : 0) + (menuPath != nullptr ? 1 : 0);
    vo::Vo2ZozArray* attributes = vo::ArrayNew(vo::corlib::Attribute(), count);
    auto** slots = reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(attributes));
    int next = 0;
    if (requireCamera)
    {
        auto* required = static_cast<RequiredComponentsAttribute_o*>(
            vo::ObjectNewChecked(RequiredComponentsAttribute_o::vo_Class()));
        // The constructor is run by hand after allocation, to pass the Camera type.
        vo::ConstructorThunk<static_cast<void (RequiredComponentsAttribute_o::*)(vo::Vo2ZozReflectionType*)>(
            &RequiredComponentsAttribute_o::Constructor)>::Call(required,
                                                                vo::ClassGetSystemType(Camera_o::vo_Class()));
        slots[next++] = required;
    }
    if (editMode)
        slots[next++] = vo::ObjectNewChecked(EditModeAttribute_o::vo_Class());
    if (menuPath != nullptr)
    {
        auto* menu =
            static_cast<ComponentMenuAttribute_o*>(vo::ObjectNewChecked(ComponentMenuAttribute_o::vo_Class()));
        vo::ConstructorThunk<static_cast<void (ComponentMenuAttribute_o::*)(vo::Vo2ZozString*)>(
            &ComponentMenuAttribute_o::Constructor)>::Call(menu, vo::StringNew(menuPath));
        slots[next++] = menu;
    }
    return attributes;
}
} // namespace ImageEffects
