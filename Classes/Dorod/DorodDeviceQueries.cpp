/*
 * Answers questions about the device by asking the shell's services and keeping what they say in
 * file-level variables. Texts go through KeptText, which stores only a successful answer; the two
 * numbers fall back to sysconf when the services give nothing positive. Density and stylus support
 * are derived from the device generation on each call. The returned char pointers point into the
 * kept strings, so they live only until that string is replaced or ResetDorodDeviceQueries runs.
 * The variables have no lock.
 */
#include "Classes/Dorod/DorodDeviceQueries.h"

#include "Classes/Dorod/DorodDeviceInfo.h"
#include "Classes/Dorod/DorodShellServices.h"

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
// A text kept once the platform gave one.
struct KeptText
{
    // No value means not answered yet; an empty string from a successful request is an answer and
    // is kept.
    std::optional<std::string> value;

    template <typename Ask>
    const char* Get(Ask ask)
    {
        if (!value)
        {
            core::string answer;
            if (ask(answer))
                value = std::string(answer.c_str());
        }
        // Null only while no request has succeeded; a failed one stores nothing, so the next call
        // asks again.
        return value ? value->c_str() : nullptr;
    }
};

KeptText g_DeviceName, g_SystemName, g_SystemVersion, g_VendorIdentifier, g_UniqueIdentifier;
std::optional<std::string> g_AdvertisingIdentifier;
int32_t g_CPUCount = 0;
int32_t g_PhysicalMemoryMB = 0;

bool AskVendorIdentifier(core::string& identifier)
{
    return GetDorodShellServices().GetVendorIdentifier(identifier);
}
} // namespace

const char* DorodDeviceName()
{
    return g_DeviceName.Get([](core::string& name) { return GetDorodShellServices().GetDeviceName(name); });
}

const char* DorodSystemName()
{
    return g_SystemName.Get([](core::string& name) { return GetDorodShellServices().GetSystemName(name); });
}

const char* DorodSystemVersion()
{
    return g_SystemVersion.Get([](core::string& version) { return GetDorodShellServices().GetSystemVersion(version); });
}

core::string DorodGetOperatingSystem()
{
    const char* name = DorodSystemName();
    const char* version = DorodSystemVersion();
    core::string text(name != nullptr ? name : "");
    text += " ";
    text += version != nullptr ? version : "";
    return text;
}

const char* DorodVendorIdentifier()
{
    return g_VendorIdentifier.Get(&AskVendorIdentifier);
}

const char* DorodDeviceUniqueIdentifier()
{
    return g_UniqueIdentifier.Get(&AskVendorIdentifier);
}

const char* DorodAdvertisingIdentifier()
{
    core::string identifier;
    bool tracking = false;
    // The string is assigned only when the text differs, so a pointer returned earlier stays valid
    // while the identifier is unchanged. A failed request leaves the kept copy alone.
    if (GetDorodShellServices().GetAdvertisingIdentifier(identifier, tracking) &&
        (!g_AdvertisingIdentifier || *g_AdvertisingIdentifier != identifier.c_str()))
        g_AdvertisingIdentifier = std::string(identifier.c_str());
    return g_AdvertisingIdentifier ? g_AdvertisingIdentifier->c_str() : nullptr;
}

bool DorodAdvertisingTrackingEnabled()
{
    core::string identifier;
    bool tracking = false;
    return GetDorodShellServices().GetAdvertisingIdentifier(identifier, tracking) && tracking;
}

bool DorodGetAdvertisingIdentifierInfo(core::string& identifier, bool& trackingEnabled)
{
    // The text and the flag come from two separate service requests. If the service fails, the
    // text may still be the kept one while the flag is false.
    const char* text = DorodAdvertisingIdentifier();
    identifier = text != nullptr ? text : "";
    trackingEnabled = DorodAdvertisingTrackingEnabled();
    return true;
}

int32_t DorodGetCPUCount()
{
    if (g_CPUCount > 0)
        return g_CPUCount;
    int32_t count = GetDorodShellServices().GetProcessorCount();
    if (count <= 0)
    {
        // The range check comes before the narrowing cast, and the -1 that sysconf returns on
        // failure becomes 0.
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online > 0 && online < INT32_MAX ? static_cast<int32_t>(online) : 0;
    }
    // 0 is the mark for not known, so a failed count is not kept and is asked for again.
    if (count > 0)
        g_CPUCount = count;
    return count;
}

core::string DorodGetCPUTypeName()
{
    struct utsname name;
    if (uname(&name) != 0 || name.machine[0] == '\0')
        return core::string("UNKNOWN");
    return core::string(name.machine);
}

int32_t DorodGetCPUFrequency()
{
    return 0;
}

int32_t DorodGetPhysicalMemoryMB()
{
    if (g_PhysicalMemoryMB != 0)
        return g_PhysicalMemoryMB;
    int64_t megabytes = GetDorodShellServices().GetPhysicalMemoryMB();
    if (megabytes <= 0)
    {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        // Both factors are widened before the product, because long can be 32 bits: 1048576 pages
        // of 4096 bytes are 4294967296 bytes, which a 32-bit value can't hold, and give 4096 MB.
        megabytes = pages > 0 && pageSize > 0
                        ? static_cast<int64_t>(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) /
                                               (1024u * 1024u))
                        : 0;
    }
    // An amount that doesn't fit in int32_t becomes 0, which also makes the next call ask again.
    g_PhysicalMemoryMB = megabytes > 0 && megabytes <= INT32_MAX ? static_cast<int32_t>(megabytes) : 0;
    return g_PhysicalMemoryMB;
}

int32_t DorodDeviceDPI()
{
    return DorodDeviceDPIFromGeneration(DorodDeviceGeneration());
}

bool DorodDeviceSupportsStylus()
{
    return DorodDeviceGenerationSupportsStylus(DorodDeviceGeneration());
}

bool DorodDeviceIsIPhone()
{
    const core::string model = DorodGetDeviceModel();
    // Only the first six characters count, so a phone model missing from the generation table is
    // still an iPhone.
    return std::strncmp(model.c_str(), "iPhone", 6) == 0;
}

bool DorodDeviceIsWideGamut()
{
    return GetDorodShellServices().IsWideGamutScreen();
}

void ResetDorodDeviceQueries()
{
    // Destroys the strings, so pointers returned by the text queries before this call must not be
    // used after it.
    for (KeptText* kept : {&g_DeviceName, &g_SystemName, &g_SystemVersion, &g_VendorIdentifier, &g_UniqueIdentifier})
        kept->value.reset();
    g_AdvertisingIdentifier.reset();
    g_CPUCount = 0;
    g_PhysicalMemoryMB = 0;
}
