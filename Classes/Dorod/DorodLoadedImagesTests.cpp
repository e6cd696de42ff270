// The program's path and its loaded images, against what the kernel's map of
// the process lists.
#include "Classes/Dorod/DorodLoadedImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
TEST(DorodLoadedImages, ImagesAreTheMappedLibrariesWithoutTheProgram)
{
    const core::string executable = DorodExecutablePath();
    ASSERT_FALSE(executable.empty());
    EXPECT_NE(std::string(executable.c_str()).find("ShellTests"), std::string::npos);

    const std::vector<core::string> images = DorodLoadedImagePaths();
    std::ifstream maps("/proc/self/maps");
    std::string maplist((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    bool libc = false;
    for (const core::string& image : images)
    {
        EXPECT_NE(image, executable);
        // Every image but the kernel's own (vDSO) is a mapped file, which the
        // map names by its resolved path.
        const std::string path(image.c_str());
        char* resolved = realpath(path.c_str(), nullptr);
        if (path.find("linux-vdso") == std::string::npos)
        {
            ASSERT_NE(resolved, nullptr) << path;
            EXPECT_NE(maplist.find(std::string(resolved) + "\n"), std::string::npos) << path;
        }
        std::free(resolved);
        libc = libc || std::string(image.c_str()).find("libc.so") != std::string::npos;
    }
    EXPECT_TRUE(libc);
    EXPECT_FALSE(DorodIsARKitLoaded());
}
} // namespace
