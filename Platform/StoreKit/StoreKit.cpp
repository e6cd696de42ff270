/*
 * Keeps a running count of review requests in a small text file. The public functions take one
 * mutex and then call helpers that do not lock, so a request's read, add and write cannot
 * interleave with another thread's. The new count goes to a temporary file that is renamed over
 * the old one, so a failed write leaves the previous count in place.
 */
#include "Platform/StoreKit/StoreKit.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace storekit
{
namespace
{
std::mutex& StoreKitMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

std::string& StoreKitFolder()
{
    static std::string s_Folder;
    return s_Folder;
}

std::string StoreKitCountPath()
{
    return StoreKitFolder() + "/storekit/review-requests.txt";
}

// The caller must hold the mutex, which is not recursive. A missing file is 0, but an unreadable
// one is -1.
long StoreKitReadCount()
{
    const std::string path = StoreKitCountPath();
    std::error_code failure;
    if (!std::filesystem::exists(path, failure))
        return 0;
    std::ifstream in(path, std::ios::binary);
    char buffer[32] = {};
    in.read(buffer, sizeof(buffer) - 1);
    std::string text(buffer, static_cast<size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    long count = 0;
    auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The number must fill the whole text: for 12abc parsing stops at the a, short of the end, and
    // the result is -1.
    if (error != std::errc() || last != text.data() + text.size() || text.empty() || count < 0)
        return -1;
    return count;
}
} // namespace

void SetPersistentFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(StoreKitMutex());
    StoreKitFolder() = folder;
}

long ReviewRequestCount()
{
    std::lock_guard<std::mutex> lock(StoreKitMutex());
    if (StoreKitFolder().empty())
        return 0;
    return StoreKitReadCount();
}
} // namespace storekit

extern "C" void RequestStoreReview()
{
    std::lock_guard<std::mutex> lock(storekit::StoreKitMutex());
    if (storekit::StoreKitFolder().empty())
        return;
    const long count = storekit::StoreKitReadCount();
    // Stopping at this ceiling keeps count + 1 from overflowing where long has 32 bits.
    if (count < 0 || count == 0x7fffffffL)
        return;
    std::error_code failure;
    std::filesystem::create_directories(storekit::StoreKitFolder() + "/storekit", failure);
    const std::string path = storekit::StoreKitCountPath();
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << (count + 1) << "\n";
        // This also catches a folder that could not be created, since the stream then never
        // opened.
        if (!out.flush())
        {
            std::remove(temporary.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}
