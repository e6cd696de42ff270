#include "Classes/Dorod/DorodLoadedImages.h"

#include <climits>
#include <cstring>
#include <link.h>
#include <unistd.h>

namespace
{
int AddImage(dl_phdr_info* info, size_t, void* data)
{
    auto* paths = static_cast<std::vector<core::string>*>(data);
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
        paths->push_back(core::string(info->dlpi_name));
    return 0;
}
} // namespace

core::string DorodExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return core::string();
    path[length] = '\0';
    return core::string(path);
}

std::vector<core::string> DorodLoadedImagePaths()
{
    std::vector<core::string> paths;
    // The loader names the program with the empty name; a program loaded by
    // its path is left out by that path as well.
    dl_iterate_phdr(&AddImage, &paths);
    const core::string executable = DorodExecutablePath();
    std::vector<core::string> images;
    for (const core::string& path : paths)
    {
        if (path != executable)
            images.push_back(path);
    }
    return images;
}

bool DorodIsARKitLoaded()
{
    for (const core::string& path : DorodLoadedImagePaths())
    {
        if (std::strstr(path.c_str(), "ARKit") != nullptr)
            return true;
    }
    return false;
}
