// The store-review stand-in counts each request in its file, and leaves a
// count file it cannot read alone.
#include "Platform/StoreKit/StoreKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
class StoreKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp fills in the X's in place, which needs a writable array.
        char pattern[] = "/tmp/storekit-XXXXXX";
        m_Folder = mkdtemp(pattern);
        storekit::SetPersistentFolder(m_Folder.string());
    }
    void TearDown() override
    {
        // The folder is cleared before it is deleted, as a later request would otherwise create it
        // again.
        storekit::SetPersistentFolder("");
        std::filesystem::remove_all(m_Folder);
    }
    std::filesystem::path m_Folder;
};

TEST_F(StoreKitTest, EachRequestIsCountedInTheFile)
{
    // No file exists yet, which counts as 0 and not as unreadable.
    EXPECT_EQ(storekit::ReviewRequestCount(), 0);
    RequestStoreReview();
    RequestStoreReview();
    RequestStoreReview();
    EXPECT_EQ(storekit::ReviewRequestCount(), 3);
    std::ifstream in(m_Folder / "storekit" / "review-requests.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "3");
}

TEST_F(StoreKitTest, ACountThatIsNotANumberIsLeftAlone)
{
    std::filesystem::create_directories(m_Folder / "storekit");
    // -4 parses but is negative, 12abc has text after its digits, and an empty file, unlike a
    // missing one, is unreadable.
    for (const char* text : {"x", "-4", "", "12abc"})
    {
        // The temporary stream closes at the end of the statement, so the request below sees the
        // text.
        std::ofstream(m_Folder / "storekit" / "review-requests.txt", std::ios::binary) << text;
        RequestStoreReview();
        EXPECT_EQ(storekit::ReviewRequestCount(), -1) << text;
        std::ifstream in(m_Folder / "storekit" / "review-requests.txt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), text);
    }
    // Without a folder nothing is counted anywhere.
    storekit::SetPersistentFolder("");
    // This returns before any file is touched, and the count is then 0, not the -1 that the file
    // left by the loop would give.
    RequestStoreReview();
    EXPECT_EQ(storekit::ReviewRequestCount(), 0);
}
} // namespace
