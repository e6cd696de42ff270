/*
 * Turns a model string into a generation number and answers density and stylus questions from that
 * number alone, so the numbers returned by the model tests must agree with those in the later
 * switch and comparison. A model goes through KnownGeneration first, where 0 means no match;
 * DorodDeviceGenerationFromModel then falls back to a code for the family. The fallback codes have
 * densities of their own, so an unlisted phone, tablet or iPod still gets a usable answer. The
 * reachability rule stands apart and shares no data with the rest.
 */
#include "Classes/Dorod/DorodDeviceInfo.h"

#include <cstdlib>
#include <cstring>

namespace
{
bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The number after the comma of a model that starts with prefix (which ends
// with the comma); 0 when no digits follow.
int ModelMinor(const char* model, const char* prefix)
{
    // The model must already start with prefix: the pointer moves on by the prefix's length
    // without a check, so callers test StartsWith first.
    const char* digits = model + std::strlen(prefix);
    int value = 0;
    // The bound on value stops the loop before the int can overflow: the largest result is 99999 *
    // 10 + 9 = 999999.
    for (; *digits >= '0' && *digits <= '9' && value < 100000; ++digits)
        value = value * 10 + (*digits - '0');
    return value;
}

struct ModelEntry
{
    // Compared with StartsWith, so an entry that ends in the comma takes any minor number:
    // "iPhone6,1" gives 18.
    const char* prefix;
    int32_t generation;
};

// Models named whole after their comma, tried in this order after the
// families with ranges of minor numbers.
constexpr ModelEntry kPhoneModels[] = {
    {"iPhone6,", 18},   {"iPhone7,2", 21},  {"iPhone7,1", 22},  {"iPhone8,1", 25},  {"iPhone8,2", 26},
    {"iPhone8,4", 29},  {"iPhone9,1", 31},  {"iPhone9,3", 31},  {"iPhone9,2", 32},  {"iPhone9,4", 32},
    {"iPhone10,1", 37}, {"iPhone10,4", 37}, {"iPhone10,2", 38}, {"iPhone10,5", 38}, {"iPhone10,3", 39},
    {"iPhone10,6", 39},
};

int32_t KnownGeneration(const char* model)
{
    // An exact match, so "iPhone2,2" passes every test here and ends as 10001.
    if (std::strcmp(model, "iPhone2,1") == 0)
        return 3;
    if (StartsWith(model, "iPhone3,"))
        return 8;
    if (StartsWith(model, "iPhone4,"))
        return 11;
    if (StartsWith(model, "iPhone5,"))
        return ModelMinor(model, "iPhone5,") > 2 ? 17 : 13;
    for (const ModelEntry& entry : kPhoneModels)
    {
        if (StartsWith(model, entry.prefix))
            return entry.generation;
    }
    if (std::strcmp(model, "iPod4,1") == 0)
        return 9;
    if (StartsWith(model, "iPod5,"))
        return 14;
    if (StartsWith(model, "iPod7,"))
        return 33;
    // Minor 4 gives 10 and minor 5 gives 15.
    if (StartsWith(model, "iPad2,"))
        return ModelMinor(model, "iPad2,") > 4 ? 15 : 10;
    if (StartsWith(model, "iPad3,"))
        return ModelMinor(model, "iPad3,") > 3 ? 16 : 12;
    if (StartsWith(model, "iPad4,"))
    {
        const int minor = ModelMinor(model, "iPad4,");
        // Tested from the highest range down: minor 3 gives 19, 4 to 6 give 20, and 7 or more give
        // 23.
        return minor >= 7 ? 23 : minor >= 4 ? 20 : 19;
    }
    if (StartsWith(model, "iPad5,"))
    {
        const int minor = ModelMinor(model, "iPad5,");
        // Minor 0, also the result when no digits follow, fits neither test and falls through to
        // the final 0, so "iPad5,0" becomes 10002.
        if (minor == 1 || minor == 2)
            return 28;
        if (minor >= 3)
            return 24;
    }
    if (StartsWith(model, "iPad6,"))
    {
        switch (ModelMinor(model, "iPad6,"))
        {
            case 7: case 8: return 27;
            case 3: case 4: return 30;
            case 11: case 12: return 34;
            // An unlisted minor leaves the switch, fails the remaining prefix tests and returns 0.
            default: break;
        }
    }
    if (StartsWith(model, "iPad7,"))
    {
        switch (ModelMinor(model, "iPad7,"))
        {
            case 1: case 2: return 35;
            case 3: case 4: return 36;
            default: break;
        }
    }
    return 0;
}
} // namespace

int32_t DorodDeviceGenerationFromModel(const char* model)
{
    if (model == nullptr)
        return 0;
    const int32_t known = KnownGeneration(model);
    if (known != 0)
        return known;
    if (StartsWith(model, "iPhone"))
        return 10001;
    if (StartsWith(model, "iPad"))
        return 10002;
    if (StartsWith(model, "iPod"))
        return 10003;
    return 0;
}

int32_t DorodDeviceDPIFromGeneration(int32_t generation)
{
    switch (generation)
    {
        case 3: case 15:
            return 163;
        case 10:
            return 132;
        case 12: case 16: case 19: case 24: case 27: case 30: case 34: case 35: case 36: case 10002:
            return 264;
        case 22: case 26: case 32: case 38:
            return 401;
        case 39:
            return 458;
        case 8: case 9: case 11: case 13: case 14: case 17: case 18: case 20: case 21: case 23: case 25:
        case 28: case 29: case 31: case 33: case 37: case 10001: case 10003:
            return 326;
        default:
            return 0;
    }
}

bool DorodDeviceGenerationSupportsStylus(int32_t generation)
{
    return generation == 27 || generation == 30 || generation == 35 || generation == 36;
}

int32_t DorodInternetReachabilityFromFlags(bool reachable, bool connectionRequired, bool isWWAN)
{
    if (!reachable)
        return 0;
    // Tested before connectionRequired, so a reachable carrier link gives 1 even while its
    // connection is still to be made.
    if (isWWAN)
        return 1;
    return connectionRequired ? 0 : 2;
}
