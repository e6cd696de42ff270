#include "Managed/DorodEngine/CoreModule.h"

#include "Managed/DorodEngine/AssetBundle.h"
#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/DorodException.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/PlayableHandle.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/TextAsset.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/YieldInstruction.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterCoreModuleClasses()
{
    vo::RegisterClass(Object_o::vo_Class());
    vo::RegisterClass(Component_o::vo_Class());
    vo::RegisterClass(Behaviour_o::vo_Class());
    vo::RegisterClass(MonoBehaviour_o::vo_Class());
    vo::RegisterClass(ScriptableObject_o::vo_Class());
    vo::RegisterClass(DorodException_o::vo_Class());
    vo::RegisterClass(YieldInstruction_o::vo_Class());
    vo::RegisterClass(WaitForSeconds_o::vo_Class());
    vo::RegisterClass(WaitForFixedUpdate_o::vo_Class());
    vo::RegisterClass(WaitForEndOfFrame_o::vo_Class());
    vo::RegisterClass(Coroutine_o::vo_Class());
    vo::RegisterClass(AsyncOperation_o::vo_Class());
    vo::RegisterClass(SetupCoroutine_o::vo_Class());
    vo::RegisterClass(GameObject_o::vo_Class());
    vo::RegisterClass(Transform_o::vo_Class());
    vo::RegisterClass(RectTransform_o::vo_Class());
    vo::RegisterClass(LayerMask_o::vo_Class());
    vo::RegisterClass(SortingLayer_o::vo_Class());
    vo::RegisterClass(Resources_o::vo_Class());
    vo::RegisterClass(AssetBundle_o::vo_Class());
    vo::RegisterClass(TextAsset_o::vo_Class());
    vo::RegisterClass(Scene_o::vo_Class());
    vo::RegisterClass(SceneManager_o::vo_Class());
    vo::RegisterClass(PlayableHandle_o::vo_Class());
    return vo::ImageGet(kCoreModuleAssembly);
}
} // namespace DorodEngine
