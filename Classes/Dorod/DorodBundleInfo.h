// The application bundle's facts: its folder, and the identifier and
// versions of its information list ("Info.plist" in the folder, an XML
// property list read with libplist). Missing facts are empty strings.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DorodBundleValues
{
    std::string identifier;    // CFBundleIdentifier
    std::string shortVersion;  // CFBundleShortVersionString
    std::string bundleVersion; // CFBundleVersion
    // UIStatusBarHidden as a truth value: -1 absent, else 0 or 1.
    int32_t statusBarHidden = -1;
    std::string statusBarStyle; // UIStatusBarStyle
    // Dorod_LoadingActivityIndicatorStyle as an integer; -1 when absent.
    int64_t loadingActivityIndicatorStyle = -1;
    // UISupportedInterfaceOrientations: its string entries.
    std::vector<std::string> supportedInterfaceOrientations;
    // UILaunchStoryboardName, and whether the key is there.
    bool hasLaunchStoryboardName = false;
    std::string launchStoryboardName;
};

// The values of an information list's bytes; false (values untouched) when
// they hold no XML property list whose root is a dictionary, or one nested
// deeper than any information list is. A key whose value is not a string
// is left empty. Any thread.
bool DorodBundleValuesFromPlist(const char* data, size_t size, DorodBundleValues& values);
// The values of the list at path: false quietly for a missing file; one
// that cannot be read, is over 1 MiB or does not parse is logged (with its
// path) and gives false. Any thread.
bool DorodBundleValuesFromFile(const char* path, DorodBundleValues& values);

// The bundle's folder (the player's application folder), set once at
// start-up, and its path as the platform answers it; "" before.
void DorodSetDataBundleDir(const char* folder);
const char* DorodDataBundleDir();
// The values of the bundle's "Info.plist", read on first request (after the
// folder is set) and kept. Main thread.
const DorodBundleValues& DorodBundleInfoValues();
// The identifier, and the short version else the bundle version.
core::string DorodBundleIdentifier();
core::string DorodApplicationVersion();
// Forgets the folder and the values read (tests).
void ResetDorodBundleInfo();
