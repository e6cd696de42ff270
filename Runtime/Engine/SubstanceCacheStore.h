// The procedural-material output cache kept in the engine's bundle cache: each
// material folder is an entry of the caching manager's current cache, its
// file list and last use are the entry's "__info", and its bytes count
// against the cache's budget, so that eviction treats it like a downloaded
// bundle.
#pragma once

#include "Runtime/Graphics/SubstanceOutputCache.h"
#include "Runtime/Threads/Mutex.h"

#include <map>

class SubstanceCachingManagerStore : public ISubstanceCacheStore
{
public:
    bool GetFolder(const std::string& name, std::string& path) override;
    bool ReadFileList(const std::string& folder, std::vector<std::string>& files) override;
    // Also settles the folder's accounting: the files added since the last
    // write, and the list itself, become the entry's size in the index.
    void WriteFileList(const std::string& folder, const std::vector<std::string>& files, int64_t time) override;
    void MarkUsed(const std::string& folder, int64_t time) override;
    void AddFile(const std::string& folder, uint64_t size) override;
    bool MakeRoom(uint64_t bytes) override;
    void DeleteFolder(const std::string& folder) override;

private:
    Mutex m_Mutex;
    // Folder -> bytes of the files added and not yet written into its list.
    std::map<std::string, uint64_t> m_PendingBytes;
};

// Installs the process's store as the output cache's (and removes it). The
// player calls them as its engine starts and stops.
void InstallSubstanceCacheStore();
void RemoveSubstanceCacheStore();
