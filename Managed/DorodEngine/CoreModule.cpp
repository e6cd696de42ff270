/*
 * Publishes the engine's core managed classes to the scripting runtime and holds the definitions
 * of their metadata. One function registers the classes in three ways: by direct calls, through
 * the helper for the core attributes, and by a final pass over the whole assembly; it then returns
 * the assembly's image. The macro lines after the function define the metadata for the same types,
 * one line per type. A type therefore normally appears twice, once in each half, unless the
 * assembly pass or the attribute helper registers it.
 */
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
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/MeshRenderer.h"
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
#include "Managed/DorodEngine/RaycastHit.h"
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
#include "Managed/DorodEngine/DataUtility.h"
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
#include "Managed/DorodEngine/BaseInvokableCall.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/DorodEventBase.h"
#include "Managed/DorodEngine/InvokableCall1.h"
#include "Managed/DorodEngine/InvokableCallList.h"
#include "Managed/DorodEngine/PersistentCall.h"
#include "Managed/DorodEngine/PersistentCallGroup.h"
#include "Managed/DorodEngine/PersistentListenerMode.h"
#include "Managed/DorodEngine/SortingLayer.h"
#include "Managed/DorodEngine/DorodActionN.h"
#include "Managed/DorodEngine/NetworkTypes.h"

namespace DorodEngine
{
// Makes 160 direct RegisterClass calls and lets RegisterCoreAttributeClasses add 11 more. The
// macro lines below define 220 types, so 49 are left to the pass over the assembly. The image is
// looked up by assembly name at the end, once every registration has run, and is the function's
// only result.
vo::ImageInfo* RegisterCoreModuleClasses()
{
    // Each line asks a type for its class record through the static vo_Class() and passes that
    // record on, so no instance of the type is created here.
    vo::RegisterClass(Object_o::vo_Class());
    vo::RegisterClass(Component_o::vo_Class());
    vo::RegisterClass(Behaviour_o::vo_Class());
    vo::RegisterClass(Camera_o::vo_Class());
    // The callback, the two eye enums and the flag types used with the camera have lines of their
    // own next to it. Registering an outer type is not relied on to bring in the types that belong
    // to it.
    vo::RegisterClass(CameraCallback_o::vo_Class());
    // The suffix tells how a type is handled. ComputeBufferType_v, for example, is a small struct
    // passed by value with its number in value__, while ComputeBuffer_o is an object reached
    // through a pointer. Using the wrong suffix here names a type that does not exist and fails to
    // compile.
    vo::RegisterClass(Camera_StereoscopicEye_v::vo_Class());
    vo::RegisterClass(Camera_MonoOrStereoscopicEye_v::vo_Class());
    vo::RegisterClass(CameraClearFlags_v::vo_Class());
    vo::RegisterClass(TransparencySortMode_v::vo_Class());
    vo::RegisterClass(DepthTextureMode_v::vo_Class());
    vo::RegisterClass(MonoBehaviour_o::vo_Class());
    vo::RegisterClass(ScriptableObject_o::vo_Class());
    vo::RegisterClass(DorodException_o::vo_Class());
    vo::RegisterClass(YieldInstruction_o::vo_Class());
    // WaitForSecondsRealtime_o is not among these wait classes. It has a metadata definition below
    // but no direct line, so it depends on the assembly pass.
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
    // DataUtility_o sits in the nested Sprites namespace. The function is inside DorodEngine, so
    // the inner qualifier is enough here, whereas the macro line below has to spell out the full
    // path.
    vo::RegisterClass(Sprites::DataUtility_o::vo_Class());
    // Only the general renderer class is registered directly. The line, sprite and mesh renderers
    // have definitions below and are left to the assembly pass.
    vo::RegisterClass(Renderer_o::vo_Class());
    vo::RegisterClass(RenderSettings_o::vo_Class());
    vo::RegisterClass(QualitySettings_o::vo_Class());
    vo::RegisterClass(Shader_o::vo_Class());
    vo::RegisterClass(Transform_o::vo_Class());
    // RectTransform_Edge_v, RectTransform_Axis_v and the reapply handler have no direct line. Like
    // TransformEnumerator_o, they reach the runtime through the assembly pass.
    vo::RegisterClass(RectTransform_o::vo_Class());
    vo::RegisterClass(LayerMask_v::vo_Class());
    vo::RegisterClass(SortingLayer_v::vo_Class());
    vo::RegisterClass(Resources_o::vo_Class());
    vo::RegisterClass(AssetBundle_o::vo_Class());
    vo::RegisterClass(TextAsset_o::vo_Class());
    vo::RegisterClass(Scene_v::vo_Class());
    vo::RegisterClass(SceneManager_o::vo_Class());
    // Six playable structs are listed here one by one. ScriptPlayableOutput_v is not among them,
    // although it is defined below, and is picked up by the assembly pass.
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
    // Registers the eleven classes whose code is in CoreAttributes.cpp.
    // RequiredComponentAttribute_o is among them, while its base, RequiredComponentsAttribute_o,
    // gets its own line only later in this function. The list is therefore not sorted with every
    // base ahead of its derived classes, and its order should not be read that way.
    RegisterCoreAttributeClasses();
    vo::RegisterClass(DelegateExtensions_o::vo_Class());
    vo::RegisterClass(DelegateFactory_o::vo_Class());
    // The vector, colour and geometry types from here on are mostly value types, as their suffix
    // shows, but ColorUtility_o and DorodString_o among them are objects. Check the suffix in the
    // type's header when adding a neighbour.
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
    // Random_State_v, the state struct that goes with this class, has no direct line and is
    // registered by the assembly pass.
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
    // The macro line below spells this delegate DisplayNested::DisplaysUpdatedDelegate_o.
    // Searching for one spelling finds only one of the two places, so a rename has to look for
    // both.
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
    // A helper struct for the keyboard class needs its own registration just as a public type
    // does.
    vo::RegisterClass(TouchScreenKeyboard_InternalConstructorHelperArguments_v::vo_Class());
    vo::RegisterClass(JsonUtility_o::vo_Class());
    // The two other load requests, ResourceRequest_o and AssetBundleRequest_o, have no direct line
    // and come in with the assembly pass.
    vo::RegisterClass(AssetBundleCreateRequest_o::vo_Class());
    vo::RegisterClass(CustomYieldInstruction_o::vo_Class());
    vo::RegisterClass(CachedAssetBundle_v::vo_Class());
    vo::RegisterClass(AttributeHelperEngine_o::vo_Class());
    vo::RegisterClass(ComponentMenuAttribute_o::vo_Class());
    vo::RegisterClass(AssetMenuAttribute_o::vo_Class());
    vo::RegisterClass(DisallowMultipleInclusionAttribute_o::vo_Class());
    vo::RegisterClass(DefaultExecutionOrder_o::vo_Class());
    vo::RegisterClass(EngineMarkerAttribute_o::vo_Class());
    // The name differs by one letter from RequiredComponentAttribute_o, which the core attribute
    // helper registers. This one, with the plural, is the base that holds the three type slots;
    // the singular one passes its one or two types to it. Both registrations are needed.
    vo::RegisterClass(RequiredComponentsAttribute_o::vo_Class());
    vo::RegisterClass(EditModeAttribute_o::vo_Class());
    vo::RegisterClass(ImageEffectOpaque_o::vo_Class());
    vo::RegisterClass(ImageEffectTransformsToLDR_o::vo_Class());
    vo::RegisterClass(Application_LowMemoryCallback_o::vo_Class());
    vo::RegisterClass(Application_LogCallback_o::vo_Class());
    vo::RegisterClass(ILogHandler_o::vo_Class());
    vo::RegisterClass(Logger_o::vo_Class());
    // The plain and single-number forms of the actions and invokable calls are here, while the
    // forms numbered 2 to 4 come further down with the numbered events. Adding a form means adding
    // both a registration and a metadata definition.
    vo::RegisterClass(DorodAction_o::vo_Class());
    vo::RegisterClass(DorodAction1_o::vo_Class());
    vo::RegisterClass(BaseInvokableCall_o::vo_Class());
    vo::RegisterClass(InvokableCall_o::vo_Class());
    vo::RegisterClass(InvokableCall1_o::vo_Class());
    vo::RegisterClass(CachedInvokableCall_o::vo_Class());
    // Enums are registered like classes, through the same call and the same static accessor.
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
    // WorkRequest_v is registered here, but the queue type WorkRequestQueue_o has only a
    // definition below and is left to the assembly pass.
    vo::RegisterClass(WorkRequest_v::vo_Class());
    vo::RegisterClass(DorodSynchronizationContext_o::vo_Class());
    // Continues the families begun above: actions, calls and events each get forms 2, 3 and 4
    // here, and the event family its form 1 as well, since only the unnumbered event was
    // registered earlier.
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
    // Only the enum has a direct line. ComputeBuffer_o is declared with the same
    // kCoreModuleAssembly in its header and is reached by the assembly pass, so changing the
    // assembly named in that header would take it out of this module's pass.
    vo::RegisterClass(ComputeBufferType_v::vo_Class());
    // The macro line below uses the spelling CullingGroupNested::StateChanged_o. CullingGroup_o
    // and CullingGroupEvent_v themselves have no direct line and wait for the assembly pass.
    vo::RegisterClass(CullingGroup_StateChanged_o::vo_Class());
    // Two of the four layout types are listed directly; CSSSize_v and Native_o are left to the
    // pass that follows.
    vo::RegisterClass(CSSLayout::CSSMeasureMode_v::vo_Class());
    vo::RegisterClass(CSSLayout::MeasureFunction_o::vo_Class());
    // The classes of concise definitions not registered above.
    vo::RegisterAssemblyClasses(kCoreModuleAssembly);
    // These two calls follow the assembly pass, so both classes are handed to RegisterClass
    // directly whatever that pass has covered.
    vo::RegisterClass(GUIStateObjects_o::vo_Class());
    vo::RegisterClass(ManagedStreamHelpers_o::vo_Class());
    // Uses the same assembly constant as the pass above, so the image returned is the one the
    // classes were registered under. Callers get it only after the registrations have been made.
    return vo::ImageGet(kCoreModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::AttributeHelperEngine_o);
// The macro lines stand outside namespace DorodEngine, so each names its type with the full path.
// Their order does not follow the registration function: this attribute is second here but comes
// after more than a hundred classes there. Compare the two halves by name and not by position.
VO_DEFINE_TYPE(DorodEngine::ComponentMenuAttribute_o);
VO_DEFINE_TYPE(DorodEngine::AssetMenuAttribute_o);
VO_DEFINE_TYPE(DorodEngine::DisallowMultipleInclusionAttribute_o);
VO_DEFINE_TYPE(DorodEngine::DefaultExecutionOrder_o);
VO_DEFINE_TYPE(DorodEngine::EngineMarkerAttribute_o);
// Defines the base attribute with the plural name. The derived singular one has its own line
// further down, and neither line stands in for the other.
VO_DEFINE_TYPE(DorodEngine::RequiredComponentsAttribute_o);
VO_DEFINE_TYPE(DorodEngine::EditModeAttribute_o);
VO_DEFINE_TYPE(DorodEngine::ImageEffectOpaque_o);
VO_DEFINE_TYPE(DorodEngine::ImageEffectTransformsToLDR_o);
VO_DEFINE_TYPE(DorodEngine::CustomYieldInstruction_o);
VO_DEFINE_TYPE(DorodEngine::CachedAssetBundle_v);
VO_DEFINE_TYPE(DorodEngine::AssetBundleCreateRequest_o);
// From here through AssetBundleRequest_o, three types in a row have no direct registration. For
// such types this line and the assembly constant in their header are what connect them to the
// module.
VO_DEFINE_TYPE(DorodEngine::FailedToLoadScriptObject_o);
VO_DEFINE_TYPE(DorodEngine::ResourceRequest_o);
VO_DEFINE_TYPE(DorodEngine::AssetBundleRequest_o);
// The seven types in the Collections namespace are all registered by the assembly pass alone.
// Removing that pass would leave them defined but without any registration in this function.
VO_DEFINE_TYPE(DorodEngine::Collections::NativeContainerAttribute_o);
VO_DEFINE_TYPE(DorodEngine::Collections::NativeContainerSupportsAtomicWriteAttribute_o);
VO_DEFINE_TYPE(DorodEngine::Collections::NativeContainerSupportsMinMaxWriteRestrictionAttribute_o);
VO_DEFINE_TYPE(DorodEngine::Collections::DeallocateOnJobCompletionAttribute_o);
VO_DEFINE_TYPE(DorodEngine::Collections::ReadOnlyAttribute_o);
VO_DEFINE_TYPE(DorodEngine::Collections::WriteOnlyAttribute_o);
VO_DEFINE_TYPE(DorodEngine::Collections::ReadWriteAttribute_o);
// This attribute and the three lines after it belong to types that the function above does not
// name, so they too rely on the assembly pass.
VO_DEFINE_TYPE(DorodEngine::ContextMenu_o);
VO_DEFINE_TYPE(DorodEngine::PreferBinarySerialization_o);
VO_DEFINE_TYPE(DorodEngine::AssemblyIsEditorAssembly_o);
VO_DEFINE_TYPE(DorodEngine::ScriptPlayableOutput_v);
VO_DEFINE_TYPE(DorodEngine::AssetBundle_o);
VO_DEFINE_TYPE(DorodEngine::AndroidJNIHelper_o);
VO_DEFINE_TYPE(DorodEngine::AnimationCurve_o);
VO_DEFINE_TYPE(DorodEngine::Application_LowMemoryCallback_o);
VO_DEFINE_TYPE(DorodEngine::Application_LogCallback_o);
VO_DEFINE_TYPE(DorodEngine::Application_o);
VO_DEFINE_TYPE(DorodEngine::AsyncOperation_o);
VO_DEFINE_TYPE(DorodEngine::Bounds_v);
VO_DEFINE_TYPE(DorodEngine::Color_v);
VO_DEFINE_TYPE(DorodEngine::Color32_v);
VO_DEFINE_TYPE(DorodEngine::ColorUtility_o);
VO_DEFINE_TYPE(DorodEngine::Behaviour_o);
VO_DEFINE_TYPE(DorodEngine::Coroutine_o);
VO_DEFINE_TYPE(DorodEngine::SetupCoroutine_o);
VO_DEFINE_TYPE(DorodEngine::Cursor_o);
VO_DEFINE_TYPE(DorodEngine::Debug_o);
VO_DEFINE_TYPE(DorodEngine::DebugLogHandler_o);
VO_DEFINE_TYPE(DorodEngine::Device_o);
// The registration function writes this type as Display_DisplaysUpdatedDelegate_o.
VO_DEFINE_TYPE(DorodEngine::DisplayNested::DisplaysUpdatedDelegate_o);
VO_DEFINE_TYPE(DorodEngine::Display_o);
VO_DEFINE_TYPE(DorodEngine::DorodException_o);
VO_DEFINE_TYPE(DorodEngine::GameObject_o);
VO_DEFINE_TYPE(DorodEngine::LayerMask_v);
VO_DEFINE_TYPE(DorodEngine::JsonUtility_o);
VO_DEFINE_TYPE(DorodEngine::PlayableHandle_v);
VO_DEFINE_TYPE(DorodEngine::PlayableOutputHandle_v);
VO_DEFINE_TYPE(DorodEngine::Playable_v);
VO_DEFINE_TYPE(DorodEngine::PlayableOutput_v);
VO_DEFINE_TYPE(DorodEngine::PlayableGraph_v);
VO_DEFINE_TYPE(DorodEngine::PlayableBinding_v);
VO_DEFINE_TYPE(DorodEngine::PlayableAsset_o);
VO_DEFINE_TYPE(DorodEngine::PlayableBehaviour_o);
VO_DEFINE_TYPE(DorodEngine::PropertyName_v);
VO_DEFINE_TYPE(DorodEngine::PropertyNameUtils_o);
// The eleven definitions from here to TrackedReference_o match the eleven calls in
// RegisterCoreAttributeClasses, in the same order. A class added to that helper needs its line in
// this run as well.
VO_DEFINE_TYPE(DorodEngine::FormerlySerializedAsAttribute_o);
VO_DEFINE_TYPE(DorodEngine::RequiredComponentAttribute_o);
VO_DEFINE_TYPE(DorodEngine::InspectorPropertyAttribute_o);
VO_DEFINE_TYPE(DorodEngine::ValueRangeAttribute_o);
VO_DEFINE_TYPE(DorodEngine::SpacingAttribute_o);
VO_DEFINE_TYPE(DorodEngine::TextAreaAttribute_o);
VO_DEFINE_TYPE(DorodEngine::TooltipAttribute_o);
VO_DEFINE_TYPE(DorodEngine::TypeRuleAttribute_o);
VO_DEFINE_TYPE(DorodEngine::NativeClassNameAttribute_o);
VO_DEFINE_TYPE(DorodEngine::NativeMemberNameAttribute_o);
VO_DEFINE_TYPE(DorodEngine::TrackedReference_o);
VO_DEFINE_TYPE(DorodEngine::DelegateExtensions_o);
VO_DEFINE_TYPE(DorodEngine::DelegateFactory_o);
// The handler, the edge enum and the axis enum are separate types with separate metadata. Defining
// RectTransform_o alone would not cover them.
VO_DEFINE_TYPE(DorodEngine::RectTransform_ReapplyDrivenPropertiesHandler_o);
VO_DEFINE_TYPE(DorodEngine::RectTransform_o);
VO_DEFINE_TYPE(DorodEngine::RectTransform_Edge_v);
VO_DEFINE_TYPE(DorodEngine::RectTransform_Axis_v);
VO_DEFINE_TYPE(DorodEngine::Resources_o);
VO_DEFINE_TYPE(DorodEngine::Scene_v);
VO_DEFINE_TYPE(DorodEngine::SceneManager_o);
VO_DEFINE_TYPE(DorodEngine::TextAsset_o);
VO_DEFINE_TYPE(DorodEngine::Transform_o);
VO_DEFINE_TYPE(DorodEngine::TransformEnumerator_o);
VO_DEFINE_TYPE(DorodEngine::DorodLogWriter_o);
VO_DEFINE_TYPE(DorodEngine::DorodString_o);
VO_DEFINE_TYPE(DorodEngine::Gradient_o);
VO_DEFINE_TYPE(DorodEngine::Hash128_v);
VO_DEFINE_TYPE(DorodEngine::Input_o);
VO_DEFINE_TYPE(DorodEngine::Keyframe_v);
VO_DEFINE_TYPE(DorodEngine::LocalNotification_o);
// The nine lines from GL_o to MaterialPropertyBlock_o describe types that the function above never
// names. All of them come in through the assembly pass.
VO_DEFINE_TYPE(DorodEngine::GL_o);
VO_DEFINE_TYPE(DorodEngine::Gizmos_o);
VO_DEFINE_TYPE(DorodEngine::Graphics_o);
VO_DEFINE_TYPE(DorodEngine::Internal_DrawMeshMatrixArguments_v);
VO_DEFINE_TYPE(DorodEngine::LineRenderer_o);
VO_DEFINE_TYPE(DorodEngine::SpriteRenderer_o);
VO_DEFINE_TYPE(DorodEngine::MeshRenderer_o);
VO_DEFINE_TYPE(DorodEngine::Material_o);
VO_DEFINE_TYPE(DorodEngine::MaterialPropertyBlock_o);
VO_DEFINE_TYPE(DorodEngine::Mathf_v);
VO_DEFINE_TYPE(DorodEngine::MeshFilter_o);
VO_DEFINE_TYPE(DorodEngine::MathfInternal_v);
VO_DEFINE_TYPE(DorodEngine::Matrix4x4_v);
VO_DEFINE_TYPE(DorodEngine::MonoBehaviour_o);
VO_DEFINE_TYPE(DorodEngine::Object_o);
VO_DEFINE_TYPE(DorodEngine::Plane_v);
VO_DEFINE_TYPE(DorodEngine::Quaternion_v);
VO_DEFINE_TYPE(DorodEngine::Ray_v);
VO_DEFINE_TYPE(DorodEngine::RaycastHit_v);
// A nested type gets its own definition, ahead of the outer class here; the edge and axis enums of
// RectTransform_o come after theirs, so neither order is a rule.
VO_DEFINE_TYPE(DorodEngine::Random_State_v);
VO_DEFINE_TYPE(DorodEngine::Random_o);
VO_DEFINE_TYPE(DorodEngine::IntegerRange_v);
VO_DEFINE_TYPE(DorodEngine::Rect_v);
VO_DEFINE_TYPE(DorodEngine::RectOffset_o);
VO_DEFINE_TYPE(DorodEngine::RemoteNotification_o);
VO_DEFINE_TYPE(DorodEngine::ReplayKit_o);
VO_DEFINE_TYPE(DorodEngine::Screen_o);
VO_DEFINE_TYPE(DorodEngine::ScriptableObject_o);
VO_DEFINE_TYPE(DorodEngine::SerializeField_o);
VO_DEFINE_TYPE(DorodEngine::SerializePrivateVariables_o);
VO_DEFINE_TYPE(DorodEngine::ISerializationCallbackReceiver_o);
VO_DEFINE_TYPE(DorodEngine::SystemInfo_o);
VO_DEFINE_TYPE(DorodEngine::Time_o);
VO_DEFINE_TYPE(DorodEngine::Touch_v);
VO_DEFINE_TYPE(DorodEngine::TouchScreenKeyboard_InternalConstructorHelperArguments_v);
VO_DEFINE_TYPE(DorodEngine::TouchScreenKeyboard_o);
VO_DEFINE_TYPE(DorodEngine::UnhandledExceptionHandler_o);
VO_DEFINE_TYPE(DorodEngine::Vector2_v);
VO_DEFINE_TYPE(DorodEngine::Vector3_v);
VO_DEFINE_TYPE(DorodEngine::Vector4_v);
VO_DEFINE_TYPE(DorodEngine::YieldInstruction_o);
VO_DEFINE_TYPE(DorodEngine::WaitForSeconds_o);
VO_DEFINE_TYPE(DorodEngine::WaitForFixedUpdate_o);
VO_DEFINE_TYPE(DorodEngine::WaitForEndOfFrame_o);
VO_DEFINE_TYPE(DorodEngine::ArgumentCache_o);
VO_DEFINE_TYPE(DorodEngine::CachedInvokableCall_o);
// The unnumbered event is defined here, form 1 a little further down and forms 2 to 4 near the
// end, so the family is spread over three places.
VO_DEFINE_TYPE(DorodEngine::DorodEvent_o);
VO_DEFINE_TYPE(DorodEngine::ILogHandler_o);
VO_DEFINE_TYPE(DorodEngine::InvokableCall_o);
VO_DEFINE_TYPE(DorodEngine::Logger_o);
VO_DEFINE_TYPE(DorodEngine::ScriptableRenderContext_v);
VO_DEFINE_TYPE(DorodEngine::IRenderPipeline_o);
VO_DEFINE_TYPE(DorodEngine::IRenderPipelineAsset_o);
VO_DEFINE_TYPE(DorodEngine::RenderPipelineManager_o);
VO_DEFINE_TYPE(DorodEngine::ClassLibraryInitializer_o);
VO_DEFINE_TYPE(DorodEngine::DrivenRectTransformTracker_v);
VO_DEFINE_TYPE(DorodEngine::GUILayer_o);
VO_DEFINE_TYPE(DorodEngine::WorkRequest_v);
VO_DEFINE_TYPE(DorodEngine::WorkRequestQueue_o);
VO_DEFINE_TYPE(DorodEngine::DorodSynchronizationContext_o);
VO_DEFINE_TYPE(DorodEngine::DorodEvent1_o);
VO_DEFINE_TYPE(DorodEngine::StackTraceUtility_o);
VO_DEFINE_TYPE(DorodEngine::WaitForSecondsRealtime_o);
VO_DEFINE_TYPE(DorodEngine::GUIStateObjects_o);
VO_DEFINE_TYPE(DorodEngine::ManagedStreamHelpers_o);
VO_DEFINE_TYPE(DorodEngine::Mesh_o);
VO_DEFINE_TYPE(DorodEngine::RenderBuffer_v);
VO_DEFINE_TYPE(DorodEngine::RenderTexture_o);
VO_DEFINE_TYPE(DorodEngine::RenderTextureDescriptor_v);
VO_DEFINE_TYPE(DorodEngine::Texture_o);
VO_DEFINE_TYPE(DorodEngine::Texture2D_o);
VO_DEFINE_TYPE(DorodEngine::Texture3D_o);
VO_DEFINE_TYPE(DorodEngine::Sprite_o);
VO_DEFINE_TYPE(DorodEngine::SpriteAtlas_o);
VO_DEFINE_TYPE(DorodEngine::SpriteAtlasManager_o);
VO_DEFINE_TYPE(DorodEngine::Sprites::DataUtility_o);
VO_DEFINE_TYPE(DorodEngine::Renderer_o);
VO_DEFINE_TYPE(DorodEngine::RenderSettings_o);
VO_DEFINE_TYPE(DorodEngine::QualitySettings_o);
VO_DEFINE_TYPE(DorodEngine::Shader_o);
VO_DEFINE_TYPE(DorodEngine::CameraClearFlags_v);
VO_DEFINE_TYPE(DorodEngine::TransparencySortMode_v);
VO_DEFINE_TYPE(DorodEngine::DepthTextureMode_v);
VO_DEFINE_TYPE(DorodEngine::Camera_StereoscopicEye_v);
VO_DEFINE_TYPE(DorodEngine::Camera_MonoOrStereoscopicEye_v);
VO_DEFINE_TYPE(DorodEngine::CameraCallback_o);
VO_DEFINE_TYPE(DorodEngine::Camera_o);
// The enum and the buffer class share a header but need one line each. The enum is also registered
// by a direct call, the class by the assembly pass.
VO_DEFINE_TYPE(DorodEngine::ComputeBufferType_v);
VO_DEFINE_TYPE(DorodEngine::ComputeBuffer_o);
// All four layout types are defined here, although only this enum and MeasureFunction_o are
// registered by direct calls.
VO_DEFINE_TYPE(DorodEngine::CSSLayout::CSSMeasureMode_v);
VO_DEFINE_TYPE(DorodEngine::CSSLayout::CSSSize_v);
VO_DEFINE_TYPE(DorodEngine::CSSLayout::MeasureFunction_o);
VO_DEFINE_TYPE(DorodEngine::CSSLayout::Native_o);
VO_DEFINE_TYPE(DorodEngine::BaseInvokableCall_o);
VO_DEFINE_TYPE(DorodEngine::CullingGroupEvent_v);
// The registration function writes this delegate as CullingGroup_StateChanged_o.
VO_DEFINE_TYPE(DorodEngine::CullingGroupNested::StateChanged_o);
VO_DEFINE_TYPE(DorodEngine::CullingGroup_o);
VO_DEFINE_TYPE(DorodEngine::DorodAction_o);
// The hit struct is defined next to the class it serves; neither has a direct registration.
VO_DEFINE_TYPE(DorodEngine::SendMouseEvents_HitInfo_v);
VO_DEFINE_TYPE(DorodEngine::SendMouseEvents_o);
VO_DEFINE_TYPE(DorodEngine::DorodEventBase_o);
// The six message and connection types from here to PlayerConnection_o are registered through the
// assembly pass and not by name.
VO_DEFINE_TYPE(DorodEngine::MessageEventData_o);
VO_DEFINE_TYPE(DorodEngine::PlayerIdEvent_o);
VO_DEFINE_TYPE(DorodEngine::IncomingMessageEvent_o);
VO_DEFINE_TYPE(DorodEngine::MessageTypeSubscription_o);
VO_DEFINE_TYPE(DorodEngine::PlayerConnectionEvents_o);
VO_DEFINE_TYPE(DorodEngine::PlayerConnection_o);
VO_DEFINE_TYPE(DorodEngine::InvokableCall1_o);
VO_DEFINE_TYPE(DorodEngine::InvokableCallList_o);
VO_DEFINE_TYPE(DorodEngine::PersistentCall_o);
VO_DEFINE_TYPE(DorodEngine::PersistentCallGroup_o);
VO_DEFINE_TYPE(DorodEngine::PersistentListenerMode_v);
VO_DEFINE_TYPE(DorodEngine::DorodEventCallState_v);
// Unlike the types around the connection classes, this struct does have a direct registration,
// next to LayerMask_v.
VO_DEFINE_TYPE(DorodEngine::SortingLayer_v);
VO_DEFINE_TYPE(DorodEngine::InvokableCall2_o);
VO_DEFINE_TYPE(DorodEngine::InvokableCall3_o);
VO_DEFINE_TYPE(DorodEngine::InvokableCall4_o);
VO_DEFINE_TYPE(DorodEngine::DorodEvent2_o);
VO_DEFINE_TYPE(DorodEngine::DorodEvent3_o);
VO_DEFINE_TYPE(DorodEngine::DorodEvent4_o);
VO_DEFINE_TYPE(DorodEngine::Component_o);
// Forms 1 to 4 of the action stand together here, while the unnumbered form is defined earlier.
// The function above registers form 1 apart from the other three.
VO_DEFINE_TYPE(DorodEngine::DorodAction1_o);
VO_DEFINE_TYPE(DorodEngine::DorodAction2_o);
VO_DEFINE_TYPE(DorodEngine::DorodAction3_o);
VO_DEFINE_TYPE(DorodEngine::DorodAction4_o);
// The last four types have no direct registration, so the assembly pass is what registers them.
VO_DEFINE_TYPE(DorodEngine::NetworkPlayer_v);
VO_DEFINE_TYPE(DorodEngine::NetworkViewID_v);
VO_DEFINE_TYPE(DorodEngine::NetworkMessageInfo_v);
VO_DEFINE_TYPE(DorodEngine::BitStream_o);
