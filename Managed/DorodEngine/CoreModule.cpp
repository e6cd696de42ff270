#include "Managed/DorodEngine/AttributeHelperEngine.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/CustomYieldInstruction.h"
#include "Managed/DorodEngine/CachedAssetBundle.h"
#include "Managed/DorodEngine/AssetBundleCreateRequest.h"
#include "Managed/DorodEngine/FailedToLoadScriptObject.h"
#include "Managed/DorodEngine/LoadRequests.h"
#include "Managed/DorodEngine/NativeContainerAttributes.h"
#include "Managed/DorodEngine/ScriptAttributes.h"
#include "Managed/DorodEngine/ScriptPlayableOutput.h"
#include "Managed/DorodEngine/CoreModule.h"

#include "Managed/DorodEngine/AssetBundle.h"
#include "Managed/DorodEngine/AndroidJNIHelper.h"
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/ColorUtility.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/Cursor.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/DebugLogHandler.h"
#include "Managed/DorodEngine/Device.h"
#include "Managed/DorodEngine/Display.h"
#include "Managed/DorodEngine/DorodException.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/PlayableHandle.h"
#include "Managed/DorodEngine/Playable.h"
#include "Managed/DorodEngine/PlayableAsset.h"
#include "Managed/DorodEngine/PropertyName.h"
#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/DelegateExtensions.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/TextAsset.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/DorodLogWriter.h"
#include "Managed/DorodEngine/DorodString.h"
#include "Managed/DorodEngine/Gradient.h"
#include "Managed/DorodEngine/Hash128.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/LocalNotification.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Gizmos.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Internal_DrawMeshMatrixArguments.h"
#include "Managed/DorodEngine/LineRenderer.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MaterialPropertyBlock.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MathfInternal.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Plane.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/IntegerRange.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectOffset.h"
#include "Managed/DorodEngine/RemoteNotification.h"
#include "Managed/DorodEngine/ReplayKit.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Touch.h"
#include "Managed/DorodEngine/TouchScreenKeyboard.h"
#include "Managed/DorodEngine/UnhandledExceptionHandler.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Managed/DorodEngine/YieldInstruction.h"
#include "Managed/DorodEngine/ArgumentCache.h"
#include "Managed/DorodEngine/CachedInvokableCall.h"
#include "Managed/DorodEngine/DorodEvent.h"
#include "Managed/DorodEngine/ILogHandler.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Managed/DorodEngine/Logger.h"
#include "Managed/DorodEngine/RenderPipelineManager.h"
#include "Managed/DorodEngine/ClassLibraryInitializer.h"
#include "Managed/DorodEngine/DrivenRectTransformTracker.h"
#include "Managed/DorodEngine/GUILayer.h"
#include "Managed/DorodEngine/DorodSynchronizationContext.h"
#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/DorodEngine/DorodEventN.h"
#include "Managed/DorodEngine/StackTraceUtility.h"
#include "Managed/DorodEngine/WaitForSecondsRealtime.h"
#include "Managed/DorodEngine/GUIStateObjects.h"
#include "Managed/DorodEngine/ManagedStreamHelpers.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/RenderBuffer.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/RenderTextureDescriptor.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Texture3D.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/SpriteAtlasManager.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/RenderSettings.h"
#include "Managed/DorodEngine/QualitySettings.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/ComputeBuffer.h"
#include "Managed/DorodEngine/CSSLayoutNative.h"
#include "Managed/DorodEngine/CullingGroup.h"
#include "Managed/DorodEngine/SendMouseEvents.h"
#include "Managed/DorodEngine/PlayerConnection.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterCoreModuleClasses()
{
    vo::RegisterClass(Object_o::vo_Class());
    vo::RegisterClass(Component_o::vo_Class());
    vo::RegisterClass(Behaviour_o::vo_Class());
    vo::RegisterClass(Camera_o::vo_Class());
    vo::RegisterClass(CameraCallback_o::vo_Class());
    vo::RegisterClass(Camera_StereoscopicEye_v::vo_Class());
    vo::RegisterClass(Camera_MonoOrStereoscopicEye_v::vo_Class());
    vo::RegisterClass(CameraClearFlags_v::vo_Class());
    vo::RegisterClass(TransparencySortMode_v::vo_Class());
    vo::RegisterClass(DepthTextureMode_v::vo_Class());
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
    vo::RegisterClass(SerializeField_o::vo_Class());
    vo::RegisterClass(SerializePrivateVariables_o::vo_Class());
    vo::RegisterClass(ISerializationCallbackReceiver_o::vo_Class());
    vo::RegisterClass(GameObject_o::vo_Class());
    vo::RegisterClass(Mesh_o::vo_Class());
    vo::RegisterClass(Texture_o::vo_Class());
    vo::RegisterClass(Texture2D_o::vo_Class());
    vo::RegisterClass(Texture3D_o::vo_Class());
    vo::RegisterClass(RenderTexture_o::vo_Class());
    vo::RegisterClass(RenderTextureDescriptor_v::vo_Class());
    vo::RegisterClass(RenderBuffer_v::vo_Class());
    vo::RegisterClass(Sprite_o::vo_Class());
    vo::RegisterClass(SpriteAtlas_o::vo_Class());
    vo::RegisterClass(SpriteAtlasManager_o::vo_Class());
    vo::RegisterClass(Renderer_o::vo_Class());
    vo::RegisterClass(RenderSettings_o::vo_Class());
    vo::RegisterClass(QualitySettings_o::vo_Class());
    vo::RegisterClass(Shader_o::vo_Class());
    vo::RegisterClass(Transform_o::vo_Class());
    vo::RegisterClass(RectTransform_o::vo_Class());
    vo::RegisterClass(LayerMask_v::vo_Class());
    vo::RegisterClass(SortingLayer_v::vo_Class());
    vo::RegisterClass(Resources_o::vo_Class());
    vo::RegisterClass(AssetBundle_o::vo_Class());
    vo::RegisterClass(TextAsset_o::vo_Class());
    vo::RegisterClass(Scene_v::vo_Class());
    vo::RegisterClass(SceneManager_o::vo_Class());
    vo::RegisterClass(PlayableHandle_v::vo_Class());
    vo::RegisterClass(PlayableOutputHandle_v::vo_Class());
    vo::RegisterClass(Playable_v::vo_Class());
    vo::RegisterClass(PlayableOutput_v::vo_Class());
    vo::RegisterClass(PlayableGraph_v::vo_Class());
    vo::RegisterClass(PlayableBinding_v::vo_Class());
    vo::RegisterClass(PlayableAsset_o::vo_Class());
    vo::RegisterClass(PlayableBehaviour_o::vo_Class());
    vo::RegisterClass(PropertyName_v::vo_Class());
    vo::RegisterClass(PropertyNameUtils_o::vo_Class());
    RegisterCoreAttributeClasses();
    vo::RegisterClass(DelegateExtensions_o::vo_Class());
    vo::RegisterClass(DelegateFactory_o::vo_Class());
    vo::RegisterClass(Vector2_v::vo_Class());
    vo::RegisterClass(Vector3_v::vo_Class());
    vo::RegisterClass(Quaternion_v::vo_Class());
    vo::RegisterClass(Vector4_v::vo_Class());
    vo::RegisterClass(MathfInternal_v::vo_Class());
    vo::RegisterClass(Mathf_v::vo_Class());
    vo::RegisterClass(Matrix4x4_v::vo_Class());
    vo::RegisterClass(Bounds_v::vo_Class());
    vo::RegisterClass(Color_v::vo_Class());
    vo::RegisterClass(Color32_v::vo_Class());
    vo::RegisterClass(ColorUtility_o::vo_Class());
    vo::RegisterClass(DorodString_o::vo_Class());
    vo::RegisterClass(Rect_v::vo_Class());
    vo::RegisterClass(Ray_v::vo_Class());
    vo::RegisterClass(Plane_v::vo_Class());
    vo::RegisterClass(IntegerRange_v::vo_Class());
    vo::RegisterClass(Keyframe_v::vo_Class());
    vo::RegisterClass(Touch_v::vo_Class());
    vo::RegisterClass(Hash128_v::vo_Class());
    vo::RegisterClass(Random_o::vo_Class());
    vo::RegisterClass(AnimationCurve_o::vo_Class());
    vo::RegisterClass(Gradient_o::vo_Class());
    vo::RegisterClass(RectOffset_o::vo_Class());
    vo::RegisterClass(Application_o::vo_Class());
    vo::RegisterClass(SystemInfo_o::vo_Class());
    vo::RegisterClass(Time_o::vo_Class());
    vo::RegisterClass(Screen_o::vo_Class());
    vo::RegisterClass(Cursor_o::vo_Class());
    vo::RegisterClass(Display_o::vo_Class());
    vo::RegisterClass(Display_DisplaysUpdatedDelegate_o::vo_Class());
    vo::RegisterClass(Debug_o::vo_Class());
    vo::RegisterClass(DebugLogHandler_o::vo_Class());
    vo::RegisterClass(DorodLogWriter_o::vo_Class());
    vo::RegisterClass(UnhandledExceptionHandler_o::vo_Class());
    vo::RegisterClass(AndroidJNIHelper_o::vo_Class());
    vo::RegisterClass(Device_o::vo_Class());
    vo::RegisterClass(LocalNotification_o::vo_Class());
    vo::RegisterClass(RemoteNotification_o::vo_Class());
    vo::RegisterClass(ReplayKit_o::vo_Class());
    vo::RegisterClass(Input_o::vo_Class());
    vo::RegisterClass(TouchScreenKeyboard_o::vo_Class());
    vo::RegisterClass(TouchScreenKeyboard_InternalConstructorHelperArguments_v::vo_Class());
    vo::RegisterClass(JsonUtility_o::vo_Class());
    vo::RegisterClass(AssetBundleCreateRequest_o::vo_Class());
    vo::RegisterClass(CustomYieldInstruction_o::vo_Class());
    vo::RegisterClass(CachedAssetBundle_v::vo_Class());
    vo::RegisterClass(AttributeHelperEngine_o::vo_Class());
    vo::RegisterClass(ComponentMenuAttribute_o::vo_Class());
    vo::RegisterClass(AssetMenuAttribute_o::vo_Class());
    vo::RegisterClass(DisallowMultipleInclusionAttribute_o::vo_Class());
    vo::RegisterClass(DefaultExecutionOrder_o::vo_Class());
    vo::RegisterClass(EngineMarkerAttribute_o::vo_Class());
    vo::RegisterClass(RequiredComponentsAttribute_o::vo_Class());
    vo::RegisterClass(EditModeAttribute_o::vo_Class());
    vo::RegisterClass(ImageEffectOpaque_o::vo_Class());
    vo::RegisterClass(ImageEffectTransformsToLDR_o::vo_Class());
    vo::RegisterClass(Application_LowMemoryCallback_o::vo_Class());
    vo::RegisterClass(Application_LogCallback_o::vo_Class());
    vo::RegisterClass(ILogHandler_o::vo_Class());
    vo::RegisterClass(Logger_o::vo_Class());
    vo::RegisterClass(DorodAction_o::vo_Class());
    vo::RegisterClass(DorodAction1_o::vo_Class());
    vo::RegisterClass(BaseInvokableCall_o::vo_Class());
    vo::RegisterClass(InvokableCall_o::vo_Class());
    vo::RegisterClass(InvokableCall1_o::vo_Class());
    vo::RegisterClass(CachedInvokableCall_o::vo_Class());
    vo::RegisterClass(PersistentListenerMode_v::vo_Class());
    vo::RegisterClass(DorodEventCallState_v::vo_Class());
    vo::RegisterClass(ArgumentCache_o::vo_Class());
    vo::RegisterClass(PersistentCall_o::vo_Class());
    vo::RegisterClass(PersistentCallGroup_o::vo_Class());
    vo::RegisterClass(InvokableCallList_o::vo_Class());
    vo::RegisterClass(DorodEventBase_o::vo_Class());
    vo::RegisterClass(DorodEvent_o::vo_Class());
    vo::RegisterClass(IRenderPipelineAsset_o::vo_Class());
    vo::RegisterClass(IRenderPipeline_o::vo_Class());
    vo::RegisterClass(ScriptableRenderContext_v::vo_Class());
    vo::RegisterClass(RenderPipelineManager_o::vo_Class());
    vo::RegisterClass(ClassLibraryInitializer_o::vo_Class());
    vo::RegisterClass(GUILayer_o::vo_Class());
    vo::RegisterClass(DrivenRectTransformTracker_v::vo_Class());
    vo::RegisterClass(WorkRequest_v::vo_Class());
    vo::RegisterClass(DorodSynchronizationContext_o::vo_Class());
    vo::RegisterClass(DorodAction2_o::vo_Class());
    vo::RegisterClass(DorodAction3_o::vo_Class());
    vo::RegisterClass(DorodAction4_o::vo_Class());
    vo::RegisterClass(InvokableCall2_o::vo_Class());
    vo::RegisterClass(InvokableCall3_o::vo_Class());
    vo::RegisterClass(InvokableCall4_o::vo_Class());
    vo::RegisterClass(DorodEvent1_o::vo_Class());
    vo::RegisterClass(DorodEvent2_o::vo_Class());
    vo::RegisterClass(DorodEvent3_o::vo_Class());
    vo::RegisterClass(DorodEvent4_o::vo_Class());
    vo::RegisterClass(StackTraceUtility_o::vo_Class());
    vo::RegisterClass(ComputeBufferType_v::vo_Class());
    vo::RegisterClass(CullingGroup_StateChanged_o::vo_Class());
    vo::RegisterClass(CSSLayout::CSSMeasureMode_v::vo_Class());
    vo::RegisterClass(CSSLayout::MeasureFunction_o::vo_Class());
    // The classes of concise definitions not registered above.
    vo::RegisterAssemblyClasses(kCoreModuleAssembly);
    vo::RegisterClass(GUIStateObjects_o::vo_Class());
    vo::RegisterClass(ManagedStreamHelpers_o::vo_Class());
    return vo::ImageGet(kCoreModuleAssembly);
}
} // namespace DorodEngine
