// PlayerSettings (ClassID 129, game manager 0): the project's player
// settings, for every platform the project was built for. Loaded with the
// global game managers at start-up and read-only afterwards (apart from the
// two graphics-job fields the device creation may overwrite). The stored form
// is class version 13; fields no part of the player reads are kept so that a
// read followed by a write gives back the same bytes.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/SplashScreenSettings.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>

class Texture2D;

// Flags per aspect ratio: 0 "Others", 1 "4:3", 2 "5:4", 3 "16:10", 4 "16:9".
struct AspectRatios
{
    static const char* GetTypeString() { return "AspectRatios"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flags[1], "4:3");
        transfer.Transfer(flags[2], "5:4");
        transfer.Transfer(flags[3], "16:10");
        transfer.Transfer(flags[4], "16:9");
        transfer.Transfer(flags[0], "Others");
        transfer.Align();
    }
    bool flags[5];
};

// The VR device records; stored and written back, read by nothing.
struct VRSettings
{
    struct DeviceNone
    {
        static const char* GetTypeString() { return "DeviceNone"; }
        template<class TransferFunction>
        void Transfer(TransferFunction&) {}
    };
    struct Cardboard
    {
        static const char* GetTypeString() { return "Google"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(depthFormat, "depthFormat");
            transfer.Align();
            transfer.Transfer(enableTransitionView, "enableTransitionView");
        }
        int32_t depthFormat;
        bool enableTransitionView;
    };
    struct Daydream
    {
        static const char* GetTypeString() { return "Google"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(depthFormat, "depthFormat");
            transfer.Transfer(useSustainedPerformanceMode, "useSustainedPerformanceMode");
            transfer.Transfer(enableVideoLayer, "enableVideoLayer");
            transfer.Transfer(useProtectedVideoMemory, "useProtectedVideoMemory");
            transfer.Align();
        }
        int32_t depthFormat;
        bool useSustainedPerformanceMode;
        bool enableVideoLayer;
        bool useProtectedVideoMemory;
    };
    struct HoloLens
    {
        static const char* GetTypeString() { return "HoloLens"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(depthFormat, "depthFormat");
        }
        int32_t depthFormat;
    };

    static const char* GetTypeString() { return "VRSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(none, "none", kAlignBytesFlag);
        transfer.Transfer(cardboard, "cardboard", kAlignBytesFlag);
        transfer.Transfer(daydream, "daydream", kAlignBytesFlag);
        transfer.Transfer(hololens, "hololens", kAlignBytesFlag);
    }
    void Reset();

    DeviceNone none;
    Cardboard cardboard;
    Daydream daydream;
    HoloLens hololens;
};

class PlayerSettings : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(PlayerSettings, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(PlayerSettings)
public:
    // The stored class version.
    static const int kClassVersion = 13;

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    PlayerSettings(MemLabel label, ObjectCreationMode mode);

    // Every default of the stored list; the product and project names and
    // identifiers keep their values. Keeps existing stack-trace entries.
    void Reset() override;
    // Does nothing: the settings have no siblings to take values from.
    void ResetFromSiblings() override {}
    // Colour space into 0..1, six stack-trace entries, the present-immediate
    // threshold at most 100. Main thread.
    void CheckConsistency() override;
    // Applies the six stack-trace settings to the log.
    void AwakeAfterLoad(int awakeMode) override;

    // Orientation 0 portrait, 1 portrait upside down, 2 landscape right, 3
    // landscape left; any other index logs "orientation out of range" and
    // answers false.
    bool GetAutoRotationAllowed(int32_t orientation) const;
    // 0 gamma, 1 linear.
    int GetActiveColorSpace() const { return m_ActiveColorSpace; }
    // Stores the value as given; CheckConsistency brings it into range.
    void SetActiveColorSpace(int colorSpace) { m_ActiveColorSpace = colorSpace; }
    bool GetMobileMTRenderingBaked() const { return mobileMTRenderingBaked != 0; }

    SplashScreenSettings& GetSplashScreenSettings() { return m_SplashScreenSettings; }
    const SplashScreenSettings& GetSplashScreenSettings() const { return m_SplashScreenSettings; }

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread. Initialisation registers the field
    // renames.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    // The fields, named as they are stored (read by the shell, the graphics
    // device, audio, analytics and the splash screen; see each use there).
    GUID productGUID;
    core::string cloudProjectId;
    bool cloudEnabled;
    core::string projectName;
    core::string organizationId;
    core::string companyName;
    core::string productName;
    SplashScreenSettings m_SplashScreenSettings;
    PPtr<Texture2D> m_HolographicTrackingLossScreen;
    PPtr<Texture2D> defaultCursor;
    Vector2f cursorHotspot;
    bool AndroidProfiler;
    int32_t defaultScreenOrientation;
    int32_t targetDevice;
    bool AndroidFilterTouchesWhenObscured;
    bool useOnDemandResources;
    int32_t accelerometerFrequency;
    int32_t defaultScreenWidth;
    int32_t defaultScreenHeight;
    int32_t defaultScreenWidthWeb;
    int32_t defaultScreenHeightWeb;
    int32_t displayResolutionDialog;
    AspectRatios m_SupportedAspectRatios;
    int32_t m_StereoRenderingPath;
    int32_t m_ActiveColorSpace;
    bool m_MTRendering;
    // Not written: the readers take it from the byte after m_MTRendering.
    bool mobileMTRenderingBaked;
    // Not stored. Set by a build that bakes mobileMTRenderingBaked: the
    // binary writer then stores it in that byte instead of padding.
    bool m_WriteBakedMTRendering = false;
    dynamic_array<int32_t> m_StackTraceTypes;
    int32_t androidShowActivityIndicatorOnLoading;
    int32_t iosShowActivityIndicatorOnLoading;
    int32_t tizenShowActivityIndicatorOnLoading;
    int32_t androidBlitType;
    int32_t iosAppInBackgroundBehavior;
    bool iosAllowHTTPDownload;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool disableDepthAndStencilBuffers;
    bool ignoreAlphaClear;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool macRetinaSupport;
    bool runInBackground;
    bool captureSingleScreen;
    bool muteOtherAudioSources;
    bool prepareIOSForRecording;
    bool forceIOSSpeakersWhenRecording;
    bool hideHomeButton;
    int32_t deferSystemGesturesMode;
    bool submitAnalytics;
    bool usePlayerLog;
    bool bakeCollisionMeshes;
    bool visibleInBackground;
    bool allowFullscreenSwitch;
    int32_t macFullscreenMode;
    int32_t d3d9FullscreenMode;
    int32_t d3d11FullscreenMode;
    bool forceSingleInstance;
    bool resizableWindow;
    bool gpuSkinning;
    bool graphicsJobs;
    int32_t graphicsJobMode;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    uint32_t xboxSpeechDB;
    bool xboxEnableFitness;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    bool xboxEnablePIXSampling;
    bool metalFramebufferOnly;
    bool useMacAppStoreValidation;
    core::string macAppStoreCategory;
    bool n3dsDisableStereoscopicView;
    bool n3dsEnableSharedListOpt;
    bool n3dsEnableVSync;
    int32_t xboxOneResolution;
    int32_t xboxOneSResolution;
    int32_t xboxOneXResolution;
    int32_t xboxOneMonoLoggingLevel;
    int32_t xboxOneLoggingLevel;
    bool xboxOneDisableEsram;
    uint32_t xboxOnePresentImmediateThreshold;
    int32_t videoMemoryForVertexBuffers;
    int32_t psp2PowerMode;
    bool psp2AcquireBGM;
    int32_t wiiUTVResolution;
    int32_t wiiUGamePadMSAA;
    bool wiiUSupportsNunchuk;
    bool wiiUSupportsClassicController;
    bool wiiUSupportsBalanceBoard;
    bool wiiUSupportsMotionPlus;
    bool wiiUSupportsProController;
    bool wiiUAllowScreenCapture;
    int32_t wiiUControllerCount;
    core::string bundleVersion;
    dynamic_array<PPtr<Object>> preloadedAssets;
    int32_t metroInputSource;
    bool m_HolographicPauseOnTrackingLoss;
    bool xboxOneDisableKinectGpuReservation;
    bool xboxOneEnable7thCore;
    VRSettings vrSettings;
    bool protectGraphicsMemory;
    bool useHDRDisplay;
    dynamic_array<int32_t> m_ColorGamuts;
    bool enableNativePlatformBackendsForNewInputSystem;
    bool disableOldInputManagerSupport;
    int32_t targetPixelDensity;
    int32_t resolutionScalingMode;
    int32_t androidSupportedAspectRatio;
    float androidMaxAspectRatio;

private:
    // Brings m_StackTraceTypes to six entries; added ones are 1 ("ScriptOnly").
    void ResizeStackTraceTypes();
};

// The player settings from the game-manager table, or null before the global
// game managers are loaded. Main thread.
PlayerSettings* GetPlayerSettingsPtr();
// The same for callers that run after start-up has read the managers.
PlayerSettings& GetPlayerSettings();
