/*
 * Writes, removes and reads a single extended attribute on a path. The flag hook boils its two bit
 * masks down to set, remove or leave alone, and hands the first two to the updater.
 */
#include "Classes/Dorod/DorodNoBackupFlag.h"

#include <cstdint>
#include <sys/xattr.h>

namespace
{
const char kNoBackupAttributeName[] = "user.com.apple.MobileBackup";
constexpr unsigned kFlagBit0 = 1u;
constexpr unsigned kFlagBit3 = 8u;
}

bool DorodUpdateNoBackupFlag(const char* path, int value)
{
    if (path == nullptr || *path == '\0')
        return false;
    if (value != 0)
    {
        const uint8_t attribute = 1;
        return setxattr(path, kNoBackupAttributeName, &attribute, 1, 0) == 0;
    }
    return removexattr(path, kNoBackupAttributeName) == 0;
}

bool DorodApplyNoBackupFlag(const char* path, unsigned mask, unsigned values)
{
    const unsigned bits = kFlagBit0 | kFlagBit3;
    if ((mask & bits) == 0)
        return true;
    // Mask 1 with values 0 stops here and keeps the attribute; mask 9 with values 0 goes on and
    // removes it.
    if ((mask & kFlagBit0) != 0 && (mask & kFlagBit3) == 0 && (values & bits) == 0)
        return true;
    return DorodUpdateNoBackupFlag(path, (values & bits) != 0 ? 1 : 0);
}

bool DorodHasNoBackupFlag(const char* path)
{
    // The buffer holds one byte, so a longer stored value makes getxattr fail and counts as no
    // flag.
    uint8_t value = 0;
    return path != nullptr && getxattr(path, kNoBackupAttributeName, &value, 1) == 1 && value == 1;
}
