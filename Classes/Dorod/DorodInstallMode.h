// How the application was installed, from the provisioning profile embedded
// in its folder ("embedded.mobileprovision"): 1 store (also without a
// profile), 2 development build, 3 ad hoc, 4 enterprise.
#pragma once

#include <cstddef>

enum DorodInstallModeValue
{
    kDorodInstallStore = 1,
    kDorodInstallDevelopment = 2,
    kDorodInstallAdHoc = 3,
    kDorodInstallEnterprise = 4,
};

// The mode of a profile's bytes (read as Latin-1): the property list from
// "<plist" up to "</plist>" (closed again), 4 when it provisions all devices,
// else 2 or 3 for a non-empty device list (2 when its entitlements allow task
// debugging), else 1. Text without a readable property list gives 1. Any
// thread.
int DorodInstallModeFromProfileText(const char* text, size_t size);

// The mode of the profile file at path: a missing file gives 1 quietly; one
// that cannot be read or is over 1 MiB is logged and gives 1. Any thread.
int DorodInstallModeFromProfileFile(const char* path);

// The mode of the profile in the application folder, worked out at most once
// a process (the first caller's folder counts). Any thread.
int DorodInstallMode(const char* applicationFolder);

// "Apple Store" for a store install, else the empty name.
const char* DorodInstallerNameForMode(int installMode);
