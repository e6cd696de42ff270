/*
 * Fills the table of field renames with one call per former name, each giving a class name, the
 * name the field used to have and the name it has now. The function keeps no state of its own:
 * each pair goes straight to the registration functions of FieldRename.h. Pairs are tied to a
 * class name, so the same old field name can mean something else in another class. The calls are
 * grouped by area, and no call uses the result of another.
 */
#include "Runtime/Serialize/Renames.h"

#include "Runtime/Serialize/FieldRename.h"

void RegisterAllFieldRenames()
{
    // The old name is a key that has to match what older data holds, so its odd spelling and its
    // spaces belong to it and must not be tidied.
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");

    RegisterFieldRename("Light", "m_Color", "m_ColorFilter");
    RegisterFieldRename("Light", "m_IndirectIntensity", "m_BounceIntensity");

    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterFieldRename("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");

    RegisterFieldRename("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");

    RegisterFieldRename("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldRename("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterFieldRename("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterFieldRename("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    RegisterFieldRename("PlayerSettings", "preloadShaders", "keepLoadedShadersAlive");
    RegisterFieldRename("PlayerSettings", "singlePassStereoRendering", "m_StereoRenderingPath");
    RegisterFieldRename("PlayerSettings", "Override IPod Music", "muteOtherAudioSources");

    RegisterFieldRename("RectTransform", "m_Position", "m_AnchoredPosition");

    // Here the misspelt word is the old key and the corrected one is the current name; correcting
    // the first string would lose the match.
    RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterFieldRename("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    // Two former names lead to the same current field, so both entries are needed: data may hold
    // either one.
    RegisterFieldRename("PhysicsManager", "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    RegisterFieldRename("PhysicsManager", "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");

    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    RegisterFieldRename("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    RegisterFieldRename("ParticleSystem", "speed", "simulationSpeed");

    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
    RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterFieldRename("StateConstant", "m_ID", "m_PathID");
    RegisterFieldRename("CharacterInfo", "width", "advance");

    RegisterFieldRename("PolygonCollider2D", "m_Poly", "m_Points");
    // Registered through the base class for the classes derived from it, so the joint classes need
    // no line each.
    RegisterFieldRenameForDerivedClasses("Joint2D", "m_CollideConnected", "m_EnableCollision");
    RegisterFieldRename("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    RegisterFieldRename("Physics2DSettings", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");
    RegisterFieldRename("Physics2DSettings", "m_RaycastsStartInColliders", "m_QueriesStartInColliders");
    RegisterFieldRename("Physics2DSettings", "m_MinPenetrationForPenalty", "m_DefaultContactOffset");
}
