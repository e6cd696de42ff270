/*
 * Turns a label number into readable text by indexing a fixed table of string literals. The number
 * behind each table row is the label of the row's first entry, so label 9 is the fifth name of the
 * row marked 5, "NewDelete". A label inserted in the enumeration needs its name at the same
 * position here, or every later label is reported under a wrong name.
 */
#include "Runtime/Allocator/MemLabel.h"

namespace
{
// Indexed by label; only the out-of-memory report shows these.
const char* const kMemLabelNames[kMemLabelCount] = {
    "TempLabels", "TempAlloc", "TempJobAlloc", "TempOverflow", "TempBackgroundJobAlloc", // 0
    "RegularLabels", "Default", "Permanent", "Log", "NewDelete", // 5
    "MallocFree", "Thread", "PVS", "Manager", "DynamicGeometry", // 10
    "VertexData", "ImmediateGeometry", "Geometry", "BatchedGeometry", "Particles", // 15
    "Texture", "Shader", "Material", "TextureCache", "GfxDevice", // 20
    "GfxThread", "Animation", "Audio", "AudioData", "AudioProcessing", // 25
    "AudioTemp", "FMOD", "FMODStream", "FMODSample", "FMODExtraDSP", // 30
    "Font", "Physics", "Physics2D", "Serialization", "Input", // 35
    "IO", "IO2", "ThreadStack", "JobScheduler", "TextAsset", // 40
    "GarbageCollector", "GLib", "GLibImage", "Mono", "MonoCode", // 45
    "ScriptingNativeRuntime", "BaseObject", "Resource", "Renderer", "Transform", // 50
    "File", "Network", "WebCam", "Profiler", "MemoryProfiler", // 55
    "MemoryProfilerString", "Culling", "Skinning", "Terrain", "TerrainPhysics", // 60
    "Wind", "Shadow", "STL", "String", "StaticString", // 65
    "DynamicArray", "HashMap", "UTF16String", "Utility", "Curl", // 70
    "PoolAlloc", "AI", "TypeTree", "ScriptManager", "Substance", // 75
    "Sprites", "SpriteAtlas", "GI", "Unet", "ClusterRenderer", // 80
    "ClusterInput", "Director", "GPUMemory", "CloudService", "WebRequest", // 85
    "VR", "AR", "SceneManager", "Video", "LazyScriptCache", // 90
    "Tilemap", "Speech", "SceneLoad", "ManagedAttributeManager", "iOSReplayKit", // 95
    "NativeArray", "ScreenCapture", "Camera", "Test", "EditorGui", // 100
    "EditorUtility", "VersionControl", "UndoBuffer", "Undo", "AssetDatabase", // 105
    "AssetUsage", "StreamingManager", "PreviewImage", "AssetImporter", "RestService", // 110
    "FBXImporter", "EditorGi", "Yaml", "ScriptingBindings", "DorodConnect", // 115
    "WebViewCallback", "Collab", "Upm", "DrivenProperties", "HubClient", // 120
    "WebSocketClient", "Bootstrap", "PSP2GXMBuffers", "PSP2GXMVertexData", "PS4ShaderUcode", // 125
    "WinRTTLS", "XboxOneGpuOnionMemory", "XboxOneGpuGarlicMemory", "WiiUMP4", "CafeOSDynLoad", // 130
    "InvalidAlloc", "SketchUp", "SpatialMapping", "GestureRecognition", "HolographicPersistence", // 135
    "HolographicSharing", "HolographicAnchors", "AssetReference", // 140
};
}

// Answers for any number: negative labels and those from kMemLabelCount up all read "Custom",
// whether or not an allocator is registered for them. The text is a literal, so the caller may
// keep the pointer and must not free it.
const char* GetMemLabelName(MemLabel label)
{
    // Both bounds are tested because the label indexes the table directly below.
    if (label < 0 || label >= kMemLabelCount)
        return "Custom";
    return kMemLabelNames[label];
}
