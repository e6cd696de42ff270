// The natives of the managed Camera class that read the render manager's
// camera lists: the on-screen cameras in list order, then the off-screen ones.
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <cstdint>

namespace
{
// Counts list entries, including ids that no longer resolve. FillCameras writes one slot for each
// entry, so an array of this length is filled exactly.
int32_t AllCamerasCount()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr
               ? static_cast<int32_t>(manager->GetOnscreenCameras().size() + manager->GetOffscreenCameras().size())
               : 0;
}

// Writes the cameras from entry 0; an entry that no longer resolves is null.
void FillCameras(ScriptingArrayPtr array)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    // Runs on across both lists: two on-screen cameras take slots 0 and 1, and the first
    // off-screen one slot 2.
    size_t index = 0;
    for (const dynamic_array<InstanceID>* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
    {
        for (InstanceID id : *list)
        {
            Object* object = ResolveInstanceID(id);
            Camera* camera = object != nullptr && object->Is<Camera>() ? static_cast<Camera*>(object) : nullptr;
            ScriptingArraySetRef(array, index++, camera != nullptr ? GetOrCreateScriptingWrapper(camera) : nullptr);
        }
    }
}

// Falls back to the base object class when the managed camera class was not found, so the array
// can still be created.
ScriptingClassPtr CameraArrayElementClass()
{
    CoreScriptingClasses& classes = GetCoreScriptingClasses();
    return classes.camera != nullptr ? classes.camera : classes.object;
}
} // namespace

int32_t Camera_CUSTOM_get_allCamerasCount()
{
    return AllCamerasCount();
}

ScriptingArrayPtr Camera_CUSTOM_get_allCameras()
{
    ScriptingArrayPtr array = ScriptingArrayNew(CameraArrayElementClass(), sizeof(void*), size_t(AllCamerasCount()));
    if (array != nullptr)
        FillCameras(array);
    return array;
}

int32_t Camera_CUSTOM_GetAllCameras(ScriptingArrayPtr cameras)
{
    if (cameras == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return 0;
    }
    const int32_t count = AllCamerasCount();
    // Checked before anything is written, so a refused array stays untouched. With three cameras a
    // length of 2 is refused; a length of 4 is accepted and its last entry left as it was.
    if (ScriptingArrayLength(cameras) < size_t(count))
    {
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
        return 0;
    }
    FillCameras(cameras);
    return count;
}

namespace
{
// The casts drop the function signatures, so nothing here checks them against the managed
// declarations; the two must be changed together.
const ScriptingInternalCallEntry s_RenderManagerEntries[] = {
    {"DorodEngine.Camera::get_allCamerasCount", reinterpret_cast<const void*>(&Camera_CUSTOM_get_allCamerasCount)},
    {"DorodEngine.Camera::get_allCameras", reinterpret_cast<const void*>(&Camera_CUSTOM_get_allCameras)},
    {"DorodEngine.Camera::GetAllCameras", reinterpret_cast<const void*>(&Camera_CUSTOM_GetAllCameras)},
};
} // namespace

void RegisterInternalCalls_RenderManager()
{
    // The count comes from the table's size, so a new row is registered without any change here.
    ScriptingAddInternalCalls(s_RenderManagerEntries, sizeof(s_RenderManagerEntries) / sizeof(s_RenderManagerEntries[0]));
}
