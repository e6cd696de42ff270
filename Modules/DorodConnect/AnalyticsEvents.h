// The analytics client's standard events and the common header it stamps on
// every block and on the configuration request. Each event writes "ts" first
// (the base), then its own members in their fixed order; members said to be
// optional are left out when empty or 0.
//
// Events are built and serialised on the main thread; the device-information
// event reads the device, the bundle, the build settings, the graphics
// capabilities and the screen there.
#pragma once

#include "Modules/DorodConnect/CloudServiceEvent.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>
#include <ctime>

class JSONObjectWriter;

namespace DorodEngine::Connect
{
// The engine's version as the events report it.
extern const char kAnalyticsEngineVersion[];
// The seed of the device-information hash.
constexpr uint32_t kDeviceInfoHashSeed = 0x8f37154bu;

class AppStartEvent : public CloudWebService::CloudServiceEvent
{
public:
    AppStartEvent() : CloudServiceEvent("appStart", 1) {}
};

class AppStopEvent : public CloudWebService::CloudServiceEvent
{
public:
    AppStopEvent() : CloudServiceEvent("appStop", 1) {}
};

class AppInstallEvent : public CloudWebService::CloudServiceEvent
{
public:
    AppInstallEvent() : CloudServiceEvent("appInstall", 1) {}
    // "dorod_ver" and "app_ver", each only when not empty.
    void WriteFields(JSONObjectWriter& writer) override;

    core::string m_EngineVersion;
    core::string m_ApplicationVersion;

protected:
    explicit AppInstallEvent(const char* name) : CloudServiceEvent(name, 1) {}
};

class AppUpdateEvent : public AppInstallEvent
{
public:
    AppUpdateEvent() : AppInstallEvent("appUpdate") {}
};

class AppRunningEvent : public CloudWebService::CloudServiceEvent
{
public:
    // Durations in whole seconds.
    AppRunningEvent(uint32_t duration, uint32_t focusDuration, uint32_t playDuration, uint32_t userDuration);
    // "duration", the three others when not 0, "local_time_offset".
    void WriteFields(JSONObjectWriter& writer) override;

    uint32_t m_Duration;
    uint32_t m_FocusDuration;
    uint32_t m_PlayDuration;
    uint32_t m_UserDuration;
    int32_t m_LocalTimeOffset = 0;
};

// The distance of the local zone to UTC at now in milliseconds, sign
// reversed (-3,600,000 one hour ahead of UTC without daylight saving).
int32_t LocalTimeOffsetMilliseconds(time_t now);

// XXH32 (seed kDeviceInfoHashSeed) of the six texts joined without
// separators, the debug flag as "0" or "1".
uint32_t ComputeDeviceInfoHash(const core::string& osVersion, const core::string& applicationVersion,
                               const core::string& engineVersion, bool debugBuild, const core::string& vrDeviceName,
                               const core::string& vrDeviceModel);

// The graphics version text with the driver text cut out: when the driver
// text is found at a position of 2 or more, it and the one character before
// it go.
core::string CutDriverVersion(const core::string& version, const core::string& driver);

// The report's name of an install mode: 1 "store", 2 "dev_release", 3
// "adhoc", 4 "enterprise", 5 "editor", else "".
const char* InstallModeName(int32_t mode);

class DeviceInfoEvent : public CloudWebService::CloudServiceEvent
{
public:
    // The full form: gathers the versions, the debug flag, the VR names and
    // devices, the build tags, the AR flag and the hash; FillDetails adds the
    // rest.
    DeviceInfoEvent();
    // The advertising form: "adsid" and "ads_tracking" only.
    DeviceInfoEvent(const core::string& advertisingId, bool trackingEnabled);

    // Fills "make" through "render_target_count" from the device.
    void FillDetails();
    void WriteFields(JSONObjectWriter& writer) override;
    // The hash of the current values.
    void UpdateHash();

    bool m_AdvertisingForm = false;
    core::string m_AdvertisingId;
    bool m_AdsTracking = false;

    core::string m_OSVersion;
    core::string m_ApplicationVersion;
    core::string m_EngineVersion;
    bool m_DebugBuild = false;
    core::string m_VRDeviceName;
    core::string m_VRDeviceModel;
    dynamic_array<core::string> m_VRDevices;
    dynamic_array<core::string> m_BuildTags;
    bool m_ARPluginLoaded = false;
    uint32_t m_DeviceInfoHash = 0;

    core::string m_Make;
    core::string m_Model;
    core::string m_DeviceName;
    core::string m_CPU;
    uint32_t m_CPUCount = 0;
    uint32_t m_CPUFrequency = 0;
    uint32_t m_RAM = 0;
    uint32_t m_VRAM = 0;
    core::string m_Screen;
    uint32_t m_DPI = 0;
    core::string m_Language;
    uint32_t m_Sensors = 0;
    uint32_t m_Flags = 0;
    core::string m_ApplicationName;
    core::string m_InstallMode;
    core::string m_InstallStore;
    core::string m_ApplicationBuildVersion;
    int32_t m_GfxDeviceId = 0;
    int32_t m_GfxDeviceVendorId = 0;
    core::string m_GfxName;
    core::string m_GfxVendor;
    core::string m_GfxVersion;
    core::string m_GfxDriver;
    uint32_t m_GfxShader = 0;
    uint32_t m_GfxApi = 0;
    uint32_t m_GfxTex = 0;
    uint32_t m_GfxRT = 0;
    uint32_t m_GfxFlags = 0;
    int32_t m_MaxTextureSize = 0;
    uint32_t m_CopyTextureSupport = 0;
    int32_t m_MaxCubemapSize = 0;
    int32_t m_RenderTargetCount = 0;
};

// The VR device's report. This player has no VR device, so every value
// keeps its empty default and only "ts" is written.
class XRDeviceInfoEvent : public CloudWebService::CloudServiceEvent
{
public:
    struct Vector
    {
        static const char* GetTypeString() { return "Vector3f"; }
        template<class T>
        void Transfer(T& transfer)
        {
            transfer.Transfer(x, "x");
            transfer.Transfer(y, "y");
            transfer.Transfer(z, "z");
        }
        bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    XRDeviceInfoEvent();
    void WriteFields(JSONObjectWriter& writer) override;

    core::string m_DeviceName;
    core::string m_DeviceModel;
    float m_RefreshRate = 0.0f;
    Vector m_PlayAreaDimension;
    Vector m_TrackedAreaDimension;
    dynamic_array<Vector> m_PlayAreaGeometry;
    dynamic_array<Vector> m_TrackedAreaGeometry;
    float m_RenderScale = 0.0f;
    float m_AspectRatio = -1.0f;
    float m_FieldOfView = 0.0f;
    float m_UserDeviceIPD = 0.0f;
    int32_t m_MirrorMode = -1;
};

// The header of every block and of the configuration request.
struct ConnectHeader
{
    static const char* GetTypeString() { return "ConnectHeader"; }
    // The members in their order; the optional ones only when set.
    void Write(JSONObjectWriter& writer);
    void Transfer(JSONObjectWriter& writer) { Write(writer); }
    // The compact JSON object.
    core::string ToJson();

    core::string appId;
    core::string userId;
    uint64_t sessionId = 0;
    core::string platform;
    uint32_t platformId = 0;
    core::string sdkVersion;
    bool debugDevice = false;
    core::string cloudUserId;
    core::string cloudProjectId;
    core::string organizationId;
    core::string localProjectId;
    core::string buildGUID;
    core::string machineId;
    core::string deviceId;
};
} // namespace DorodEngine::Connect
