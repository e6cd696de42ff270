#include "Classes/Dorod/DorodNoBackupFlag.h"

#include <cerrno>
#include <sys/xattr.h>

namespace
{
const char kNoBackupAttributeName[] = "user.dorod.nobackup";
}

bool DorodUpdateNoBackupFlag(const char* path, int value)
{
    if (path == nullptr || *path == '\0')
        return false;
    if (value != 0)
        return setxattr(path, kNoBackupAttributeName, "1", 1, 0) == 0;
    if (removexattr(path, kNoBackupAttributeName) == 0)
        return true;
    // Not there: the path already has no flag, as long as it exists.
    return errno == ENODATA;
}

bool DorodHasNoBackupFlag(const char* path)
{
    char value = 0;
    return path != nullptr && getxattr(path, kNoBackupAttributeName, &value, 1) == 1 && value == '1';
}
