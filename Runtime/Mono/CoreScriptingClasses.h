// The scripting-class tables: records of the managed classes and methods
// that native code reaches by name, resolved from the loaded assemblies.
//
// A table is a record of handles, one per row (a class or a method); a row
// whose class or method is missing is null. Each row is one of four kinds:
// an optional class or method answers null without a message, the others log
// "Unable to find type [%s]%s.%s" or "Unable to find method %s in [%s]%s.%s"
// when missing. Building never fails.
//
// This file holds what every table shares (the row description, the builder,
// the rebuild list that the mono manager runs after it has opened the
// assemblies) and the core table of "DorodEngine.CoreModule.dll". The module
// tables are in Runtime/Mono/ModuleScriptingClasses.h.
//
// The lookups by name belong to the mono manager, which sits above this
// library: it installs them (SetScriptingClassTableLookups) once it has
// opened the game's assemblies. Until then a getter answers its record with
// every row null and builds nothing, so that nothing is resolved (and no
// missing row is logged) against assemblies that are not open yet; the first
// ask after the lookups exist builds the table.
//
// Every table record lives at one address for the whole process: a rebuild
// resolves the rows again in place, so a record pointer kept by a caller
// never dangles (it sees the rows of the latest build).
//
// Main thread only, without locks: tables are built, rebuilt and read there
// (readers on other threads only after start-up).
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

class MonoManager;

enum ScriptingClassTableRowKind : uint8_t
{
    kScriptingOptionalClassRow = 0,
    kScriptingClassRow = 1,
    kScriptingOptionalMethodRow = 2,
    kScriptingMethodRow = 3,
};

// The handle type a row of a kind holds.
template<ScriptingClassTableRowKind Kind>
struct ScriptingClassTableRowType
{
    typedef ScriptingClassPtr Type;
};
template<>
struct ScriptingClassTableRowType<kScriptingOptionalMethodRow>
{
    typedef ScriptingMethodPtr Type;
};
template<>
struct ScriptingClassTableRowType<kScriptingMethodRow>
{
    typedef ScriptingMethodPtr Type;
};

// One row: where to find it, and where its handle goes in the record.
struct ScriptingClassTableRow
{
    ScriptingClassTableRowKind kind;
    const char* assembly;
    const char* namespaze;
    // "Outer/Inner" names a nested class.
    const char* className;
    // Null for class rows.
    const char* methodName;
    size_t offset;
};

// The mono manager's lookups by name (assembly file name, namespace, class
// name, method name with any parameter count); see MonoManager.h.
struct ScriptingClassTableLookups
{
    ScriptingClassPtr (*findClass)(const char* assembly, const char* namespaze, const char* name);
    ScriptingClassPtr (*findClassOrError)(const char* assembly, const char* namespaze, const char* name);
    ScriptingMethodPtr (*findMethod)(const char* assembly, const char* namespaze, const char* className,
                                     const char* methodName);
    ScriptingMethodPtr (*findMethodOrError)(const char* assembly, const char* namespaze, const char* className,
                                            const char* methodName);
};

// Installs the lookups (copied; null removes them). Main thread.
void SetScriptingClassTableLookups(const ScriptingClassTableLookups* lookups);
// The installed lookups, or null.
const ScriptingClassTableLookups* GetScriptingClassTableLookups();

// Resolves every row into record, one after the other by its kind, storing
// each handle as soon as it is resolved (a row's handle is null while its
// lookup runs). Without lookups every row becomes null. Main thread.
void BuildScriptingClassTable(void* record, const ScriptingClassTableRow* rows, size_t rowCount);
// Sets every row of record to null.
void ClearScriptingClassTable(void* record, const ScriptingClassTableRow* rows, size_t rowCount);

// The rebuild list. Each table registers its rebuild and release functions
// once, when it is first built; a function already in the list is not added
// again. Main thread.
typedef void (*ScriptingClassTableCallback)();
void RegisterScriptingClassTableCallbacks(ScriptingClassTableCallback rebuild, ScriptingClassTableCallback release);
// Runs every registered rebuild function in registration order: run by the
// mono manager when it has opened the assemblies.
void RebuildScriptingClassTables();
// Runs every release function (each clears its record and marks its table
// unbuilt) and empties the list: run when the mono manager goes away, so that
// the next one resolves every table against its own assemblies.
void ReleaseScriptingClassTables();
// How many tables are in the rebuild list.
size_t GetRegisteredScriptingClassTableCount();

// One lazily built table: its record, rows and callbacks. A table's getter
// is GetOrBuild.
struct ScriptingClassTable
{
    void* record;
    const ScriptingClassTableRow* rows;
    size_t rowCount;
    ScriptingClassTableCallback rebuild;
    ScriptingClassTableCallback release;
    bool built;

    // Builds on the first ask once the lookups exist (marking itself built
    // before any row is resolved, so that a row lookup that asks for the
    // table again gets the record as it stands), then registers the rebuild
    // and release functions. Returns the record.
    void* GetOrBuild();
    void Rebuild();
    void Release();
};

// A resolved static managed method without arguments, wrapped by the bridge
// as a ScriptingMethodCall: the call logs a managed exception through the
// scripting log and does not propagate it.
typedef void (*ScriptingStaticMethodCall)();

// The rows of the core table, in table order: (kind, member, assembly,
// namespace, class, method).
#define DOROD_CORE_MODULE "DorodEngine.CoreModule.dll"
#define DOROD_CORE_SCRIPTING_CLASS_ROWS(ROW)                                                                         \
    ROW(kScriptingOptionalClassRow, underscoreAndroidJNIHelper, DOROD_CORE_MODULE, "DorodEngine", "_AndroidJNIHelper", nullptr) \
    ROW(kScriptingOptionalClassRow, androidJNIHelper, DOROD_CORE_MODULE, "DorodEngine", "AndroidJNIHelper", nullptr) \
    ROW(kScriptingClassRow, animationCurve, DOROD_CORE_MODULE, "DorodEngine", "AnimationCurve", nullptr)             \
    ROW(kScriptingMethodRow, applicationCallLogCallback, DOROD_CORE_MODULE, "DorodEngine", "Application", "CallLogCallback") \
    ROW(kScriptingMethodRow, applicationCallLowMemoryMethod, DOROD_CORE_MODULE, "DorodEngine", "Application", "CallLowMemory") \
    ROW(kScriptingMethodRow, applicationInvokeOnBeforeRender, DOROD_CORE_MODULE, "DorodEngine", "Application", "InvokeOnBeforeRender") \
    ROW(kScriptingClassRow, assemblyIsEditorAssembly, DOROD_CORE_MODULE, "DorodEngine", "AssemblyIsEditorAssembly", nullptr) \
    ROW(kScriptingClassRow, assetBundleCreateRequest, DOROD_CORE_MODULE, "DorodEngine", "AssetBundleCreateRequest", nullptr) \
    ROW(kScriptingClassRow, assetBundleRequest, DOROD_CORE_MODULE, "DorodEngine", "AssetBundleRequest", nullptr)     \
    ROW(kScriptingClassRow, asyncOperation, DOROD_CORE_MODULE, "DorodEngine", "AsyncOperation", nullptr)             \
    ROW(kScriptingMethodRow, asyncOperationInvokeCompletionEvent, DOROD_CORE_MODULE, "DorodEngine", "AsyncOperation", "InvokeCompletionEvent") \
    ROW(kScriptingOptionalClassRow, atomicSafetyHandle, DOROD_CORE_MODULE, "DorodEngine", "AtomicSafetyHandle", nullptr) \
    ROW(kScriptingMethodRow, attributeHelperEngineCheckIsEditorScript, DOROD_CORE_MODULE, "DorodEngine", "AttributeHelperEngine", "CheckIsEditorScript") \
    ROW(kScriptingMethodRow, attributeHelperEngineGetDefaultExecutionOrderFor, DOROD_CORE_MODULE, "DorodEngine", "AttributeHelperEngine", "GetDefaultExecutionOrderFor") \
    ROW(kScriptingMethodRow, attributeHelperEngineGetParentTypeDisallowingMultipleInclusion, DOROD_CORE_MODULE, "DorodEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion") \
    ROW(kScriptingMethodRow, attributeHelperEngineGetRequiredComponents, DOROD_CORE_MODULE, "DorodEngine", "AttributeHelperEngine", "GetRequiredComponents") \
    ROW(kScriptingOptionalClassRow, behaviour, DOROD_CORE_MODULE, "DorodEngine", "Behaviour", nullptr)               \
    ROW(kScriptingOptionalClassRow, bitStream, DOROD_CORE_MODULE, "DorodEngine", "BitStream", nullptr)               \
    ROW(kScriptingOptionalClassRow, boneWeight, DOROD_CORE_MODULE, "DorodEngine", "BoneWeight", nullptr)             \
    ROW(kScriptingOptionalClassRow, bounds, DOROD_CORE_MODULE, "DorodEngine", "Bounds", nullptr)                     \
    ROW(kScriptingOptionalClassRow, boundsInt, DOROD_CORE_MODULE, "DorodEngine", "BoundsInt", nullptr)               \
    ROW(kScriptingOptionalClassRow, cachedAssetBundle, DOROD_CORE_MODULE, "DorodEngine", "CachedAssetBundle", nullptr) \
    ROW(kScriptingOptionalClassRow, cacheIndex, DOROD_CORE_MODULE, "DorodEngine", "CacheIndex", nullptr)             \
    ROW(kScriptingOptionalClassRow, camera, DOROD_CORE_MODULE, "DorodEngine", "Camera", nullptr)                     \
    ROW(kScriptingMethodRow, cameraFireOnPostRender, DOROD_CORE_MODULE, "DorodEngine", "Camera", "FireOnPostRender") \
    ROW(kScriptingMethodRow, cameraFireOnPreCull, DOROD_CORE_MODULE, "DorodEngine", "Camera", "FireOnPreCull")       \
    ROW(kScriptingMethodRow, cameraFireOnPreRender, DOROD_CORE_MODULE, "DorodEngine", "Camera", "FireOnPreRender")   \
    ROW(kScriptingMethodRow, classLibraryInitializerInit, DOROD_CORE_MODULE, "DorodEngine", "ClassLibraryInitializer", "Init") \
    ROW(kScriptingOptionalClassRow, color, DOROD_CORE_MODULE, "DorodEngine", "Color", nullptr)                       \
    ROW(kScriptingOptionalClassRow, color32, DOROD_CORE_MODULE, "DorodEngine", "Color32", nullptr)                   \
    ROW(kScriptingOptionalClassRow, colorGamut, DOROD_CORE_MODULE, "DorodEngine", "ColorGamut", nullptr)             \
    ROW(kScriptingClassRow, component, DOROD_CORE_MODULE, "DorodEngine", "Component", nullptr)                       \
    ROW(kScriptingClassRow, contextMenu, DOROD_CORE_MODULE, "DorodEngine", "ContextMenu", nullptr)                   \
    ROW(kScriptingClassRow, coroutine, DOROD_CORE_MODULE, "DorodEngine", "Coroutine", nullptr)                       \
    ROW(kScriptingMethodRow, cullingGroupSendEvents, DOROD_CORE_MODULE, "DorodEngine", "CullingGroup", "SendEvents") \
    ROW(kScriptingOptionalClassRow, customRenderTexture, DOROD_CORE_MODULE, "DorodEngine", "CustomRenderTexture", nullptr) \
    ROW(kScriptingOptionalClassRow, customRenderTextureUpdateZone, DOROD_CORE_MODULE, "DorodEngine", "CustomRenderTextureUpdateZone", nullptr) \
    ROW(kScriptingOptionalClassRow, defaultExecutionOrder, DOROD_CORE_MODULE, "DorodEngine", "DefaultExecutionOrder", nullptr) \
    ROW(kScriptingOptionalClassRow, diagnosticSwitch, DOROD_CORE_MODULE, "DorodEngine", "DiagnosticSwitch", nullptr) \
    ROW(kScriptingOptionalMethodRow, diagnosticSwitchAppendDiagnosticSwitchToList, DOROD_CORE_MODULE, "DorodEngine", "DiagnosticSwitch", "AppendDiagnosticSwitchToList") \
    ROW(kScriptingOptionalClassRow, display, DOROD_CORE_MODULE, "DorodEngine", "Display", nullptr)                   \
    ROW(kScriptingMethodRow, displayFireDisplaysUpdated, DOROD_CORE_MODULE, "DorodEngine", "Display", "FireDisplaysUpdated") \
    ROW(kScriptingMethodRow, displayRecreateDisplayList, DOROD_CORE_MODULE, "DorodEngine", "Display", "RecreateDisplayList") \
    ROW(kScriptingOptionalMethodRow, enumInfoCreateEnumInfoFromNativeEnum, DOROD_CORE_MODULE, "DorodEngine", "EnumInfo", "CreateEnumInfoFromNativeEnum") \
    ROW(kScriptingOptionalClassRow, exposedReference, DOROD_CORE_MODULE, "DorodEngine", "ExposedReference`1", nullptr) \
    ROW(kScriptingClassRow, failedToLoadScriptObject, DOROD_CORE_MODULE, "DorodEngine", "FailedToLoadScriptObject", nullptr) \
    ROW(kScriptingClassRow, gradient, DOROD_CORE_MODULE, "DorodEngine", "Gradient", nullptr)                         \
    ROW(kScriptingOptionalClassRow, gradientAlphaKey, DOROD_CORE_MODULE, "DorodEngine", "GradientAlphaKey", nullptr) \
    ROW(kScriptingOptionalClassRow, gradientColorKey, DOROD_CORE_MODULE, "DorodEngine", "GradientColorKey", nullptr) \
    ROW(kScriptingOptionalClassRow, hash128, DOROD_CORE_MODULE, "DorodEngine", "Hash128", nullptr)                   \
    ROW(kScriptingOptionalClassRow, helpURLAttribute, DOROD_CORE_MODULE, "DorodEngine", "HelpURLAttribute", nullptr) \
    ROW(kScriptingOptionalClassRow, hideInInspector, DOROD_CORE_MODULE, "DorodEngine", "HideInInspector", nullptr)   \
    ROW(kScriptingOptionalClassRow, hostData, DOROD_CORE_MODULE, "DorodEngine", "HostData", nullptr)                 \
    ROW(kScriptingOptionalClassRow, imageEffectOpaque, DOROD_CORE_MODULE, "DorodEngine", "ImageEffectOpaque", nullptr) \
    ROW(kScriptingOptionalClassRow, imageEffectTransformsToLDR, DOROD_CORE_MODULE, "DorodEngine", "ImageEffectTransformsToLDR", nullptr) \
    ROW(kScriptingClassRow, iSerializationCallbackReceiver, DOROD_CORE_MODULE, "DorodEngine", "ISerializationCallbackReceiver", nullptr) \
    ROW(kScriptingMethodRow, iSerializationCallbackReceiverOnAfterDeserialize, DOROD_CORE_MODULE, "DorodEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize") \
    ROW(kScriptingMethodRow, iSerializationCallbackReceiverOnBeforeSerialize, DOROD_CORE_MODULE, "DorodEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize") \
    ROW(kScriptingClassRow, keyframe, DOROD_CORE_MODULE, "DorodEngine", "Keyframe", nullptr)                         \
    ROW(kScriptingOptionalClassRow, layerMask, DOROD_CORE_MODULE, "DorodEngine", "LayerMask", nullptr)               \
    ROW(kScriptingOptionalClassRow, lightmapData, DOROD_CORE_MODULE, "DorodEngine", "LightmapData", nullptr)         \
    ROW(kScriptingOptionalClassRow, lod, DOROD_CORE_MODULE, "DorodEngine", "LOD", nullptr)                           \
    ROW(kScriptingMethodRow, managedStreamHelpersManagedStreamLength, DOROD_CORE_MODULE, "DorodEngine", "ManagedStreamHelpers", "ManagedStreamLength") \
    ROW(kScriptingMethodRow, managedStreamHelpersManagedStreamRead, DOROD_CORE_MODULE, "DorodEngine", "ManagedStreamHelpers", "ManagedStreamRead") \
    ROW(kScriptingMethodRow, managedStreamHelpersManagedStreamSeek, DOROD_CORE_MODULE, "DorodEngine", "ManagedStreamHelpers", "ManagedStreamSeek") \
    ROW(kScriptingOptionalClassRow, matrix4x4, DOROD_CORE_MODULE, "DorodEngine", "Matrix4x4", nullptr)               \
    ROW(kScriptingClassRow, monoBehaviour, DOROD_CORE_MODULE, "DorodEngine", "MonoBehaviour", nullptr)               \
    ROW(kScriptingOptionalClassRow, networkMessageInfo, DOROD_CORE_MODULE, "DorodEngine", "NetworkMessageInfo", nullptr) \
    ROW(kScriptingOptionalClassRow, networkPlayer, DOROD_CORE_MODULE, "DorodEngine", "NetworkPlayer", nullptr)       \
    ROW(kScriptingOptionalClassRow, networkViewID, DOROD_CORE_MODULE, "DorodEngine", "NetworkViewID", nullptr)       \
    ROW(kScriptingClassRow, object, DOROD_CORE_MODULE, "DorodEngine", "Object", nullptr)                             \
    ROW(kScriptingOptionalClassRow, plane, DOROD_CORE_MODULE, "DorodEngine", "Plane", nullptr)                       \
    ROW(kScriptingClassRow, preferBinarySerialization, DOROD_CORE_MODULE, "DorodEngine", "PreferBinarySerialization", nullptr) \
    ROW(kScriptingOptionalClassRow, proceduralPropertyDescription, DOROD_CORE_MODULE, "DorodEngine", "ProceduralPropertyDescription", nullptr) \
    ROW(kScriptingOptionalClassRow, propertyName, DOROD_CORE_MODULE, "DorodEngine", "PropertyName", nullptr)         \
    ROW(kScriptingOptionalClassRow, quaternion, DOROD_CORE_MODULE, "DorodEngine", "Quaternion", nullptr)             \
    ROW(kScriptingOptionalClassRow, rect, DOROD_CORE_MODULE, "DorodEngine", "Rect", nullptr)                         \
    ROW(kScriptingOptionalClassRow, rectInt, DOROD_CORE_MODULE, "DorodEngine", "RectInt", nullptr)                   \
    ROW(kScriptingOptionalClassRow, rectOffset, DOROD_CORE_MODULE, "DorodEngine", "RectOffset", nullptr)             \
    ROW(kScriptingMethodRow, rectTransformSendReapplyDrivenProperties, DOROD_CORE_MODULE, "DorodEngine", "RectTransform", "SendReapplyDrivenProperties") \
    ROW(kScriptingOptionalClassRow, renderTexture, DOROD_CORE_MODULE, "DorodEngine", "RenderTexture", nullptr)       \
    ROW(kScriptingOptionalClassRow, resolution, DOROD_CORE_MODULE, "DorodEngine", "Resolution", nullptr)             \
    ROW(kScriptingClassRow, resourceRequest, DOROD_CORE_MODULE, "DorodEngine", "ResourceRequest", nullptr)           \
    ROW(kScriptingOptionalClassRow, rpc, DOROD_CORE_MODULE, "DorodEngine", "RPC", nullptr)                           \
    ROW(kScriptingClassRow, scriptableObject, DOROD_CORE_MODULE, "DorodEngine", "ScriptableObject", nullptr)         \
    ROW(kScriptingMethodRow, sendMouseEventsDoSendMouseEvents, DOROD_CORE_MODULE, "DorodEngine", "SendMouseEvents", "DoSendMouseEvents") \
    ROW(kScriptingMethodRow, sendMouseEventsSetMouseMoved, DOROD_CORE_MODULE, "DorodEngine", "SendMouseEvents", "SetMouseMoved") \
    ROW(kScriptingClassRow, serializeField, DOROD_CORE_MODULE, "DorodEngine", "SerializeField", nullptr)             \
    ROW(kScriptingClassRow, serializePrivateVariables, DOROD_CORE_MODULE, "DorodEngine", "SerializePrivateVariables", nullptr) \
    ROW(kScriptingClassRow, setupCoroutine, DOROD_CORE_MODULE, "DorodEngine", "SetupCoroutine", nullptr)             \
    ROW(kScriptingMethodRow, setupCoroutineInvokeMember, DOROD_CORE_MODULE, "DorodEngine", "SetupCoroutine", "InvokeMember") \
    ROW(kScriptingMethodRow, setupCoroutineInvokeMoveNext, DOROD_CORE_MODULE, "DorodEngine", "SetupCoroutine", "InvokeMoveNext") \
    ROW(kScriptingMethodRow, stackTraceUtilityExtractStackTrace, DOROD_CORE_MODULE, "DorodEngine", "StackTraceUtility", "ExtractStackTrace") \
    ROW(kScriptingMethodRow, stackTraceUtilityPostprocessStacktrace, DOROD_CORE_MODULE, "DorodEngine", "StackTraceUtility", "PostprocessStacktrace") \
    ROW(kScriptingMethodRow, stackTraceUtilityExtractStringFromExceptionInternal, DOROD_CORE_MODULE, "DorodEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal") \
    ROW(kScriptingMethodRow, stackTraceUtilitySetProjectFolder, DOROD_CORE_MODULE, "DorodEngine", "StackTraceUtility", "SetProjectFolder") \
    ROW(kScriptingOptionalClassRow, texture, DOROD_CORE_MODULE, "DorodEngine", "Texture", nullptr)                   \
    ROW(kScriptingOptionalClassRow, trackedReference, DOROD_CORE_MODULE, "DorodEngine", "TrackedReference", nullptr) \
    ROW(kScriptingMethodRow, unhandledExceptionHandlerRegisterUECatcher, DOROD_CORE_MODULE, "DorodEngine", "UnhandledExceptionHandler", "RegisterUECatcher") \
    ROW(kScriptingClassRow, dorodException, DOROD_CORE_MODULE, "DorodEngine", "DorodException", nullptr)             \
    ROW(kScriptingMethodRow, dorodSynchronizationContextExecuteTasks, DOROD_CORE_MODULE, "DorodEngine", "DorodSynchronizationContext", "ExecuteTasks") \
    ROW(kScriptingMethodRow, dorodSynchronizationContextInitializeSynchronizationContext, DOROD_CORE_MODULE, "DorodEngine", "DorodSynchronizationContext", "InitializeSynchronizationContext") \
    ROW(kScriptingOptionalClassRow, vector2, DOROD_CORE_MODULE, "DorodEngine", "Vector2", nullptr)                   \
    ROW(kScriptingOptionalClassRow, vector2Int, DOROD_CORE_MODULE, "DorodEngine", "Vector2Int", nullptr)             \
    ROW(kScriptingOptionalClassRow, vector3, DOROD_CORE_MODULE, "DorodEngine", "Vector3", nullptr)                   \
    ROW(kScriptingOptionalClassRow, vector3Int, DOROD_CORE_MODULE, "DorodEngine", "Vector3Int", nullptr)             \
    ROW(kScriptingOptionalClassRow, vector4, DOROD_CORE_MODULE, "DorodEngine", "Vector4", nullptr)                   \
    ROW(kScriptingClassRow, waitForEndOfFrame, DOROD_CORE_MODULE, "DorodEngine", "WaitForEndOfFrame", nullptr)       \
    ROW(kScriptingClassRow, waitForFixedUpdate, DOROD_CORE_MODULE, "DorodEngine", "WaitForFixedUpdate", nullptr)     \
    ROW(kScriptingClassRow, waitForSeconds, DOROD_CORE_MODULE, "DorodEngine", "WaitForSeconds", nullptr)             \
    ROW(kScriptingOptionalClassRow, yieldInstruction, DOROD_CORE_MODULE, "DorodEngine", "YieldInstruction", nullptr) \
    ROW(kScriptingOptionalClassRow, allocator, DOROD_CORE_MODULE, "DorodEngine.Collections", "Allocator", nullptr)   \
    ROW(kScriptingClassRow, deallocateOnJobCompletionAttribute, DOROD_CORE_MODULE, "DorodEngine.Collections", "DeallocateOnJobCompletionAttribute", nullptr) \
    ROW(kScriptingClassRow, nativeContainerAttribute, DOROD_CORE_MODULE, "DorodEngine.Collections", "NativeContainerAttribute", nullptr) \
    ROW(kScriptingClassRow, nativeContainerSupportsAtomicWriteAttribute, DOROD_CORE_MODULE, "DorodEngine.Collections", "NativeContainerSupportsAtomicWriteAttribute", nullptr) \
    ROW(kScriptingClassRow, nativeContainerSupportsMinMaxWriteRestrictionAttribute, DOROD_CORE_MODULE, "DorodEngine.Collections", "NativeContainerSupportsMinMaxWriteRestrictionAttribute", nullptr) \
    ROW(kScriptingClassRow, readOnlyAttribute, DOROD_CORE_MODULE, "DorodEngine.Collections", "ReadOnlyAttribute", nullptr) \
    ROW(kScriptingClassRow, readWriteAttribute, DOROD_CORE_MODULE, "DorodEngine.Collections", "ReadWriteAttribute", nullptr) \
    ROW(kScriptingClassRow, writeOnlyAttribute, DOROD_CORE_MODULE, "DorodEngine.Collections", "WriteOnlyAttribute", nullptr) \
    ROW(kScriptingMethodRow, nativeCSSNodeMeasureInvoke, DOROD_CORE_MODULE, "DorodEngine.CSSLayout", "Native", "CSSNodeMeasureInvoke") \
    ROW(kScriptingOptionalClassRow, dorodEventBase, DOROD_CORE_MODULE, "DorodEngine.Events", "DorodEventBase", nullptr) \
    ROW(kScriptingOptionalClassRow, cameraProperties, DOROD_CORE_MODULE, "DorodEngine.Experimental.Rendering", "CameraProperties", nullptr) \
    ROW(kScriptingOptionalClassRow, coreCameraValues, DOROD_CORE_MODULE, "DorodEngine.Experimental.Rendering", "CoreCameraValues", nullptr) \
    ROW(kScriptingOptionalClassRow, cullResults, DOROD_CORE_MODULE, "DorodEngine.Experimental.Rendering", "CullResults", nullptr) \
    ROW(kScriptingOptionalClassRow, drawShadowsSettings, DOROD_CORE_MODULE, "DorodEngine.Experimental.Rendering", "DrawShadowsSettings", nullptr) \
    ROW(kScriptingMethodRow, renderPipelineManagerCleanupRenderPipeline, DOROD_CORE_MODULE, "DorodEngine.Experimental.Rendering", "RenderPipelineManager", "CleanupRenderPipeline") \
    ROW(kScriptingMethodRow, renderPipelineManagerDoRenderLoopInternal, DOROD_CORE_MODULE, "DorodEngine.Experimental.Rendering", "RenderPipelineManager", "DoRenderLoop_Internal") \
    ROW(kScriptingOptionalClassRow, scriptableCullingParameters, DOROD_CORE_MODULE, "DorodEngine.Experimental.Rendering", "ScriptableCullingParameters", nullptr) \
    ROW(kScriptingOptionalClassRow, shadowSplitData, DOROD_CORE_MODULE, "DorodEngine.Experimental.Rendering", "ShadowSplitData", nullptr) \
    ROW(kScriptingOptionalClassRow, visibleLight, DOROD_CORE_MODULE, "DorodEngine.Experimental.Rendering", "VisibleLight", nullptr) \
    ROW(kScriptingOptionalClassRow, visibleReflectionProbe, DOROD_CORE_MODULE, "DorodEngine.Experimental.Rendering", "VisibleReflectionProbe", nullptr) \
    ROW(kScriptingClassRow, localNotification, DOROD_CORE_MODULE, "DorodEngine.iOS", "LocalNotification", nullptr)   \
    ROW(kScriptingOptionalClassRow, onDemandResourcesRequest, DOROD_CORE_MODULE, "DorodEngine.iOS", "OnDemandResourcesRequest", nullptr) \
    ROW(kScriptingClassRow, remoteNotification, DOROD_CORE_MODULE, "DorodEngine.iOS", "RemoteNotification", nullptr) \
    ROW(kScriptingMethodRow, playerConnectionConnectedCallbackInternal, DOROD_CORE_MODULE, "DorodEngine.Networking.PlayerConnection", "PlayerConnection", "ConnectedCallbackInternal") \
    ROW(kScriptingMethodRow, playerConnectionDisconnectedCallback, DOROD_CORE_MODULE, "DorodEngine.Networking.PlayerConnection", "PlayerConnection", "DisconnectedCallback") \
    ROW(kScriptingMethodRow, playerConnectionMessageCallbackInternal, DOROD_CORE_MODULE, "DorodEngine.Networking.PlayerConnection", "PlayerConnection", "MessageCallbackInternal") \
    ROW(kScriptingClassRow, playable, DOROD_CORE_MODULE, "DorodEngine.Playables", "Playable", nullptr)               \
    ROW(kScriptingClassRow, playableAsset, DOROD_CORE_MODULE, "DorodEngine.Playables", "PlayableAsset", nullptr)     \
    ROW(kScriptingMethodRow, playableAssetInternalCreatePlayable, DOROD_CORE_MODULE, "DorodEngine.Playables", "PlayableAsset", "Internal_CreatePlayable") \
    ROW(kScriptingMethodRow, playableAssetInternalGetPlayableAssetDuration, DOROD_CORE_MODULE, "DorodEngine.Playables", "PlayableAsset", "Internal_GetPlayableAssetDuration") \
    ROW(kScriptingClassRow, playableBehaviour, DOROD_CORE_MODULE, "DorodEngine.Playables", "PlayableBehaviour", nullptr) \
    ROW(kScriptingOptionalClassRow, playableGraph, DOROD_CORE_MODULE, "DorodEngine.Playables", "PlayableGraph", nullptr) \
    ROW(kScriptingOptionalClassRow, playableHandle, DOROD_CORE_MODULE, "DorodEngine.Playables", "PlayableHandle", nullptr) \
    ROW(kScriptingClassRow, playableOutput, DOROD_CORE_MODULE, "DorodEngine.Playables", "PlayableOutput", nullptr)   \
    ROW(kScriptingOptionalClassRow, playableOutputHandle, DOROD_CORE_MODULE, "DorodEngine.Playables", "PlayableOutputHandle", nullptr) \
    ROW(kScriptingClassRow, scriptPlayableOutput, DOROD_CORE_MODULE, "DorodEngine.Playables", "ScriptPlayableOutput", nullptr) \
    ROW(kScriptingOptionalClassRow, customSampler, DOROD_CORE_MODULE, "DorodEngine.Profiling", "CustomSampler", nullptr) \
    ROW(kScriptingOptionalClassRow, recorder, DOROD_CORE_MODULE, "DorodEngine.Profiling", "Recorder", nullptr)       \
    ROW(kScriptingOptionalClassRow, sampler, DOROD_CORE_MODULE, "DorodEngine.Profiling", "Sampler", nullptr)         \
    ROW(kScriptingOptionalClassRow, commandBuffer, DOROD_CORE_MODULE, "DorodEngine.Rendering", "CommandBuffer", nullptr) \
    ROW(kScriptingOptionalClassRow, graphicsDeviceType, DOROD_CORE_MODULE, "DorodEngine.Rendering", "GraphicsDeviceType", nullptr) \
    ROW(kScriptingOptionalClassRow, reflectionProbeBlendInfo, DOROD_CORE_MODULE, "DorodEngine.Rendering", "ReflectionProbeBlendInfo", nullptr) \
    ROW(kScriptingOptionalClassRow, sphericalHarmonicsL2, DOROD_CORE_MODULE, "DorodEngine.Rendering", "SphericalHarmonicsL2", nullptr) \
    ROW(kScriptingClassRow, sceneManager, DOROD_CORE_MODULE, "DorodEngine.SceneManagement", "SceneManager", nullptr) \
    ROW(kScriptingMethodRow, sceneManagerInternalActiveSceneChanged, DOROD_CORE_MODULE, "DorodEngine.SceneManagement", "SceneManager", "Internal_ActiveSceneChanged") \
    ROW(kScriptingMethodRow, sceneManagerInternalSceneLoaded, DOROD_CORE_MODULE, "DorodEngine.SceneManagement", "SceneManager", "Internal_SceneLoaded") \
    ROW(kScriptingMethodRow, sceneManagerInternalSceneUnloaded, DOROD_CORE_MODULE, "DorodEngine.SceneManagement", "SceneManager", "Internal_SceneUnloaded") \
    ROW(kScriptingClassRow, formerlySerializedAsAttribute, DOROD_CORE_MODULE, "DorodEngine.Serialization", "FormerlySerializedAsAttribute", nullptr) \
    ROW(kScriptingMethodRow, spriteAtlasManagerRequestAtlas, DOROD_CORE_MODULE, "DorodEngine.U2D", "SpriteAtlasManager", "RequestAtlas") \
    ROW(kScriptingClassRow, tile, "DorodEngine.TilemapModule.dll", "DorodEngine.Tilemaps", "Tile", nullptr)

#define DOROD_SCRIPTING_CLASS_ROW_MEMBER(kind, member, assembly, namespaze, className, methodName) \
    typename ScriptingClassTableRowType<kind>::Type member = nullptr;

struct CoreScriptingClasses
{
    DOROD_CORE_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_MEMBER)

    // Not a row: how native code below the bridge calls
    // Application.CallLowMemory (applicationCallLowMemoryMethod). The mono
    // manager installs it when it has opened the assemblies; null without
    // scripting. Rebuilding the rows leaves it as it is.
    ScriptingStaticMethodCall applicationCallLowMemory = nullptr;
};

// The core table (161 rows), built on the first ask once the lookups exist;
// the same record every time. Main thread.
CoreScriptingClasses& GetCoreScriptingClasses();
// The core table's rows, in table order.
const ScriptingClassTableRow* GetCoreScriptingClassRows(size_t* rowCount);

// The scripting manager of the game-manager table (entry 5), or null before
// the global game managers are loaded. Main thread.
MonoManager* GetMonoManagerPtr();
