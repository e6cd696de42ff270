/*
 * Implements the settings object that the player keeps among its game managers: defaults, stored
 * layout, repair of loaded values and class registration. The constructor runs Reset for the
 * defaults, and Transfer then walks the fields in one fixed order for reading, writing and layout
 * alike. CheckConsistency brings a few loaded values back into range, and AwakeAfterLoad passes
 * the stack trace modes on, one per log type. Other code reaches the object through the manager
 * table, while the colour services ask for the active colour space through a callback that is
 * installed at class initialization and removed at cleanup.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferFunctions/TransferGUIDAndHash128.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <type_traits>

DOROD_IMPLEMENT_OBJECT(PlayerSettings)

namespace
{
// Key under which the field renames are registered; it has to equal the name given in
// RegisterClass_PlayerSettings, or the renames would belong to another class name.
const char kClassName[] = "PlayerSettings";

// Callback for the colour services. They may ask while no settings object is in the manager table,
// in which case the answer is kUninitializedColorSpace and not a guess at gamma or linear.
int QueryActiveColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetActiveColorSpace() : kUninitializedColorSpace;
}

// The most any present-immediate threshold may be.
const uint32_t kMaximumPresentImmediateThreshold = 100;
} // namespace

// Puts the settings of the three headset groups back to their defaults. The depth formats do not
// share one default: hololens starts at 1, the other two at 0.
void VRSettings::Reset()
{
    cardboard.depthFormat = 0;
    cardboard.enableTransitionView = 0;
    daydream.depthFormat = 0;
    daydream.useSustainedPerformanceMode = 0;
    daydream.enableVideoLayer = 0;
    daydream.useProtectedVideoMemory = 0;
    hololens.depthFormat = 1;
}

// The initializer list hands the memory label to the strings and arrays and sets the few plain
// fields that need a value here. Most other fields get their first value from the Reset call in
// the body.
PlayerSettings::PlayerSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , productGUID()
    , cloudProjectId(label)
    , cloudEnabled(0)
    , projectName(label)
    , organizationId(label)
    , companyName(label)
    , productName(label)
    , m_StackTraceTypes(label)
    , macAppStoreCategory(label)
    , bundleVersion(label)
    , preloadedAssets(label)
    , m_ColorGamuts(label)
{
    // The logo array sits inside a nested struct that the initializer list does not pass the label
    // to, so a labelled array is assigned here. It comes before Reset because Reset also resets
    // the splash screen settings.
    m_SplashScreenSettings.m_SplashScreenLogos = dynamic_array<SplashScreenLogo>(label);
    Reset();
}

// Brings the list to one entry per log type, with kStackTraceLogScriptOnly as the fill value.
// Reset uses it for a new object; CheckConsistency and AwakeAfterLoad use it when stored data
// brought a list of another length.
void PlayerSettings::ResizeStackTraceTypes()
{
    m_StackTraceTypes.resize_initialized(kStackTraceLogTypeCount, kStackTraceLogScriptOnly);
}

// Restores defaults in place and may run again on an object already in use. The product GUID, the
// company, product and project names, the organization ID and the cloud project ID are not touched
// here, so they keep their values. A new field needs a line here, or it stays unset after
// construction.
void PlayerSettings::Reset()
{
    Super::Reset();
    AndroidProfiler = 0;
    AndroidFilterTouchesWhenObscured = 0;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = 0;
    accelerometerFrequency = 60;
    defaultCursor = PPtr<Texture2D>();
    cursorHotspot = Vector2f(0.0f, 0.0f);
    m_HolographicTrackingLossScreen = PPtr<Texture2D>();
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    m_StereoRenderingPath = 0;
    m_ActiveColorSpace = kGammaColorSpace;
    m_MTRendering = 1;
    mobileMTRenderingBaked = 0;
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    tizenShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = 1;
    allowedAutorotateToPortrait = 1;
    allowedAutorotateToPortraitUpsideDown = 1;
    allowedAutorotateToLandscapeRight = 1;
    allowedAutorotateToLandscapeLeft = 1;
    useOSAutorotation = 1;
    use32BitDisplayBuffer = 1;
    disableDepthAndStencilBuffers = 0;
    androidBlitType = 0;
    defaultIsFullScreen = 1;
    defaultIsNativeResolution = 1;
    macRetinaSupport = 1;
    runInBackground = 0;
    captureSingleScreen = 0;
    muteOtherAudioSources = 0;
    prepareIOSForRecording = 0;
    forceIOSSpeakersWhenRecording = 0;
    deferSystemGesturesMode = 0;
    hideHomeButton = 0;
    submitAnalytics = 1;
    usePlayerLog = 1;
    bakeCollisionMeshes = 0;
    forceSingleInstance = 0;
    resizableWindow = 0;
    useMacAppStoreValidation = 0;
    macAppStoreCategory = "public.app-category.games";
    gpuSkinning = 0;
    graphicsJobs = 0;
    xboxPIXTextureCapture = 0;
    xboxEnableAvatar = 0;
    xboxEnableKinect = 0;
    xboxEnableKinectAutoTracking = 0;
    xboxEnableFitness = 0;
    visibleInBackground = 1;
    allowFullscreenSwitch = 1;
    graphicsJobMode = 0;
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = 0;
    xboxEnableGuest = 0;
    xboxEnablePIXSampling = 0;
    metalFramebufferOnly = 0;
    n3dsDisableStereoscopicView = 0;
    n3dsEnableSharedListOpt = 1;
    n3dsEnableVSync = 0;
    ignoreAlphaClear = 0;
    xboxOneResolution = 0;
    xboxOneSResolution = 0;
    xboxOneXResolution = 3;
    xboxOneMonoLoggingLevel = 0;
    xboxOneLoggingLevel = 1;
    xboxOneDisableEsram = 0;
    xboxOnePresentImmediateThreshold = 0;
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = 1;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = 0;
    wiiUSupportsClassicController = 0;
    wiiUSupportsBalanceBoard = 0;
    wiiUSupportsMotionPlus = 0;
    wiiUSupportsProController = 0;
    wiiUAllowScreenCapture = 1;
    wiiUControllerCount = 0;
    // Iterates by reference, so the flags themselves are set and each aspect ratio starts out
    // supported.
    for (bool& flag : m_SupportedAspectRatios.flags)
        flag = 1;
    bundleVersion = "1.0";
    metroInputSource = 0;
    m_HolographicPauseOnTrackingLoss = 1;
    xboxOneDisableKinectGpuReservation = 0;
    xboxOneEnable7thCore = 0;
    vrSettings.Reset();
    protectGraphicsMemory = 0;
    useHDRDisplay = 0;
    targetPixelDensity = 0;
    resolutionScalingMode = 0;
    androidSupportedAspectRatio = 1;
    androidMaxAspectRatio = 2.1f;
    cloudEnabled = 0;
    enableNativePlatformBackendsForNewInputSystem = 0;
    disableOldInputManagerSupport = 0;

    m_SplashScreenSettings.Reset();
    // Must follow construction of the array but needs no clearing first, since the helper works on
    // the length.
    ResizeStackTraceTypes();
    preloadedAssets.clear_dealloc();
    // Emptied before the push so that the list ends with exactly one entry, 0, however often Reset
    // runs. Without the clear, a second Reset would leave two.
    m_ColorGamuts.clear_dealloc();
    m_ColorGamuts.push_back(0);
}

// One body serves each transfer kind, so reading, writing and layout cannot drift apart. The order
// of the calls and the align flags are the stored format: a streamed reader takes bytes in
// sequence, and a field added, moved or realigned here shifts everything behind it. The strings
// are the stored names and need not equal the member names.
template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kClassVersion);

    transfer.Transfer(productGUID, "productGUID");
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    // The align flag closes a run of small fields by padding to the next 4-byte boundary, so the
    // wider field that follows starts aligned. It belongs on the last field of a run; moving it to
    // an earlier one changes the offsets.
    transfer.Transfer(AndroidFilterTouchesWhenObscured, "AndroidFilterTouchesWhenObscured", kAlignBytesFlag);
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(useOnDemandResources, "useOnDemandResources", kAlignBytesFlag);
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency", kAlignBytesFlag);
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.Transfer(defaultCursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot", kTransformQuaternionOrVectorMask);
    // Called directly and not as a named field, so the splash screen fields lie at the same level
    // as the ones around them. vrSettings further down goes through a named transfer and forms a
    // nested entry instead.
    m_SplashScreenSettings.Transfer(transfer);
    transfer.Transfer(m_HolographicTrackingLossScreen, "m_HolographicTrackingLossScreen");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_StereoRenderingPath, "m_StereoRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    // The byte after m_MTRendering is the baked multithreading flag: the
    // readers take it, the writer and the layout leave it to the padding.
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
    {
        // Two one-byte flags and then Align: from an aligned start they use bytes 0 and 1, and
        // bytes 2 and 3 are skipped. The explicit Align replaces the flag that the layout branch
        // puts on m_MTRendering, which would have skipped the baked byte.
        transfer.Transfer(m_MTRendering, "m_MTRendering");
        transfer.Transfer(mobileMTRenderingBaked, "mobileMTRenderingBaked");
        transfer.Align();
    }
    else if constexpr (std::is_same_v<TransferFunction, SafeBinaryReader>)
    {
        // Unlike the two streamed branches, this one asks for both names without an Align call.
        transfer.Transfer(m_MTRendering, "m_MTRendering");
        transfer.Transfer(mobileMTRenderingBaked, "mobileMTRenderingBaked");
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWriter>)
    {
        // A build that bakes the flag stores it in that byte.
        transfer.Transfer(m_MTRendering, "m_MTRendering");
        // A local copy is written, so saving leaves the member unchanged. The byte is 1 only when
        // both values are set; with the flag baked but m_WriteBakedMTRendering off it is 0, the
        // same as plain padding.
        uint8_t baked = m_WriteBakedMTRendering && mobileMTRenderingBaked ? 1 : 0;
        transfer.Transfer(baked, "mobileMTRenderingBaked");
        transfer.Align();
    }
    else
        transfer.Transfer(m_MTRendering, "m_MTRendering", kAlignBytesFlag);
    // The length comes from the data and may differ from the number of log types; CheckConsistency
    // and AwakeAfterLoad correct it afterwards.
    transfer.Transfer(m_StackTraceTypes, "m_StackTraceTypes", kAlignBytesFlag);
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(tizenShowActivityIndicatorOnLoading, "tizenShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Transfer(androidBlitType, "androidBlitType", kAlignBytesFlag);
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(macRetinaSupport, "macRetinaSupport");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(muteOtherAudioSources, "muteOtherAudioSources");
    // This name and the next contain spaces because that is how the fields are stored. Changing
    // them to match the members would stop a lookup by name from finding existing data.
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(forceIOSSpeakersWhenRecording, "Force IOS Speakers When Recording", kAlignBytesFlag);
    transfer.Transfer(deferSystemGesturesMode, "deferSystemGesturesMode");
    transfer.Transfer(hideHomeButton, "hideHomeButton");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(useMacAppStoreValidation, "useMacAppStoreValidation", kAlignBytesFlag);
    transfer.Transfer(macAppStoreCategory, "macAppStoreCategory");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(graphicsJobs, "graphicsJobs");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Transfer(allowFullscreenSwitch, "allowFullscreenSwitch", kAlignBytesFlag);
    transfer.Transfer(graphicsJobMode, "graphicsJobMode");
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    // Mode 0 is no longer offered: it becomes 1 in memory under every kind
    // (the writer has already written the 0).
    if (macFullscreenMode == 0)
        macFullscreenMode = 1;
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11FullscreenMode, "d3d11FullscreenMode", kAlignBytesFlag);
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation", kAlignBytesFlag);
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest", kAlignBytesFlag);
    transfer.Transfer(xboxEnablePIXSampling, "xboxEnablePIXSampling", kAlignBytesFlag);
    transfer.Transfer(metalFramebufferOnly, "metalFramebufferOnly");
    transfer.Transfer(n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView");
    transfer.Transfer(n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt");
    transfer.Transfer(n3dsEnableVSync, "n3dsEnableVSync");
    transfer.Transfer(ignoreAlphaClear, "ignoreAlphaClear", kAlignBytesFlag);
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Transfer(xboxOneSResolution, "xboxOneSResolution");
    transfer.Transfer(xboxOneXResolution, "xboxOneXResolution");
    transfer.Transfer(xboxOneMonoLoggingLevel, "xboxOneMonoLoggingLevel");
    transfer.Transfer(xboxOneLoggingLevel, "xboxOneLoggingLevel");
    transfer.Transfer(xboxOneDisableEsram, "xboxOneDisableEsram", kAlignBytesFlag);
    // Taken as stored, even above the allowed maximum; the limit is applied later in
    // CheckConsistency.
    transfer.Transfer(xboxOnePresentImmediateThreshold, "xboxOnePresentImmediateThreshold");
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(psp2AcquireBGM, "psp2AcquireBGM", kAlignBytesFlag);
    transfer.Transfer(wiiUTVResolution, "wiiUTVResolution");
    transfer.Transfer(wiiUGamePadMSAA, "wiiUGamePadMSAA");
    transfer.Transfer(wiiUSupportsNunchuk, "wiiUSupportsNunchuk");
    transfer.Transfer(wiiUSupportsClassicController, "wiiUSupportsClassicController");
    transfer.Transfer(wiiUSupportsBalanceBoard, "wiiUSupportsBalanceBoard");
    transfer.Transfer(wiiUSupportsMotionPlus, "wiiUSupportsMotionPlus");
    transfer.Transfer(wiiUSupportsProController, "wiiUSupportsProController");
    transfer.Transfer(wiiUAllowScreenCapture, "wiiUAllowScreenCapture", kAlignBytesFlag);
    transfer.Transfer(wiiUControllerCount, "wiiUControllerCount");
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(bundleVersion, "bundleVersion");
    transfer.Transfer(preloadedAssets, "preloadedAssets", kAlignBytesFlag);
    transfer.Transfer(metroInputSource, "metroInputSource");
    transfer.Transfer(m_HolographicPauseOnTrackingLoss, "m_HolographicPauseOnTrackingLoss");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Transfer(xboxOneEnable7thCore, "xboxOneEnable7thCore", kAlignBytesFlag);
    // The struct is transferred as one nested entry, and the padding comes after the whole of it.
    transfer.Transfer(vrSettings, "vrSettings", kAlignBytesFlag);
    transfer.Transfer(protectGraphicsMemory, "protectGraphicsMemory", kAlignBytesFlag);
    transfer.Transfer(useHDRDisplay, "useHDRDisplay", kAlignBytesFlag);
    transfer.Transfer(m_ColorGamuts, "m_ColorGamuts", kAlignBytesFlag);
    transfer.Transfer(targetPixelDensity, "targetPixelDensity");
    transfer.Transfer(resolutionScalingMode, "resolutionScalingMode");
    transfer.Transfer(androidSupportedAspectRatio, "androidSupportedAspectRatio");
    transfer.Transfer(androidMaxAspectRatio, "androidMaxAspectRatio", kAlignBytesFlag);
    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Transfer(projectName, "projectName");
    transfer.Transfer(organizationId, "organizationId");
    transfer.Transfer(cloudEnabled, "cloudEnabled");
    transfer.Transfer(enableNativePlatformBackendsForNewInputSystem, "enableNativePlatformBackendsForNewInputSystem");
    transfer.Transfer(disableOldInputManagerSupport, "disableOldInputManagerSupport");
}
// Transfer is a template whose body is visible only in this source file, so the instantiations
// that other code links against have to be produced here, after the definition.
DOROD_IMPLEMENT_SERIALIZE(PlayerSettings)

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored value outside the range moves to the nearer end: anything below gamma becomes
    // gamma, anything above linear becomes linear. Code that reads the field after this sees only
    // values within that range.
    if (m_ActiveColorSpace < kGammaColorSpace)
        m_ActiveColorSpace = kGammaColorSpace;
    else if (m_ActiveColorSpace > kLinearColorSpace)
        m_ActiveColorSpace = kLinearColorSpace;
    // AwakeAfterLoad indexes the list by log type, so its length must equal the number of types
    // before that runs.
    if (m_StackTraceTypes.size() != kStackTraceLogTypeCount)
        ResizeStackTraceTypes();
    // Only the upper bound is enforced: 0 and 100 stay as they are, 250 becomes 100.
    if (xboxOnePresentImmediateThreshold > kMaximumPresentImmediateThreshold)
        xboxOnePresentImmediateThreshold = kMaximumPresentImmediateThreshold;
}

// Makes the loaded stack trace modes take effect. Loading alone only fills the array; the modes
// apply once this has passed them on, and a later change to the array is not passed on until this
// runs again.
void PlayerSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Repeats the length check from CheckConsistency so that the loop below does not depend on
    // that call having come first. With a shorter list it would read past the end.
    if (m_StackTraceTypes.size() != kStackTraceLogTypeCount)
        ResizeStackTraceTypes();
    // The index is the log type and the entry its mode: for a list of 0, 1, 2, 2, 1, 0, log type 4
    // gets mode 1.
    for (int32_t logType = 0; logType < kStackTraceLogTypeCount; ++logType)
        SetStackTraceLogType(logType, m_StackTraceTypes[logType]);
}

// Maps an orientation from 0 to 3 to its autorotate flag. Any other number logs an error and
// counts as not allowed. That includes 4, the value Reset gives defaultScreenOrientation, so that
// field cannot be passed here without checking it first.
bool PlayerSettings::GetAutoRotationAllowed(int32_t orientation) const
{
    switch (orientation)
    {
    case 0: return allowedAutorotateToPortrait != 0;
    case 1: return allowedAutorotateToPortraitUpsideDown != 0;
    case 2: return allowedAutorotateToLandscapeRight != 0;
    case 3: return allowedAutorotateToLandscapeLeft != 0;
    default:
        LogString("orientation out of range", __FILE__, __LINE__, kLogModeError);
        return false;
    }
}

// The cast is unchecked and relies on the kPlayerSettingsManager slot holding a PlayerSettings.
// The result can be null, so callers that may run before the managers exist have to test it, as
// QueryActiveColorSpace does.
PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetGameManager(kPlayerSettingsManager));
}

// For callers that know the settings object exists: the pointer is dereferenced without a test, so
// calling this while the slot is empty is undefined behaviour.
PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsPtr();
}

// Runs as the class's initialize hook. Each rename pairs an earlier stored name with the current
// one, so data saved under the earlier name still finds its field: a value stored as
// "iPhoneBundleVersion" arrives in bundleVersion. The earlier names must stay exactly as they were
// written, spaces included.
void PlayerSettings::InitializeClass()
{
    RegisterFieldRename(kClassName, "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldRename(kClassName, "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterFieldRename(kClassName, "iPhoneBundleVersion", "bundleVersion");
    RegisterFieldRename(kClassName, "enableHWStatistics", "submitAnalytics");
    RegisterFieldRename(kClassName, "preloadShaders", "keepLoadedShadersAlive");
    RegisterFieldRename(kClassName, "Override IPod Music", "muteOtherAudioSources");
    RegisterFieldRename(kClassName, "singlePassStereoRendering", "m_StereoRenderingPath");
    // The colour services sit below the object model and cannot reach the
    // manager table themselves.
    SetActiveColorSpaceQuery(&QueryActiveColorSpace);
}

// Has no work to do, but registration takes its address, so the definition has to exist.
void PlayerSettings::PostInitializeClass()
{
}

// Counterpart of InitializeClass: withdraws the callback so that the colour services no longer
// call into this class once it has been cleaned up.
void PlayerSettings::CleanupClass()
{
    SetActiveColorSpaceQuery(nullptr);
}

// Describes the class to the engine's type registry. The three hooks are filled in before
// RegisterEngineClass receives the description; without the initialize hook neither the field
// renames nor the colour space callback would be installed.
void RegisterClass_PlayerSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PlayerSettings>(129, "PlayerSettings", "");
    desc.initializeClass = &PlayerSettings::InitializeClass;
    desc.postInitializeClass = &PlayerSettings::PostInitializeClass;
    desc.cleanupClass = &PlayerSettings::CleanupClass;
    RegisterEngineClass(desc);
}
