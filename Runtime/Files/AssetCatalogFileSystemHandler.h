// The application's named data assets as read-only files under a prefix
// ("res:"): "res:" followed by a name, optionally after '/', opens the asset
// of that name. Flat and read-only.
//
// On this platform a named data asset is a regular file in the "DataAssets"
// folder of the application (beside its "Data" folder). A name that holds
// '/' or "..", or is empty, is refused with an error logged, so that no path
// can reach outside that folder.
//
// The handler keeps no state besides its prefix and folder; each open entry
// holds its own asset (label 55, File) and is used by one thread at a time.
#pragma once

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Utilities/CoreString.h"

class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    // assetFolder empty: the application contents folder of the local file
    // system joined with "DataAssets", looked up at each use.
    explicit AssetCatalogFileSystemHandler(const char* prefix, const char* assetFolder = "");
    ~AssetCatalogFileSystemHandler() override;

    // Read permission only; false for a missing or refused asset.
    bool Open(FileEntryData& entry, FilePermission permission, uint32_t behaviour) override;
    // True with 0 bytes at or past the end.
    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileEntryData& entry) override;
    // A new position past the length is refused.
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    bool Truncate(FileEntryData& entry, uint64_t length) override;
    // The open asset's length, else that of the path's asset (0 when missing).
    uint64_t Size(FileEntryData& entry) override;

    bool CanHandle(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void Bind(FileEntryData& entry) override;
    void Release(FileEntryData& entry) override;
    const char* GetName() override;
    bool IsDirectory(FileEntryData& entry) override;
    bool CreateDirectory(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Enumerate(FileEntryData& entry, FileSystemEntryList& list, bool recursive, void* opaque,
                   uint32_t filter) override;
    bool Exists(FileEntryData& entry) override;

    // The asset name of path: past the prefix and any '/' after it.
    const char* GetAssetName(const char* path) const;

private:
    // The file of the named asset, or empty (logged) for a refused name or an
    // unknown application folder.
    core::string AssetFilePath(const char* path) const;
    // Opens the asset read-only: its descriptor and length, -1 when missing.
    int OpenAsset(const char* path, uint64_t& length) const;

    core::string m_Prefix;
    core::string m_AssetFolder;
};
