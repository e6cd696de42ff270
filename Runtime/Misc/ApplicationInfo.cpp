/*
 * Caches what an installed table of function pointers tells about the application bundle. An empty
 * string member means not known yet, so an empty answer is asked for again on the next read, while
 * the install mode is asked for once and then kept, whatever it was.
 */
#include "Runtime/Misc/ApplicationInfo.h"

#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

namespace
{
RuntimeLifetimeStatic<ApplicationInfo> s_ApplicationInfo("", "", kRuntimeLifetimeCreateAtInitialize, 0, kMemManager,
                                                         16);
const ApplicationInfoSource* s_Source = nullptr;

core::string Ask(core::string (*query)())
{
    // Callers test s_Source as well, because they read an entry from it before this check runs.
    return s_Source != nullptr && query != nullptr ? query() : core::string(kMemString);
}
} // namespace

void SetApplicationInfoSource(const ApplicationInfoSource* source)
{
    s_Source = source;
}

ApplicationInfo* GetApplicationInfo()
{
    return s_ApplicationInfo.Get();
}

ApplicationInfo::ApplicationInfo()
    : m_BundleIdentifier(kMemString), m_Version(kMemString), m_InstallStore(kMemString), m_InstallMode(0)
{
}

const core::string& ApplicationInfo::GetBundleIdentifier()
{
    if (m_BundleIdentifier.empty())
        m_BundleIdentifier = Ask(s_Source != nullptr ? s_Source->bundleIdentifier : nullptr);
    return m_BundleIdentifier;
}

const core::string& ApplicationInfo::GetVersion()
{
    if (m_Version.empty())
    {
        m_Version = Ask(s_Source != nullptr ? s_Source->shortVersion : nullptr);
        if (m_Version.empty())
            m_Version = Ask(s_Source != nullptr ? s_Source->bundleVersion : nullptr);
    }
    return m_Version;
}

int32_t ApplicationInfo::GetInstallMode()
{
    // Concurrent first callers wait here until the mode is stored. A source installed after that
    // no longer changes it.
    std::call_once(m_InstallModeOnce, [this]() {
        if (s_Source != nullptr && s_Source->installMode != nullptr)
            m_InstallMode = s_Source->installMode();
    });
    return m_InstallMode;
}

const core::string& ApplicationInfo::GetInstallStore()
{
    if (m_InstallStore.empty() && GetInstallMode() == kInstallModeStore)
        m_InstallStore = "Apple Store";
    return m_InstallStore;
}
