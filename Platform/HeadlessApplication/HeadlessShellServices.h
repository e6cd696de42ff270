// The headless application's stand-in for the shell's platform services: a
// device that reports its language from the environment, has no network and
// records the URLs it is asked to open (the on-screen keyboard, the screen
// recorder and the game controllers are the shell's: Classes/UI/KeyboardDelegate.h,
// Classes/UI/DorodReplayKit.h, Classes/Dorod/DorodGameControllers.h, fed by the input
// script). Its user defaults come from a text file the run names.
#pragma once

#include "Classes/Dorod/DorodShellServices.h"

#include <map>
#include <string>
#include <vector>

struct HeadlessDeviceProfile;

class HeadlessShellServices : public DorodShellServices
{
public:
    HeadlessShellServices();

    // Installs this object as the shell's services, and removes it again
    // (when it is the one installed). Main thread.
    void Install();
    void Uninstall();

    void OpenURL(const char* url) override;
    // The system language of the first "AppleLanguages" entry of the user
    // defaults, else of the LANG environment variable's locale; worked out on
    // the first call and kept; 42 when neither names a known language.
    int32_t GetSystemLanguage() override;
    // 0 (no network) unless the run says otherwise.
    int32_t GetInternetReachability() override { return m_InternetReachability; }
    void SetInternetReachability(int32_t reachability) { m_InternetReachability = reachability; }
    // The device's model, system version and generation: the profile's when
    // one is set (SetDeviceProfile), else "Headless", "11.0" and 0.
    core::string GetDeviceModel() override;
    bool GetSystemVersion(core::string& version) override;
    int32_t GetDeviceGeneration() override;
    // The profile's name, system name, vendor identifier, advertising
    // identifier (none when the profile has none; tracking on with one),
    // memory, processors and P3 screen; without a profile, a device that
    // names none of them and leaves memory and processors to the system.
    bool GetDeviceName(core::string& name) override;
    bool GetSystemName(core::string& name) override;
    bool GetVendorIdentifier(core::string& identifier) override;
    bool GetAdvertisingIdentifier(core::string& identifier, bool& trackingEnabled) override;
    int64_t GetPhysicalMemoryMB() override;
    int32_t GetProcessorCount() override;
    bool IsWideGamutScreen() override;
    // The profile (not owned; it outlives the services) or null.
    void SetDeviceProfile(const HeadlessDeviceProfile* profile) { m_DeviceProfile = profile; }

    // The user defaults: a text file of lines "key=value" (a text) and
    // "@kind key=value" (a typed value: kind integer, a whole number within
    // 64 bits; boolean, true or false (also 1 or 0); double, a finite
    // number; string, a text; array, texts separated by ","). Blank lines
    // and lines starting with '#' are skipped; spaces around key and value
    // are trimmed; a later line for a key replaces the earlier. A line
    // without '=', with an empty key, an unknown kind or a value its kind
    // cannot hold is logged as an error with the file and its line number
    // and skipped. A file that cannot be read (or is over 1 MiB) is logged
    // and the answer is false, leaving the defaults empty. Main thread.
    bool LoadUserDefaults(const char* path);
    // The value under key as an integer, as the device's defaults answer it:
    // an integer (false when it lies outside 32 bits, which would not read
    // back whole) or a boolean (0 or 1); a double, a string or an array is
    // no integer. A text of a plain "key=value" line that is a whole number
    // within 32 bits reads as that number, as these files always did.
    bool GetUserDefaultInt(const char* key, int32_t& value) override;
    // The value under key when it is a text.
    bool GetUserDefaultString(const char* key, core::string& value) override;
    // Any key and value are kept (false only for null): the file escapes
    // what a "key=value" line cannot hold raw (line ends, surrounding
    // spaces, '=' in a key), and reading it back gives the same texts. The
    // value replaces whatever kind the key held.
    bool SetUserDefaultString(const char* key, const char* value) override;
    // Writes the defaults, when one changed since they were read or last
    // written, back to the file they were read from, each with its kind: as
    // a temporary file beside it, renamed over it once complete, so that a
    // failed write leaves the old file whole. Without a file (none was read
    // or set) nothing is written. False (logged) when the write failed.
    bool SynchronizeUserDefaults() override;
    // Where the defaults are written when none was read: path, in folder,
    // which the first write makes (with its parents) when missing.
    void SetUserDefaultsFile(const char* path, const char* folder);
    // The first entry of the "AppleLanguages" array (of a plain line: its
    // first comma-separated part, trimmed); without one, the language of the
    // LANG environment variable's locale ("fr_FR.UTF-8" as "fr-FR"), as the
    // device's defaults answer from its language settings; empty when
    // neither names one.
    std::string GetPreferredLanguage() const;

    const std::vector<core::string>& GetOpenedURLs() const { return m_OpenedURLs; }

private:
    int32_t m_InternetReachability = 0;
    int32_t m_SystemLanguage;
    std::vector<core::string> m_OpenedURLs;
    struct UserDefault
    {
        enum Kind
        {
            kString,
            kInteger,
            kBoolean,
            kDouble,
            kArray,
        };
        Kind kind = kString;
        // A text read from a plain "key=value" line.
        bool plainLine = false;
        std::string text;
        int64_t integer = 0;
        double real = 0.0;
        std::vector<std::string> entries;
    };
    std::map<std::string, UserDefault, std::less<>> m_UserDefaults;
    std::string m_UserDefaultsPath;
    std::string m_UserDefaultsFolder;
    const HeadlessDeviceProfile* m_DeviceProfile = nullptr;
    bool m_UserDefaultsChanged = false;
};
