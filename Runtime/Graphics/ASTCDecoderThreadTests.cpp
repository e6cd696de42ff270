// The ASTC decoder's tables are built on first use. This program decodes on
// several threads released together before anything has built them, so that
// a thread that found the tables "ready" before they were whole would decode
// wrongly (or be reported by ThreadSanitizer). A program of its own, so that
// no earlier test has built the tables already.
#include "Runtime/Graphics/ASTCDecoder.h"

#include "Runtime/Testing/TestDataFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<uint8_t> ReadASTCThreadTestFile(const std::string& name)
{
    const std::string folder = FindTestDataFolder("DOROD_GRAPHICS_TESTDATA", DOROD_GRAPHICS_TESTDATA_RELATIVE);
    std::ifstream in(folder + "/ASTC/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(ASTCDecoderThreads, DecodeWhileTheTablesAreBuiltFirst)
{
    // Random blocks of 4 x 4 (partitioned ones among them, which read the
    // last table built) and of 12 x 12, decoded by astcenc for reference.
    struct Image
    {
        std::vector<uint8_t> blocks;
        std::vector<uint8_t> expected;
        int block, width, height;
    };
    std::vector<Image> images;
    for (const char* name : {"random-4x4", "random-12x12"})
    {
        const std::vector<uint8_t> file = ReadASTCThreadTestFile(std::string(name) + ".astc");
        ASSERT_GT(file.size(), 16u) << name;
        Image image;
        image.block = file[4];
        image.width = file[7] | (file[8] << 8);
        image.height = file[10] | (file[11] << 8);
        image.blocks.assign(file.begin() + 16, file.end());
        image.expected = ReadASTCThreadTestFile(std::string(name) + ".rgba");
        ASSERT_EQ(image.expected.size(), size_t(image.width) * image.height * 4) << name;
        images.push_back(std::move(image));
    }

    const int kThreads = 6;
    std::atomic<int> waiting{kThreads};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const Image& image = images[size_t(t) % images.size()];
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            std::vector<uint8_t> out(image.expected.size());
            if (t % 3 == 2)
                InitializeASTCDecoder();
            if (!DecompressASTCImage(image.blocks.data(), image.blocks.size(), image.width, image.height,
                                     image.block, out.data(), image.width, image.height) ||
                out != image.expected)
                failures.fetch_add(1);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}
