#include "Modules/DorodConnect/AnalyticsEvents.h"

#include "Classes/Dorod/DorodDeviceQueries.h"
#include "Classes/Dorod/DorodLoadedImages.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Runtime/Misc/PlatformInfo.h"
#include "Runtime/Serialize/JSONObjectWriter.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/XXHash.h"

#include <cstdio>

namespace DorodEngine::Connect
{
const char kAnalyticsEngineVersion[] = "2017.2.3z3";

namespace
{
void WriteTextIfSet(JSONObjectWriter& writer, core::string& text, const char* name)
{
    if (!text.empty())
        writer.Transfer(text, name);
}

void WriteIfSet(JSONObjectWriter& writer, uint32_t& value, const char* name)
{
    if (value != 0)
        writer.Transfer(value, name);
}

uint32_t Bit(bool set, unsigned bit)
{
    return set ? (1u << bit) : 0u;
}

// The graphics capabilities behind the bits the report leaves open (listed
// in the folder's README).
uint32_t TextureBits(const GraphicsCaps& caps)
{
    return Bit(true, 0) | Bit(caps.hasAnisoFilter, 1) | Bit(caps.hasMipMaxLevel, 2) | Bit(caps.hasSRGBReadWrite, 3) |
           Bit(caps.hasHalfFloatFiltering, 4) | Bit(caps.hasFloatFiltering, 5) | Bit(caps.hasMirrorOnce, 6) |
           Bit(caps.npotSupport == 2, 7) | Bit(caps.hasNativeDepthTexture, 8) | Bit(caps.hasRGB9e5Textures, 9);
}

uint32_t RenderTargetBits(const GraphicsCaps& caps)
{
    // Bits 1 to 7: the render-texture formats 1, 3, 2, 11, 8, 14 and 13.
    static const int kFormats[7] = {1, 3, 2, 11, 8, 14, 13};
    uint32_t bits = 1u;
    for (unsigned i = 0; i < 7; ++i)
        bits |= Bit(caps.supportsRenderTextureFormat[kFormats[i]], i + 1);
    return bits | Bit(caps.hasRenderToCubemap, 8);
}

uint32_t GraphicsFlagBits(const GraphicsCaps& caps)
{
    return Bit(true, 0) | Bit(caps.hasMultiSample, 1) | Bit((caps.shaderCaps & kShaderCapsCompute) != 0, 2) |
           Bit(caps.hasMultiSampleAutoResolve, 3) | Bit(caps.hasNativeShadowMap, 4) | Bit(caps.hasRenderTo3D, 5) |
           Bit(caps.hasIndependentBlending, 6) | Bit(caps.hasBlendMinMax, 7) | Bit(caps.hasBlendLogicOps, 8) |
           Bit(caps.hasBlendAdvanced, 9) | Bit(caps.hasTimerQuery, 10) | Bit(caps.hasMipmappedRenderTextures, 11) |
           Bit(caps.hasStencilInDepthTexture, 12) | Bit(caps.has3DTexture, 13) | Bit(true, 14) |
           Bit(GetGfxDeviceCreationMode() == 1, 15) | Bit(caps.hasDeferredShading, 16) |
           Bit(caps.hasDeferredLighting, 17) | Bit(caps.npotRenderTextureSupport > 0, 18) |
           Bit(caps.hasNativeRenderPass, 19) | Bit(caps.hasMemorylessSurfaces, 20) |
           Bit(caps.hasTransformFeedbackSkinning, 21) | Bit((caps.shaderCaps & 0x800u) != 0, 22);
}

// Facts fixed for the process's life, asked of the platform once: the
// loaded images (the AR framework is linked at launch or not at all) and the
// architecture.
bool ARPluginLoaded()
{
    static const bool loaded = DorodIsARKitLoaded();
    return loaded;
}

const core::string& CPUTypeName()
{
    static const core::string name = DorodGetCPUTypeName();
    return name;
}

core::string TextOrEmpty(const char* text)
{
    return core::string(text != nullptr ? text : "");
}
} // namespace

void AppInstallEvent::WriteFields(JSONObjectWriter& writer)
{
    CloudServiceEvent::WriteFields(writer);
    WriteTextIfSet(writer, m_EngineVersion, "dorod_ver");
    WriteTextIfSet(writer, m_ApplicationVersion, "app_ver");
}

AppRunningEvent::AppRunningEvent(uint32_t duration, uint32_t focusDuration, uint32_t playDuration,
                                 uint32_t userDuration)
    : CloudServiceEvent("appRunning", 0)
    , m_Duration(duration)
    , m_FocusDuration(focusDuration)
    , m_PlayDuration(playDuration)
    , m_UserDuration(userDuration)
{
}

void AppRunningEvent::WriteFields(JSONObjectWriter& writer)
{
    CloudServiceEvent::WriteFields(writer);
    writer.Transfer(m_Duration, "duration");
    WriteIfSet(writer, m_FocusDuration, "focus_duration");
    WriteIfSet(writer, m_PlayDuration, "play_duration");
    WriteIfSet(writer, m_UserDuration, "user_duration");
    writer.Transfer(m_LocalTimeOffset, "local_time_offset");
}

int32_t LocalTimeOffsetMilliseconds(time_t now)
{
    struct tm utc;
    struct tm local;
    if (gmtime_r(&now, &utc) == nullptr || localtime_r(&now, &local) == nullptr)
        return 0;
    return static_cast<int32_t>(difftime(mktime(&utc), mktime(&local)) * 1000.0);
}

uint32_t ComputeDeviceInfoHash(const core::string& osVersion, const core::string& applicationVersion,
                               const core::string& engineVersion, bool debugBuild, const core::string& vrDeviceName,
                               const core::string& vrDeviceModel)
{
    core::string text = osVersion;
    text += applicationVersion;
    text += engineVersion;
    text += debugBuild ? "1" : "0";
    text += vrDeviceName;
    text += vrDeviceModel;
    return ComputeXXHash32(text.c_str(), text.size(), kDeviceInfoHashSeed);
}

core::string CutDriverVersion(const core::string& version, const core::string& driver)
{
    if (driver.empty())
        return version;
    const size_t position = version.find(driver);
    if (position == core::string::npos || position < 2)
        return version;
    core::string cut;
    cut.assign(version.c_str(), position - 1);
    cut += version.c_str() + position + driver.size();
    return cut;
}

const char* InstallModeName(int32_t mode)
{
    switch (mode)
    {
        case 1:
            return "store";
        case 2:
            return "dev_release";
        case 3:
            return "adhoc";
        case 4:
            return "enterprise";
        case 5:
            return "editor";
        default:
            return "";
    }
}

DeviceInfoEvent::DeviceInfoEvent() : CloudServiceEvent("deviceInfo", 2)
{
    m_OSVersion = DorodGetOperatingSystem();
    ApplicationInfo* application = GetApplicationInfo();
    if (application != nullptr)
        m_ApplicationVersion = application->GetVersion();
    m_EngineVersion = kAnalyticsEngineVersion;
    if (BuildSettings* build = GetBuildSettings())
    {
        m_DebugBuild = build->GetIsDebugBuild();
        m_VRDevices.assign(build->GetEnabledVRDevices().begin(), build->GetEnabledVRDevices().end());
        m_BuildTags.assign(build->GetBuildTags().begin(), build->GetBuildTags().end());
    }
    // No VR device exists in this player: its name and model stay empty.
    m_ARPluginLoaded = ARPluginLoaded();
    UpdateHash();
}

DeviceInfoEvent::DeviceInfoEvent(const core::string& advertisingId, bool trackingEnabled)
    : CloudServiceEvent("deviceInfo", 2), m_AdvertisingForm(true), m_AdvertisingId(advertisingId),
      m_AdsTracking(trackingEnabled)
{
}

void DeviceInfoEvent::UpdateHash()
{
    m_DeviceInfoHash =
        ComputeDeviceInfoHash(m_OSVersion, m_ApplicationVersion, m_EngineVersion, m_DebugBuild, m_VRDeviceName,
                              m_VRDeviceModel);
}

void DeviceInfoEvent::FillDetails()
{
    m_Make = GetPlatformName();
    m_Model = DorodGetDeviceModel();
    m_DeviceName = TextOrEmpty(DorodDeviceName());
    m_CPU = CPUTypeName();
    m_CPUCount = static_cast<uint32_t>(DorodGetCPUCount());
    m_CPUFrequency = 0;
    m_RAM = static_cast<uint32_t>(DorodGetPhysicalMemoryMB());
    const GraphicsCaps& caps = GetGraphicsCaps();
    m_VRAM = caps.videoMemoryMB > 0.0f ? static_cast<uint32_t>(caps.videoMemoryMB) : 0u;
    const ScreenManager* screen = GetScreenManagerPtr();
    const unsigned width = screen != nullptr ? static_cast<unsigned>(screen->GetWidth()) : 0u;
    const unsigned height = screen != nullptr ? static_cast<unsigned>(screen->GetHeight()) : 0u;
    char screenText[32];
    std::snprintf(screenText, sizeof(screenText), "%u x %u", width, height);
    m_Screen = screenText;
    m_DPI = screen != nullptr && screen->GetDPI() > 0.0f ? static_cast<uint32_t>(screen->GetDPI()) : 0u;
    m_Language = SystemLanguageToISOCode(DorodGetSystemLanguage());
    // Bits 0, 3 and 4 (gyroscope, compass heading, multiple touch) stay
    // clear: the shell reports none of the three.
    m_Sensors = Bit(true, 1) | Bit(true, 2) | Bit(DorodDeviceIsIPhone(), 5) | Bit(DorodDeviceSupportsStylus(), 6) |
                Bit(true, 7);
    m_Flags = Bit(GetBuildSettings() != nullptr, 0) | Bit(true, 6) | Bit(true, 11) |
              Bit(caps.hasRenderToCubemap, 24) | Bit((caps.shaderCaps & 0x8000u) != 0, 25) | Bit(true, 30) |
              Bit(true, 31);
    if (ApplicationInfo* application = GetApplicationInfo())
    {
        m_ApplicationName = application->GetBundleIdentifier();
        m_InstallMode = InstallModeName(application->GetInstallMode());
        m_InstallStore = application->GetInstallMode() == 1 ? "Apple Store" : "";
    }
    if (BuildSettings* build = GetBuildSettings())
        m_ApplicationBuildVersion = build->GetVersion();
    // OpenGL ES names no PCI device or vendor: both stay 0.
    m_GfxDeviceId = 0;
    m_GfxDeviceVendorId = 0;
    m_GfxName = caps.rendererString;
    m_GfxVendor = caps.vendorString;
    m_GfxVersion = CutDriverVersion(caps.fixedVersionString, caps.driverLibraryString);
    m_GfxDriver = caps.driverLibraryString;
    m_GfxShader = static_cast<uint32_t>(ShaderLevelFromRequirements(caps.shaderCaps));
    m_GfxApi = IsGfxDevice() ? static_cast<uint32_t>(GetGfxDevice()->GetRenderer()) : 0u;
    m_GfxTex = TextureBits(caps);
    m_GfxRT = RenderTargetBits(caps);
    m_GfxFlags = GraphicsFlagBits(caps);
    m_MaxTextureSize = caps.maxTextureSize;
    m_CopyTextureSupport = static_cast<uint32_t>(caps.copyTextureSupport);
    m_MaxCubemapSize = caps.maxCubeMapSize;
    m_RenderTargetCount = caps.maxMRTs;
}

void DeviceInfoEvent::WriteFields(JSONObjectWriter& writer)
{
    CloudServiceEvent::WriteFields(writer);
    if (m_AdvertisingForm)
    {
        writer.Transfer(m_AdvertisingId, "adsid");
        writer.Transfer(m_AdsTracking, "ads_tracking");
        return;
    }
    writer.Transfer(m_OSVersion, "os_ver");
    writer.Transfer(m_ApplicationVersion, "app_ver");
    writer.Transfer(m_DebugBuild, "debug_build");
    WriteTextIfSet(writer, m_VRDeviceName, "vr_device_name");
    WriteTextIfSet(writer, m_VRDeviceModel, "vr_device_model");
    if (!m_VRDevices.empty())
        writer.Transfer(m_VRDevices, "vr_devices");
    if (!m_BuildTags.empty())
        writer.Transfer(m_BuildTags, "build_tags");
    writer.Transfer(m_ARPluginLoaded, "ar_plugin_loaded");
    writer.Transfer(m_DeviceInfoHash, "device_info_hash");
    writer.Transfer(m_Make, "make");
    writer.Transfer(m_Model, "model");
    writer.Transfer(m_DeviceName, "device_name");
    writer.Transfer(m_CPU, "cpu");
    writer.Transfer(m_CPUCount, "cpu_count");
    writer.Transfer(m_CPUFrequency, "cpu_freq");
    writer.Transfer(m_RAM, "ram");
    writer.Transfer(m_VRAM, "vram");
    writer.Transfer(m_Screen, "screen");
    writer.Transfer(m_DPI, "dpi");
    writer.Transfer(m_Language, "lang");
    writer.Transfer(m_Sensors, "sensors");
    writer.Transfer(m_Flags, "flags");
    writer.Transfer(m_ApplicationName, "app_name");
    writer.Transfer(m_InstallMode, "app_install_mode");
    writer.Transfer(m_InstallStore, "app_install_store");
    writer.Transfer(m_ApplicationBuildVersion, "app_build_ver");
    writer.Transfer(m_GfxDeviceId, "gfx_device_id");
    writer.Transfer(m_GfxDeviceVendorId, "gfx_device_vendor_id");
    writer.Transfer(m_GfxName, "gfx_name");
    writer.Transfer(m_GfxVendor, "gfx_vendor");
    writer.Transfer(m_GfxVersion, "gfx_ver");
    writer.Transfer(m_GfxDriver, "gfx_driver");
    writer.Transfer(m_GfxShader, "gfx_shader");
    writer.Transfer(m_GfxApi, "gfx_api");
    writer.Transfer(m_GfxTex, "gfx_tex");
    writer.Transfer(m_GfxRT, "gfx_rt");
    writer.Transfer(m_GfxFlags, "gfx_flags");
    writer.Transfer(m_MaxTextureSize, "max_texture_size");
    writer.Transfer(m_CopyTextureSupport, "copy_texture_support");
    writer.Transfer(m_MaxCubemapSize, "max_cubemap_size");
    writer.Transfer(m_RenderTargetCount, "render_target_count");
}

XRDeviceInfoEvent::XRDeviceInfoEvent()
    : CloudServiceEvent("xrDeviceInfo", 2), m_PlayAreaGeometry(kMemCloudService),
      m_TrackedAreaGeometry(kMemCloudService)
{
    // Without a VR device every value keeps its empty default.
}

void XRDeviceInfoEvent::WriteFields(JSONObjectWriter& writer)
{
    CloudServiceEvent::WriteFields(writer);
    WriteTextIfSet(writer, m_DeviceName, "xr_device_name");
    WriteTextIfSet(writer, m_DeviceModel, "xr_device_model");
    if (m_RefreshRate != 0.0f)
        writer.Transfer(m_RefreshRate, "vr_refresh_rate");
    if (!m_PlayAreaDimension.IsZero())
        writer.Transfer(m_PlayAreaDimension, "vr_play_area_dimension");
    if (!m_TrackedAreaDimension.IsZero())
        writer.Transfer(m_TrackedAreaDimension, "vr_tracked_area_dimension");
    if (!m_PlayAreaGeometry.empty())
        writer.Transfer(m_PlayAreaGeometry, "vr_play_area_geometry");
    if (!m_TrackedAreaGeometry.empty())
        writer.Transfer(m_TrackedAreaGeometry, "vr_tracked_area_geometry");
    if (m_RenderScale != 0.0f)
        writer.Transfer(m_RenderScale, "vr_render_scale");
    if (m_AspectRatio >= 0.0f)
        writer.Transfer(m_AspectRatio, "vr_aspectratio");
    if (m_FieldOfView != 0.0f)
        writer.Transfer(m_FieldOfView, "vr_field_of_view");
    if (m_UserDeviceIPD != 0.0f)
        writer.Transfer(m_UserDeviceIPD, "vr_user_device_ipd");
    if (m_MirrorMode != -1)
        writer.Transfer(m_MirrorMode, "vr_device_mirror_mode");
}

void ConnectHeader::Write(JSONObjectWriter& writer)
{
    writer.Transfer(appId, "appid");
    writer.Transfer(userId, "userid");
    writer.Transfer(sessionId, "sessionid");
    writer.Transfer(platform, "platform");
    writer.Transfer(platformId, "platformid");
    writer.Transfer(sdkVersion, "sdk_ver");
    if (debugDevice)
        writer.Transfer(debugDevice, "debug_device");
    WriteTextIfSet(writer, cloudUserId, "clouduserid");
    WriteTextIfSet(writer, cloudProjectId, "cloudprojectid");
    WriteTextIfSet(writer, organizationId, "organizationid");
    WriteTextIfSet(writer, localProjectId, "localprojectid");
    WriteTextIfSet(writer, buildGUID, "build_guid");
    WriteTextIfSet(writer, machineId, "machineid");
    WriteTextIfSet(writer, deviceId, "deviceid");
}

core::string ConnectHeader::ToJson()
{
    JSONObjectWriter writer(0);
    Write(writer);
    core::string text;
    writer.OutputToString(text, false);
    return text;
}
} // namespace DorodEngine::Connect
