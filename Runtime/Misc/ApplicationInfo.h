// ApplicationInfo: the bundle identifier, version, install store and install
// mode, each read from the platform on its first read and kept for the run.
// A process-wide record held by a runtime static (label Manager). Main
// thread, except the install mode, which is determined once under a guard.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <mutex>

// How the application was installed.
enum InstallMode : int32_t
{
    kInstallModeUnknown = 0,
    kInstallModeStore = 1,
    kInstallModeDevelopment = 2,
    kInstallModeAdHoc = 3,
    kInstallModeEnterprise = 4,
};

// What the platform knows of the application bundle; the shell installs its
// own. A null entry, or no source at all, answers "" and mode 0.
struct ApplicationInfoSource
{
    core::string (*bundleIdentifier)();
    core::string (*shortVersion)();
    core::string (*bundleVersion)();
    int32_t (*installMode)();
};
void SetApplicationInfoSource(const ApplicationInfoSource* source);

class ApplicationInfo
{
public:
    ApplicationInfo();

    const core::string& GetBundleIdentifier();
    // The short version, else the bundle version.
    const core::string& GetVersion();
    // "Apple Store" when installed from the store, else "".
    const core::string& GetInstallStore();
    int32_t GetInstallMode();

private:
    core::string m_BundleIdentifier;
    core::string m_Version;
    core::string m_InstallStore;
    int32_t m_InstallMode;
    std::once_flag m_InstallModeOnce;
};

// The record, or null outside the runtime's lifetime.
ApplicationInfo* GetApplicationInfo();
