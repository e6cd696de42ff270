// The module scripting-class tables: one record per engine module whose
// native code calls into its managed assembly, built and kept like the core
// table (Runtime/Mono/CoreScriptingClasses.h): on the first ask once the mono
// manager has opened the assemblies, rebuilt in place when it opens them
// again, a missing row null (and logged unless the row is optional).
//
// Beside the tables, the typed callers of the methods that modules call
// often: each builds one script method call on the static method, adds the
// arguments in order and invokes it. Each takes an optional exception
// out-parameter: when given, a managed exception is returned there and not
// logged; when not, it is logged (never fatal). A caller whose row is
// missing calls nothing and answers as if the method returned nothing.
//
// Main thread only.
#pragma once

#include "Runtime/Mono/CoreScriptingClasses.h"

#include <cstdint>

// 11 rows of "DorodEngine.PhysicsModule.dll".
#define DOROD_PHYSICS_SCRIPTING_CLASS_ROWS(ROW) \
    ROW(kScriptingClassRow, boxCollider, "DorodEngine.PhysicsModule.dll", "DorodEngine", "BoxCollider", nullptr) \
    ROW(kScriptingClassRow, capsuleCollider, "DorodEngine.PhysicsModule.dll", "DorodEngine", "CapsuleCollider", nullptr) \
    ROW(kScriptingClassRow, collider, "DorodEngine.PhysicsModule.dll", "DorodEngine", "Collider", nullptr) \
    ROW(kScriptingClassRow, collision, "DorodEngine.PhysicsModule.dll", "DorodEngine", "Collision", nullptr) \
    ROW(kScriptingOptionalClassRow, contactPoint, "DorodEngine.PhysicsModule.dll", "DorodEngine", "ContactPoint", nullptr) \
    ROW(kScriptingClassRow, controllerColliderHit, "DorodEngine.PhysicsModule.dll", "DorodEngine", "ControllerColliderHit", nullptr) \
    ROW(kScriptingClassRow, meshCollider, "DorodEngine.PhysicsModule.dll", "DorodEngine", "MeshCollider", nullptr) \
    ROW(kScriptingMethodRow, physicsRaycast, "DorodEngine.PhysicsModule.dll", "DorodEngine", "Physics", "Raycast") \
    ROW(kScriptingMethodRow, physicsRaycastAll, "DorodEngine.PhysicsModule.dll", "DorodEngine", "Physics", "RaycastAll") \
    ROW(kScriptingOptionalClassRow, raycastHit, "DorodEngine.PhysicsModule.dll", "DorodEngine", "RaycastHit", nullptr) \
    ROW(kScriptingClassRow, sphereCollider, "DorodEngine.PhysicsModule.dll", "DorodEngine", "SphereCollider", nullptr)

// 17 rows of "DorodEngine.AnimationModule.dll".
#define DOROD_ANIMATION_SCRIPTING_CLASS_ROWS(ROW) \
    ROW(kScriptingClassRow, animationEvent, "DorodEngine.AnimationModule.dll", "DorodEngine", "AnimationEvent", nullptr) \
    ROW(kScriptingOptionalClassRow, animationState, "DorodEngine.AnimationModule.dll", "DorodEngine", "AnimationState", nullptr) \
    ROW(kScriptingOptionalClassRow, animator, "DorodEngine.AnimationModule.dll", "DorodEngine", "Animator", nullptr) \
    ROW(kScriptingOptionalClassRow, animatorClipInfo, "DorodEngine.AnimationModule.dll", "DorodEngine", "AnimatorClipInfo", nullptr) \
    ROW(kScriptingOptionalClassRow, animatorControllerParameter, "DorodEngine.AnimationModule.dll", "DorodEngine", "AnimatorControllerParameter", nullptr) \
    ROW(kScriptingClassRow, animatorStateInfo, "DorodEngine.AnimationModule.dll", "DorodEngine", "AnimatorStateInfo", nullptr) \
    ROW(kScriptingClassRow, animatorTransitionInfo, "DorodEngine.AnimationModule.dll", "DorodEngine", "AnimatorTransitionInfo", nullptr) \
    ROW(kScriptingClassRow, humanBone, "DorodEngine.AnimationModule.dll", "DorodEngine", "HumanBone", nullptr) \
    ROW(kScriptingClassRow, sharedBetweenAnimatorsAttribute, "DorodEngine.AnimationModule.dll", "DorodEngine", "SharedBetweenAnimatorsAttribute", nullptr) \
    ROW(kScriptingClassRow, skeletonBone, "DorodEngine.AnimationModule.dll", "DorodEngine", "SkeletonBone", nullptr) \
    ROW(kScriptingClassRow, stateMachineBehaviour, "DorodEngine.AnimationModule.dll", "DorodEngine", "StateMachineBehaviour", nullptr) \
    ROW(kScriptingClassRow, animationClipPlayable, "DorodEngine.AnimationModule.dll", "DorodEngine.Animations", "AnimationClipPlayable", nullptr) \
    ROW(kScriptingClassRow, animationLayerMixerPlayable, "DorodEngine.AnimationModule.dll", "DorodEngine.Animations", "AnimationLayerMixerPlayable", nullptr) \
    ROW(kScriptingClassRow, animationMixerPlayable, "DorodEngine.AnimationModule.dll", "DorodEngine.Animations", "AnimationMixerPlayable", nullptr) \
    ROW(kScriptingClassRow, animationOffsetPlayable, "DorodEngine.AnimationModule.dll", "DorodEngine.Animations", "AnimationOffsetPlayable", nullptr) \
    ROW(kScriptingClassRow, animationPlayableOutput, "DorodEngine.AnimationModule.dll", "DorodEngine.Animations", "AnimationPlayableOutput", nullptr) \
    ROW(kScriptingClassRow, animatorControllerPlayable, "DorodEngine.AnimationModule.dll", "DorodEngine.Animations", "AnimatorControllerPlayable", nullptr)

// 6 rows of "DorodEngine.TextRenderingModule.dll".
#define DOROD_TEXT_RENDERING_SCRIPTING_CLASS_ROWS(ROW) \
    ROW(kScriptingOptionalClassRow, characterInfo, "DorodEngine.TextRenderingModule.dll", "DorodEngine", "CharacterInfo", nullptr) \
    ROW(kScriptingMethodRow, fontInvokeTextureRebuiltInternal, "DorodEngine.TextRenderingModule.dll", "DorodEngine", "Font", "InvokeTextureRebuilt_Internal") \
    ROW(kScriptingOptionalClassRow, textGenerator, "DorodEngine.TextRenderingModule.dll", "DorodEngine", "TextGenerator", nullptr) \
    ROW(kScriptingOptionalClassRow, uiCharInfo, "DorodEngine.TextRenderingModule.dll", "DorodEngine", "UICharInfo", nullptr) \
    ROW(kScriptingOptionalClassRow, uiLineInfo, "DorodEngine.TextRenderingModule.dll", "DorodEngine", "UILineInfo", nullptr) \
    ROW(kScriptingOptionalClassRow, uiVertex, "DorodEngine.TextRenderingModule.dll", "DorodEngine", "UIVertex", nullptr)

// 1 rows of "DorodEngine.UIModule.dll".
#define DOROD_UI_SCRIPTING_CLASS_ROWS(ROW) \
    ROW(kScriptingMethodRow, canvasSendWillRenderCanvases, "DorodEngine.UIModule.dll", "DorodEngine", "Canvas", "SendWillRenderCanvases")

// 13 rows of "DorodEngine.IMGUIModule.dll".
#define DOROD_IMGUI_SCRIPTING_CLASS_ROWS(ROW) \
    ROW(kScriptingMethodRow, eventInternalMakeMasterEventCurrent, "DorodEngine.IMGUIModule.dll", "DorodEngine", "Event", "Internal_MakeMasterEventCurrent") \
    ROW(kScriptingMethodRow, guiCallWindowDelegate, "DorodEngine.IMGUIModule.dll", "DorodEngine", "GUI", "CallWindowDelegate") \
    ROW(kScriptingClassRow, guiSkin, "DorodEngine.IMGUIModule.dll", "DorodEngine", "GUISkin", nullptr) \
    ROW(kScriptingClassRow, guiStyle, "DorodEngine.IMGUIModule.dll", "DorodEngine", "GUIStyle", nullptr) \
    ROW(kScriptingMethodRow, guiTargetAttributeGetGUITargetAttrValue, "DorodEngine.IMGUIModule.dll", "DorodEngine", "GUITargetAttribute", "GetGUITargetAttrValue") \
    ROW(kScriptingMethodRow, guiUtilityEndContainerGUIFromException, "DorodEngine.IMGUIModule.dll", "DorodEngine", "GUIUtility", "EndContainerGUIFromException") \
    ROW(kScriptingMethodRow, guiUtilityEndGUIFromException, "DorodEngine.IMGUIModule.dll", "DorodEngine", "GUIUtility", "EndGUIFromException") \
    ROW(kScriptingMethodRow, guiUtilityProcessEvent, "DorodEngine.IMGUIModule.dll", "DorodEngine", "GUIUtility", "ProcessEvent") \
    ROW(kScriptingMethodRow, guiUtilityBeginGUI, "DorodEngine.IMGUIModule.dll", "DorodEngine", "GUIUtility", "BeginGUI") \
    ROW(kScriptingMethodRow, guiUtilityEndGUI, "DorodEngine.IMGUIModule.dll", "DorodEngine", "GUIUtility", "EndGUI") \
    ROW(kScriptingMethodRow, guiUtilityRemoveCapture, "DorodEngine.IMGUIModule.dll", "DorodEngine", "GUIUtility", "RemoveCapture") \
    ROW(kScriptingMethodRow, guiUtilityTakeCapture, "DorodEngine.IMGUIModule.dll", "DorodEngine", "GUIUtility", "TakeCapture") \
    ROW(kScriptingOptionalClassRow, stylePainter, "DorodEngine.IMGUIModule.dll", "DorodEngine", "StylePainter", nullptr)

// 6 rows of "DorodEngine.DorodWebRequestModule.dll".
#define DOROD_WEB_REQUEST_SCRIPTING_CLASS_ROWS(ROW) \
    ROW(kScriptingOptionalMethodRow, downloadHandlerReceiveData, "DorodEngine.DorodWebRequestModule.dll", "DorodEngine.Networking", "DownloadHandler", "ReceiveData") \
    ROW(kScriptingOptionalMethodRow, downloadHandlerGetProgress, "DorodEngine.DorodWebRequestModule.dll", "DorodEngine.Networking", "DownloadHandler", "GetProgress") \
    ROW(kScriptingOptionalMethodRow, downloadHandlerCompleteContent, "DorodEngine.DorodWebRequestModule.dll", "DorodEngine.Networking", "DownloadHandler", "CompleteContent") \
    ROW(kScriptingOptionalMethodRow, downloadHandlerReceiveContentLength, "DorodEngine.DorodWebRequestModule.dll", "DorodEngine.Networking", "DownloadHandler", "ReceiveContentLength") \
    ROW(kScriptingOptionalClassRow, dorodWebRequestAsyncOperation, "DorodEngine.DorodWebRequestModule.dll", "DorodEngine.Networking", "DorodWebRequestAsyncOperation", nullptr) \
    ROW(kScriptingMethodRow, webRequestUtilsRedirectTo, "DorodEngine.DorodWebRequestModule.dll", "DorodEngineInternal", "WebRequestUtils", "RedirectTo")

// 4 rows of "DorodEngine.DorodConnectModule.dll".
#define DOROD_CONNECT_SCRIPTING_CLASS_ROWS(ROW) \
    ROW(kScriptingClassRow, analyticsSessionInfo, "DorodEngine.DorodConnectModule.dll", "DorodEngine.Analytics", "AnalyticsSessionInfo", nullptr) \
    ROW(kScriptingMethodRow, analyticsSessionInfoCallSessionStateChanged, "DorodEngine.DorodConnectModule.dll", "DorodEngine.Analytics", "AnalyticsSessionInfo", "CallSessionStateChanged") \
    ROW(kScriptingClassRow, analyticsSessionState, "DorodEngine.DorodConnectModule.dll", "DorodEngine.Analytics", "AnalyticsSessionState", nullptr) \
    ROW(kScriptingMethodRow, remoteSettingsCallOnUpdate, "DorodEngine.DorodConnectModule.dll", "DorodEngine", "RemoteSettings", "CallOnUpdate")

// 9 rows of "DorodEngine.AudioModule.dll".
#define DOROD_AUDIO_SCRIPTING_CLASS_ROWS(ROW) \
    ROW(kScriptingClassRow, audioClipPlayable, "DorodEngine.AudioModule.dll", "DorodEngine.Audio", "AudioClipPlayable", nullptr) \
    ROW(kScriptingClassRow, audioMixerPlayable, "DorodEngine.AudioModule.dll", "DorodEngine.Audio", "AudioMixerPlayable", nullptr) \
    ROW(kScriptingClassRow, audioPlayableOutput, "DorodEngine.AudioModule.dll", "DorodEngine.Audio", "AudioPlayableOutput", nullptr) \
    ROW(kScriptingMethodRow, audioClipInvokePCMReaderCallbackInternal, "DorodEngine.AudioModule.dll", "DorodEngine", "AudioClip", "InvokePCMReaderCallback_Internal") \
    ROW(kScriptingMethodRow, audioClipInvokePCMSetPositionCallbackInternal, "DorodEngine.AudioModule.dll", "DorodEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal") \
    ROW(kScriptingMethodRow, audioSettingsInvokeOnAudioConfigurationChanged, "DorodEngine.AudioModule.dll", "DorodEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged") \
    ROW(kScriptingMethodRow, audioSettingsInvokeOnAudioManagerUpdate, "DorodEngine.AudioModule.dll", "DorodEngine", "AudioSettings", "InvokeOnAudioManagerUpdate") \
    ROW(kScriptingMethodRow, audioSettingsInvokeOnAudioSourcePlay, "DorodEngine.AudioModule.dll", "DorodEngine", "AudioSettings", "InvokeOnAudioSourcePlay") \
    ROW(kScriptingOptionalClassRow, webCamDevice, "DorodEngine.AudioModule.dll", "DorodEngine", "WebCamDevice", nullptr)

// 26 rows of "DorodEngine.GameCenterModule.dll".
#define DOROD_GAME_CENTER_SCRIPTING_CLASS_ROWS(ROW) \
    ROW(kScriptingClassRow, gameCenterPlatform, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr) \
    ROW(kScriptingMethodRow, gameCenterPlatformAchievementCallbackWrapper, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AchievementCallbackWrapper") \
    ROW(kScriptingMethodRow, gameCenterPlatformAuthenticateCallbackWrapper, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AuthenticateCallbackWrapper") \
    ROW(kScriptingMethodRow, gameCenterPlatformClearAchievementDescriptions, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearAchievementDescriptions") \
    ROW(kScriptingMethodRow, gameCenterPlatformClearFriends, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearFriends") \
    ROW(kScriptingMethodRow, gameCenterPlatformClearUsers, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearUsers") \
    ROW(kScriptingMethodRow, gameCenterPlatformLeaderboardCallbackWrapper, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "LeaderboardCallbackWrapper") \
    ROW(kScriptingMethodRow, gameCenterPlatformPopulateLocalUser, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "PopulateLocalUser") \
    ROW(kScriptingMethodRow, gameCenterPlatformProgressCallbackWrapper, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ProgressCallbackWrapper") \
    ROW(kScriptingMethodRow, gameCenterPlatformSafeSetUserImage, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SafeSetUserImage") \
    ROW(kScriptingMethodRow, gameCenterPlatformScoreCallbackWrapper, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreCallbackWrapper") \
    ROW(kScriptingMethodRow, gameCenterPlatformScoreLoaderCallbackWrapper, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreLoaderCallbackWrapper") \
    ROW(kScriptingMethodRow, gameCenterPlatformSetAchievementDescription, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescription") \
    ROW(kScriptingMethodRow, gameCenterPlatformSetAchievementDescriptionImage, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescriptionImage") \
    ROW(kScriptingMethodRow, gameCenterPlatformSetFriendImage, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriendImage") \
    ROW(kScriptingMethodRow, gameCenterPlatformSetFriends, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriends") \
    ROW(kScriptingMethodRow, gameCenterPlatformSetUser, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUser") \
    ROW(kScriptingMethodRow, gameCenterPlatformSetUserImage, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUserImage") \
    ROW(kScriptingMethodRow, gameCenterPlatformTriggerAchievementDescriptionCallback, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerAchievementDescriptionCallback") \
    ROW(kScriptingMethodRow, gameCenterPlatformTriggerFriendsCallbackWrapper, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerFriendsCallbackWrapper") \
    ROW(kScriptingMethodRow, gameCenterPlatformTriggerResetAchievementCallback, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerResetAchievementCallback") \
    ROW(kScriptingMethodRow, gameCenterPlatformTriggerUsersCallbackWrapper, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerUsersCallbackWrapper") \
    ROW(kScriptingClassRow, gcAchievementData, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GcAchievementData", nullptr) \
    ROW(kScriptingClassRow, gcAchievementDescriptionData, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr) \
    ROW(kScriptingClassRow, gcScoreData, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GcScoreData", nullptr) \
    ROW(kScriptingClassRow, gcUserProfileData, "DorodEngine.GameCenterModule.dll", "DorodEngine.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr)

// 5 rows of "DorodEngine.Physics2DModule.dll".
#define DOROD_PHYSICS2D_SCRIPTING_CLASS_ROWS(ROW) \
    ROW(kScriptingClassRow, collision2D, "DorodEngine.Physics2DModule.dll", "DorodEngine", "Collision2D", nullptr) \
    ROW(kScriptingOptionalClassRow, contactPoint2D, "DorodEngine.Physics2DModule.dll", "DorodEngine", "ContactPoint2D", nullptr) \
    ROW(kScriptingMethodRow, physics2DRaycast, "DorodEngine.Physics2DModule.dll", "DorodEngine", "Physics2D", "Raycast") \
    ROW(kScriptingMethodRow, physics2DGetRayIntersectionAll, "DorodEngine.Physics2DModule.dll", "DorodEngine", "Physics2D", "GetRayIntersectionAll") \
    ROW(kScriptingOptionalClassRow, raycastHit2D, "DorodEngine.Physics2DModule.dll", "DorodEngine", "RaycastHit2D", nullptr)

// Used by 3D physics: collision objects and raycast results.
struct PhysicsScriptingClasses
{
    // Each row of the list becomes a member named by the row's second argument, and the same list
    // produces the table's rows, so the two can't drift apart. A member written by hand beside the
    // macro would have no row, and the table would not fill it. Keep the struct free of virtual
    // functions and of bases with data: the rows reach members through offsetof, which C++
    // guarantees only for standard-layout types.
    DOROD_PHYSICS_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_MEMBER)
};
// Returns the same static object on each call, after giving the table the chance to build. A
// rebuild writes into that object, so the reference stays good when the assemblies are opened
// again. A class or method pointer copied out of it does not follow the rebuild; read the member
// anew at each use.
PhysicsScriptingClasses& GetPhysicsScriptingClasses();
// Describes the rows without resolving them: unlike the getter above, it doesn't ask the table to
// build. The array is constant and lives as long as the program, so the caller frees nothing.
// rowCount may be null when the count isn't wanted; otherwise it receives 11.
const ScriptingClassTableRow* GetPhysicsScriptingClassRows(size_t* rowCount);

// Used by animation events, the animator, state-machine behaviours, animation playables.
struct AnimationScriptingClasses
{
    // animationState, animator, animatorClipInfo and animatorControllerParameter are optional: if
    // one isn't found, its null member is the only sign. The other 13 are logged when absent but
    // end up null just the same, so code that uses them has to test them too. The last six rows
    // come from DorodEngine.Animations, not DorodEngine, and the namespace is part of what a row
    // is looked up by.
    DOROD_ANIMATION_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_MEMBER)
};
// All 17 members come from class rows, so nothing in this record can be handed to a
// ScriptingMethodCall as its method.
AnimationScriptingClasses& GetAnimationScriptingClasses();
// Rows stand in list order: row 0 is animationEvent and row 16 is animatorControllerPlayable. To
// get from a row to its resolved value, add the row's offset to the address of the record from the
// getter above.
const ScriptingClassTableRow* GetAnimationScriptingClassRows(size_t* rowCount);

// Used by fonts and the text generator.
struct TextRenderingScriptingClasses
{
    // fontInvokeTextureRebuiltInternal is the one required row; the five classes are optional.
    // Member names are free to differ from managed names, as here, where the member stands for
    // Font.InvokeTextureRebuilt_Internal. Renaming a member therefore affects only the native code
    // that reads it, while a changed string changes what is looked up.
    DOROD_TEXT_RENDERING_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_MEMBER)
};
// The font method has no typed caller below. Code that calls it has to build its own
// ScriptingMethodCall, test the member for null and decide whether an exception is logged or
// returned.
TextRenderingScriptingClasses& GetTextRenderingScriptingClasses();
// Gives 6 in rowCount. As nothing is resolved, the list can be read before the assemblies are
// open, for example to see which names the module expects.
const ScriptingClassTableRow* GetTextRenderingScriptingClassRows(size_t* rowCount);

// Used by canvases.
struct UIScriptingClasses
{
    // A list of one row works like the longer ones: the comma that the row entry leaves behind is
    // legal at the end of an array initialiser. An empty list would not work, since standard C++
    // has no arrays of length zero.
    DOROD_UI_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_MEMBER)
};
// canvasSendWillRenderCanvases is a required row, so a failed lookup is logged when the table is
// built. The getter returns the record all the same and reports no error, which leaves the null
// test to its caller.
UIScriptingClasses& GetUIScriptingClasses();
// Gives 1 in rowCount; the result still points to an array, so the same loop over rows serves this
// module and the larger ones.
const ScriptingClassTableRow* GetUIScriptingClassRows(size_t* rowCount);

// Used by the immediate-mode GUI.
struct IMGUIScriptingClasses
{
    // Ten rows are methods and three are classes, of which only stylePainter is optional. Seven of
    // the methods have typed callers at the end of this header;
    // guiTargetAttributeGetGUITargetAttrValue, guiUtilityEndContainerGUIFromException and
    // guiUtilityProcessEvent have none. A row holds a method name but no parameter list, so a
    // changed managed signature isn't noticed here and has to be carried into the typed caller by
    // hand.
    DOROD_IMGUI_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_MEMBER)
};
// Each IMGUI caller asks for this record on each call, and BeginGUI and EndGUI ask twice when
// their direct route declines. The path through a table that is already built should therefore
// stay cheap.
IMGUIScriptingClasses& GetIMGUIScriptingClasses();
// Don't rely on fixed row numbers. guiUtilityBeginGUI is at index 8 now, but a row inserted above
// it moves it to 9; the names or the offset identify a row reliably.
const ScriptingClassTableRow* GetIMGUIScriptingClassRows(size_t* rowCount);

// Used by web requests.
struct DorodWebRequestScriptingClasses
{
    // The four DownloadHandler methods and the DorodWebRequestAsyncOperation class are optional,
    // so an assembly without them leaves five null members and no log entry.
    // webRequestUtilsRedirectTo is the only required row, and the only one from
    // DorodEngineInternal; the others are in DorodEngine.Networking.
    DOROD_WEB_REQUEST_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_MEMBER)
};
// Test each DownloadHandler method on its own before using it. Each has a separate row, so finding
// ReceiveData says nothing about GetProgress or CompleteContent.
DorodWebRequestScriptingClasses& GetDorodWebRequestScriptingClasses();
// The kind stored in each row tells a reader of the array whether an absence is expected:
// kScriptingOptionalMethodRow for the DownloadHandler methods, against kScriptingMethodRow for
// RedirectTo.
const ScriptingClassTableRow* GetDorodWebRequestScriptingClassRows(size_t* rowCount);

// Used by analytics state changes and remote settings.
struct DorodConnectScriptingClasses
{
    // AnalyticsSessionInfo appears in two rows, once as a class with a null method name and once
    // with CallSessionStateChanged. The method row repeats the full class name, so it doesn't rely
    // on the class row or on its place in the list. remoteSettingsCallOnUpdate is in DorodEngine,
    // while the other three are in DorodEngine.Analytics.
    DOROD_CONNECT_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_MEMBER)
};
// ScriptingInvokeAnalyticsSessionStateChanged takes its method from this record. The remote
// settings method has no typed caller, so its users read the member and make the call themselves.
DorodConnectScriptingClasses& GetDorodConnectScriptingClasses();
// Two of the four rows are class rows and have a null methodName. Code that prints or compares the
// names has to test for that first.
const ScriptingClassTableRow* GetDorodConnectScriptingClassRows(size_t* rowCount);

// Used by audio.
struct AudioScriptingClasses
{
    // The three playable classes are in DorodEngine.Audio and the other six rows in DorodEngine.
    // Two of the five methods have typed callers below, the audio manager update and the audio
    // source play; the two PCM callbacks and the configuration change have none. webCamDevice is
    // the only optional row, and it belongs to this table because its row names the audio module's
    // assembly.
    DOROD_AUDIO_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_MEMBER)
};
// The main-thread rule needs care here, because the record also holds the PCM callback methods.
// Code on another thread must not ask for the record even just to read one member, since the ask
// itself may build the table.
AudioScriptingClasses& GetAudioScriptingClasses();
// The pointer stays valid across a rebuild, as the rows are constants; only the record's members
// change.
const ScriptingClassTableRow* GetAudioScriptingClassRows(size_t* rowCount);

// Used by the game-centre platform.
struct GameCenterScriptingClasses
{
    // No row here is optional, so whatever isn't found is logged when the table is built. All 21
    // methods belong to GameCenterPlatform, and the remaining five rows are classes: the platform
    // itself and four Gc data types. The class name is kept as a prefix of each method member
    // because the struct is flat, and short names such as SetUser or ClearUsers would lose their
    // context.
    DOROD_GAME_CENTER_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_MEMBER)
};
// The 26 lookups wait for the first ask, so a program that never touches this module doesn't pay
// for them at startup. The first caller bears the cost of the whole table.
GameCenterScriptingClasses& GetGameCenterScriptingClasses();
// Gives 26 in rowCount. A row's offset has meaning only within GameCenterScriptingClasses; applied
// to another module's record it would point at an unrelated member or past the end.
const ScriptingClassTableRow* GetGameCenterScriptingClassRows(size_t* rowCount);

// Used by 2D physics.
struct Physics2DScriptingClasses
{
    // Separate from the 3D record, with its own assembly and table, so either can be built without
    // the other. Both lists have a method called Raycast, but the class name in the row tells them
    // apart: Physics2D here, Physics there. contactPoint2D and raycastHit2D are optional, like
    // their 3D counterparts.
    DOROD_PHYSICS2D_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_MEMBER)
};
// The two method members, physics2DRaycast and physics2DGetRayIntersectionAll, have no typed
// callers below. Their users must expect null from a failed lookup and arrange the exception
// handling for themselves.
Physics2DScriptingClasses& GetPhysics2DScriptingClasses();
// To add a row, extend the list macro only: the member, the table row and the count given here all
// follow from it. The count in the comment above the list is the one thing to update by hand.
const ScriptingClassTableRow* GetPhysics2DScriptingClassRows(size_t* rowCount);

// Typed callers.
// IMGUI: Event.Internal_MakeMasterEventCurrent (displayIndex).
void ScriptingInvokeEventMakeMasterEventCurrent(int32_t displayIndex, ScriptingExceptionPtr* exception = nullptr);
// IMGUI: GUI.CallWindowDelegate; the method's result.
ScriptingObjectPtr ScriptingInvokeGUICallWindowDelegate(ScriptingObjectPtr function, int32_t id, int32_t instanceID,
                                                        ScriptingObjectPtr skin, int32_t forceRect, float width,
                                                        float height, ScriptingObjectPtr style,
                                                        ScriptingExceptionPtr* exception = nullptr);
// IMGUI: GUIUtility.EndGUIFromException; true when the method returned true
// and raised nothing.
bool ScriptingInvokeGUIUtilityEndGUIFromException(ScriptingObjectPtr thrown, ScriptingExceptionPtr* exception = nullptr);
// IMGUI: GUIUtility.BeginGUI, EndGUI, RemoveCapture, TakeCapture.
void ScriptingInvokeGUIUtilityBeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout,
                                       ScriptingExceptionPtr* exception = nullptr);
// The null default is given in these declarations only, as C++ doesn't let the definition repeat
// it. Like BeginGUI, this takes a direct route when the method's signature allows; both routes
// report exceptions alike, so the caller needn't know which one ran.
void ScriptingInvokeGUIUtilityEndGUI(int32_t layoutType, ScriptingExceptionPtr* exception = nullptr);
// With no result to look at, a call that succeeded and a call not made for want of a method look
// the same: the cell is null after both. Code that must know the difference has to test
// guiUtilityRemoveCapture in the IMGUI record.
void ScriptingInvokeGUIUtilityRemoveCapture(ScriptingExceptionPtr* exception = nullptr);
// One cell can serve several of these calls, but it has to be read between them. Each call clears
// it on entry, so an exception from RemoveCapture is lost if TakeCapture gets the same cell before
// anyone has looked.
void ScriptingInvokeGUIUtilityTakeCapture(ScriptingExceptionPtr* exception = nullptr);
// DorodConnect: AnalyticsSessionInfo.CallSessionStateChanged.
void ScriptingInvokeAnalyticsSessionStateChanged(int32_t sessionState, int64_t sessionId, int64_t sessionElapsedTime,
                                                 bool sessionChanged, ScriptingExceptionPtr* exception = nullptr);
// Audio: AudioSettings.InvokeOnAudioManagerUpdate and InvokeOnAudioSourcePlay.
void ScriptingInvokeOnAudioManagerUpdate(ScriptingExceptionPtr* exception = nullptr);
// A managed exception doesn't interrupt the native code after this call, with or without a cell. A
// caller that wants to stop because a handler threw has to pass a cell and test it for null.
void ScriptingInvokeOnAudioSourcePlay(ScriptingObjectPtr source, ScriptingExceptionPtr* exception = nullptr);
