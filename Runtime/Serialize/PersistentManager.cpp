/*
 * Links instance IDs to objects stored in serialized files, opens those files on demand and loads
 * objects from them. A path gets an index, the index leads to a stream, and m_Remapper translates
 * between an index with a path ID and an instance ID. Loading produces an object, enters it in
 * m_LoadingQueue and fills it from its file; integration later registers it and awakes it. Objects
 * that are only asked for through PreallocateObject wait unread in the queue until
 * LoadRemainingPreallocatedObjects reads them. Locks nest in the order file mutex, loading queue
 * mutex, object registry.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <atomic>

namespace
{
// Installed at start-up on the main thread; read from the loading thread too.
std::atomic<PersistentManager*> g_PersistentManager{nullptr};
} // namespace

PersistentManager* GetPersistentManagerPtr()
{
    // Acquire pairs with the release store in SetPersistentManager: a thread that sees the pointer
    // also sees the manager fully constructed.
    return g_PersistentManager.load(std::memory_order_acquire);
}

void SetPersistentManager(PersistentManager* manager)
{
    g_PersistentManager.store(manager, std::memory_order_release);
}

// ---- The path-name persistent manager ------------------------------------

#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/LoadedScriptBinder.h"
#include "Runtime/Serialize/ResourcePathFromFile.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace
{
// Handed to OpenForReading for files opened by path and for external streams alike.
const uint32_t kCacheBlockSize = 7168;
const int kAwakeFromLoad = 3;
// FindScriptObject looks the script type up by this number, because the type record itself is not
// named here.
const int32_t kMonoScriptClassID = 115;

// __FILE__ and __LINE__ expand inside this helper, so messages sent through it carry this place,
// not the caller's; the text has to say what failed.
void LogError(const core::string& message, InstanceID id = 0)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, id);
}

// Changes only the letters A to Z. Other bytes stay as they are, so names that differ in the case
// of a non-ASCII letter count as different paths. Null gives an empty string.
core::string ToLowerASCII(const char* text)
{
    core::string lower(text != nullptr ? text : "");
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Compares the whole path, ignoring ASCII case; a longer path that merely ends in one of these
// names does not match.
bool IsBuiltinResourcePath(const core::string& path)
{
    const core::string lower = ToLowerASCII(path.c_str());
    return lower == "library/dorod default resources" || lower == "library/dorod editor resources";
}

// Case matters here: "Archive:x" does not start with "archive:". A text shorter than the prefix
// fails at its terminator.
bool StartsWith(const core::string& text, const char* prefix)
{
    return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Looks for a path segment that is exactly "..". In "a/../b" the second segment runs from 2 to 4,
// has length 2 and matches; "a..b" is one segment of length 4 and does not.
bool HasParentSegment(const core::string& path)
{
    size_t start = 0;
    // The bound includes path.size() so that the empty segment after a trailing slash is still a
    // valid start; the next step then goes past the end and the loop stops.
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == core::string::npos)
            end = path.size();
        if (end - start == 2 && path[start] == '.' && path[start + 1] == '.')
            return true;
        start = end + 1;
    }
    return false;
}

// The same manager that CreatePersistentManager publishes through g_PersistentManager, held here
// under its full type. It is a plain pointer, written only by CreatePersistentManager and
// CleanupPersistentManager.
PathNamePersistentManager* g_Manager = nullptr;

// Paths that a file names are opened only inside the data folder, in
// mounted archives and in memory files.
bool IsUnmappedPathAllowedFromFile(const core::string& path, const core::string& physicalPath);
} // namespace

// ---- Integration queue -----------------------------------------------------

int IntegrationQueue::ListOf(const Object& object)
{
    // The awake queues: managers first, then game objects, transforms,
    // assets, components; scripts last.
    return AwakeFromLoadQueue::QueueOf(object);
}

// The item keeps the ID beside the pointer, so that AwakeAll can later check whether the object
// still exists without reading through the pointer.
void IntegrationQueue::Add(Object* object)
{
    if (object == nullptr)
        return;
    m_Lists[ListOf(*object)].push_back({object, object->GetInstanceID(), object->GetType()});
}

// Must run before AwakeAll, which skips an item that the registry does not know. The whole batch
// is registered under one lock, so an object awaking in an early list can already find those in
// later lists.
void IntegrationQueue::RegisterObjects()
{
    LockObjectRegistry();
    for (std::vector<Item>& list : m_Lists)
    {
        for (Item& item : list)
            RegisterObjectWithoutLock(item.object);
    }
    UnlockObjectRegistry();
}

// Awakes list after list and, inside a list, by rising instance ID. The order therefore does not
// depend on how the loading queue happened to be iterated: IDs added as 30, 10, 20 awake as 10,
// 20, 30.
void IntegrationQueue::AwakeAll(int awakeMode)
{
    for (int index = 0; index < kListCount; ++index)
    {
        std::vector<Item>& list = m_Lists[index];
        std::sort(list.begin(), list.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
        // Messages may not be sent while list 1 awakes.
        const bool restricts = index == 1;
        // The restriction is added to those already in force, and the earlier value is put back
        // after the list, so a restriction set by the caller survives. The 0 for other lists is
        // not used.
        const uint32_t previous =
            restricts ? SetExecutionRestrictions(GetExecutionRestrictions() | kDisallowSendMessage) : 0;
        for (const Item& item : list)
        {
            // An object destroyed by an earlier awake is skipped.
            if (FindObjectInRegistry(item.instanceID) == item.object)
                AwakeAfterLoadOutsideThreadContext(*item.object, awakeMode);
        }
        if (restricts)
            SetExecutionRestrictions(previous);
    }
}

size_t IntegrationQueue::Size() const
{
    size_t size = 0;
    for (const std::vector<Item>& list : m_Lists)
        size += list.size();
    return size;
}

// Advances by one object and never past total. With total 4 and scale 0.5, the first step writes 1
// * 0.5 / 4 = 0.125 and the fourth writes 0.5. A total of 0 writes 1 instead of dividing by zero.
void LoadProgress::Step()
{
    current = std::min(current + 1.0f, total);
    if (output != nullptr)
        *output = total == 0.0f ? 1.0f : current * scale / total;
}

void LoadProgress::Loaded(Object* object) const
{
    for (const Callback& callback : callbacks)
        callback.function(object, callback.userData);
}

// ---- Paths -----------------------------------------------------------------

size_t PathNamePersistentManager::JenkinsHash::operator()(InstanceID id) const
{
    // The cast makes the arithmetic unsigned, so negative IDs are accepted and overflow wraps
    // around instead of being undefined.
    uint32_t a = static_cast<uint32_t>(id);
    a = (a + 0x7ed55d16) + (a << 12);
    a = (a ^ 0xc761c23c) ^ (a >> 19);
    a = (a + 0x165667b1) + (a << 5);
    a = (a + 0xd3a2646c) ^ (a << 9);
    a = (a + 0xfd7046c5) + (a << 3);
    a = (a ^ 0xb55a4f09) ^ (a >> 16);
    return a;
}

PathNamePersistentManager::PathNamePersistentManager() = default;

// Closes the files that are still open, external streams included, and drops the lists of
// destroyed objects.
PathNamePersistentManager::~PathNamePersistentManager()
{
    for (size_t i = 0; i < m_Streams.size(); ++i)
        ReleaseStream(static_cast<int>(i), true);
}

// Gives a path its file index, which the rest of the class uses in place of the path. Lookup
// ignores ASCII case, while m_Paths keeps the spelling seen first: after "Data/A", asking for
// "data/a" returns the same index. With create false an unknown path gives -1 and leaves no trace.
int PathNamePersistentManager::InsertPathName(const char* path, bool create)
{
    ScopedMutexLock lock(m_FileMutex);
    const core::string lower = ToLowerASCII(path);
    auto found = m_PathIndices.find(lower);
    if (found != m_PathIndices.end())
        return found->second;
    if (!create)
        return -1;
    // The new index is the old size, and the path, stream and two index maps each grow by one
    // entry below. They must stay the same length, since one index is used in all of them.
    const int index = static_cast<int>(m_Paths.size());
    m_Paths.push_back(core::string(path != nullptr ? path : ""));
    m_PathIndices.emplace(lower, index);
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
    return index;
}

int PathNamePersistentManager::InsertFileReference(const ExternalFileReference& reference, bool create)
{
    return InsertPathName(reference.pathName.c_str(), create);
}

// An index out of range gives an empty string, which OpenStream in turn treats as a path with no
// file.
core::string PathNamePersistentManager::GetPathName(int fileIndex)
{
    ScopedMutexLock lock(m_FileMutex);
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Paths.size())
        return core::string();
    return m_Paths[static_cast<size_t>(fileIndex)];
}

// Makes path open as target from now on; an empty target withdraws the remap. The key is
// lowercased like those of m_PathIndices. A file that is already open is not reopened.
void PathNamePersistentManager::SetPathRemap(const core::string& path, const core::string& target)
{
    ScopedMutexLock lock(m_FileMutex);
    const core::string key = ToLowerASCII(path.c_str());
    if (target.empty())
        m_PathRemaps.erase(key);
    else
        m_PathRemaps.emplace(key, target);
    // A remapped path may open now where it failed before: the remembered
    // failures are tried again.
    for (StreamEntry& stream : m_Streams)
        stream.openFailed = false;
}

// A remap target is used exactly as given; only a path without a remap is made absolute. The
// caller holds the file mutex, which guards m_PathRemaps.
core::string PathNamePersistentManager::PhysicalPath(const core::string& path) const
{
    auto found = m_PathRemaps.find(ToLowerASCII(path.c_str()));
    if (found != m_PathRemaps.end())
        return found->second;
    return ToAbsolutePath(path);
}

// Paths that a file names (its externals) are opened only inside the data
// folder, in mounted archives and in memory files; the engine's own paths
// and remapped ones are trusted.
bool PathNamePersistentManager::IsPathAllowedFromFile(const core::string& path, const core::string& physicalPath) const
{
    if (m_PathRemaps.find(ToLowerASCII(path.c_str())) != m_PathRemaps.end())
        return true;
    return IsUnmappedPathAllowedFromFile(path, physicalPath);
}

bool PathNamePersistentManager::IsResourcePathAllowedFromFile(const core::string& path)
{
    ScopedMutexLock lock(m_FileMutex);
    return IsPathAllowedFromFile(path, PhysicalPath(path));
}

// Returns true if the path may be opened, and leaves it unchanged then. A refused path is logged
// and cleared, so code that goes on to use the string finds it empty. While no manager exists
// there are no remaps to consult, and the plain path rules decide alone.
bool RestrictResourcePathFromFile(core::string& path)
{
    if (path.empty())
        return true;
    const bool allowed = g_Manager != nullptr ? g_Manager->IsResourcePathAllowedFromFile(path)
                                              : IsUnmappedPathAllowedFromFile(path, ToAbsolutePath(path));
    if (allowed)
        return true;
    LogError(Format("The resource file '%s' lies outside the data folder and is not opened.", path.c_str()));
    path.clear();
    return false;
}

namespace
{
bool IsUnmappedPathAllowedFromFile(const core::string& path, const core::string& physicalPath)
{
    // Tested before the archive and memory prefixes, so "archive:/a/../b" is refused as well.
    if (HasParentSegment(path) || HasParentSegment(physicalPath))
        return false;
    if (StartsWith(physicalPath, "archive:") || StartsWith(physicalPath, "mem:") || StartsWith(path, "archive:") ||
        StartsWith(path, "mem:"))
        return true;
    // What is checked is the file the system would open: the physical path
    // in its final form, after '~', "." and ".." and every symbolic link. A
    // relative name must stay below the folder that relative names resolve
    // against (the data folder in the player), any other one below the data
    // folder.
    const bool relative = !path.empty() && path[0] != '/' && path.find(':') == core::string::npos;
    core::string folder = relative ? FileSystem::GetCurrentDirectory() : GetDataPath();
    core::string physical = physicalPath;
    if (relative && (folder.empty() || physical.empty() || physical[0] != '/'))
    {
        // Without a current directory of the engine the process's own one
        // is where a relative name opens.
        char directory[4096];
        // The call also fails when the directory does not fit the buffer. The path is then
        // refused, because there is no folder to compare it with.
        if (getcwd(directory, sizeof(directory)) == nullptr)
            return false;
        // Each missing part is filled in by itself: the folder if the engine reports none, the
        // path if it is not absolute yet. With directory "/game", the physical path "x/y" is
        // checked as "/game/x/y".
        if (folder.empty())
            folder = directory;
        if (physical.empty() || physical[0] != '/')
            physical = AppendPathName(core::string(directory), physical);
    }
    // An empty folder refuses the path rather than letting it match everything.
    return !folder.empty() && IsFinalLocalPathInside(physical, folder);
}
} // namespace

// ---- Streams ---------------------------------------------------------------

PathNamePersistentManager::StreamEntry& PathNamePersistentManager::GetStream(int fileIndex)
{
    StreamEntry& stream = m_Streams[static_cast<size_t>(fileIndex)];
    // Opening is lazy: an entry without a file is tried on each call, and OpenStream decides
    // whether a remembered failure still holds. The caller holds the file mutex and must still
    // check file for null.
    if (stream.file == nullptr)
        OpenStream(fileIndex, stream);
    // Looked up afresh, because opening registers the file's externals and that can add entries to
    // m_Streams.
    return m_Streams[static_cast<size_t>(fileIndex)];
}

bool PathNamePersistentManager::OpenStream(int fileIndex, StreamEntry& stream)
{
    // A copy, since registering externals later in this function can grow m_Paths.
    const core::string path = m_Paths[static_cast<size_t>(fileIndex)];
    if (path.empty())
        return false;
    // Pointers into a file that cannot be opened are followed again frame
    // after frame; the failure is reported once and remembered until a file
    // system change or a scene load may have made the file appear.
    const uint32_t generation = GetFileSystemGeneration();
    // A failure noted at generation 5 is returned silently while the generation stays 5; at 6 the
    // file is tried, and reported, again.
    if (stream.openFailed && stream.openFailedGeneration == generation)
        return false;
    // Stores the generation read before the attempt, so a file system change that happens during
    // it still leads to a new try.
    auto failed = [&stream, generation]() {
        stream.openFailed = true;
        stream.openFailedGeneration = generation;
        return false;
    };
    const core::string physical = PhysicalPath(path);
    // Only paths first learned from another file's externals are checked; a path that the engine
    // asked for itself is opened wherever it lies.
    if (stream.namedByFile && !IsPathAllowedFromFile(path, physical))
    {
        LogError(Format("The serialized file '%s' lies outside the data folder and is not opened.", path.c_str()));
        return failed();
    }
    if (!FileExists(physical))
    {
        LogError(Format("The serialized file '%s' does not exist.", physical.c_str()));
        return failed();
    }
    // Decided by the logical path, so built-in resources keep their flag when a remap sends them
    // to another physical file.
    const uint32_t flags = IsBuiltinResourcePath(path) ? kSerializedFileBuiltinResourcesFlag : 0;
    SerializedFile* file = new SerializedFile(kMemSerialization);
    // The resource files beside it are read whole now; "resS" is read later
    // by path.
    ResourceImage* images[3] = {nullptr, nullptr, nullptr};
    const char* const extensions[2] = {".resG", ".res"};
    for (int slot = 0; slot < 2; ++slot)
    {
        // The extension is appended to the full name: "/data/level0" looks for "/data/level0.resG"
        // and "/data/level0.res". A missing one leaves its slot null, as the third slot is in any
        // case.
        const core::string imagePath = physical + extensions[slot];
        if (FileExists(imagePath))
            images[slot] = new ResourceImage(imagePath, kMemResource);
    }
    // 0 means success. The value stays in the entry, where GetLoadErrorMessage picks its text by
    // it.
    stream.loadResult = file->OpenForReading(physical, images, kCacheBlockSize, false, flags, 0, -1);
    if (stream.loadResult != 0)
    {
        file->Release();
        return failed();
    }
    stream.openFailed = false;
    // The entry is completed before RegisterExternals, which may grow m_Streams; the stream
    // reference is not used after that call.
    stream.file = file;
    RegisterExternals(fileIndex, *file);
    return true;
}

// Builds the two maps between a file's own numbering and the global file indices. Local numbers
// start at 1 because 0 means the file itself. If file 4 names externals with global indices 7 and
// 2, then 1 maps to 7, 2 to 2 and 0 to 4, and the other map holds the reverse.
void PathNamePersistentManager::RegisterExternals(int fileIndex, SerializedFile& file)
{
    for (size_t k = 1; k <= file.GetExternalCount(); ++k)
    {
        const ExternalFileReference& reference = file.GetExternal(k - 1);
        // Asked before the insertion below, after which the path would always be known.
        const bool known = InsertPathName(reference.pathName.c_str(), false) != -1;
        const int global = InsertFileReference(reference, true);
        // A path that only a file names is opened under the restrictions of
        // IsPathAllowedFromFile.
        if (!known)
            m_Streams[static_cast<size_t>(global)].namedByFile = true;
        m_GlobalToLocal[static_cast<size_t>(fileIndex)][global] = static_cast<int32_t>(k);
        m_LocalToGlobal[static_cast<size_t>(fileIndex)][static_cast<int32_t>(k)] = global;
    }
    // Written after the loop, so that a file listing itself among its externals is still written
    // as local 0.
    m_GlobalToLocal[static_cast<size_t>(fileIndex)][fileIndex] = 0;
    m_LocalToGlobal[static_cast<size_t>(fileIndex)][0] = fileIndex;
}

// Closes the stream but keeps its path, its index and its two index maps; callers that want the
// maps emptied do it themselves. Without releaseDestroyedList the list outlives the file, and
// destroyed objects stay hidden when the file is opened again.
void PathNamePersistentManager::ReleaseStream(int fileIndex, bool releaseDestroyedList)
{
    StreamEntry& stream = m_Streams[static_cast<size_t>(fileIndex)];
    if (releaseDestroyedList)
        stream.destroyed.reset();
    stream.sceneIDs.clear();
    if (stream.file != nullptr)
    {
        stream.file->Release();
        stream.file = nullptr;
    }
}

// Opens the file if needed and returns null if that fails. The pointer remains the stream's: it is
// released when the stream is unloaded.
SerializedFile* PathNamePersistentManager::GetSerializedFile(const char* path)
{
    ScopedMutexLock lock(m_FileMutex);
    const int index = InsertPathName(path, true);
    return index < 0 ? nullptr : GetStream(index).file;
}

bool PathNamePersistentManager::IsStreamLoaded(const char* path)
{
    ScopedMutexLock lock(m_FileMutex);
    // Asking must not create an index, so an unknown path is simply not loaded.
    const int index = InsertPathName(path, false);
    return index >= 0 && m_Streams[static_cast<size_t>(index)].file != nullptr;
}

// Opens a stream from a given place, possibly a part of a larger file, and enters it under a
// logical path. From then on lookups of that path find this file without going through
// PhysicalPath. It fails if the path already has an open file, and a failure here is not
// remembered as OpenStream remembers its own.
bool PathNamePersistentManager::LoadExternalStream(const core::string& path, const core::string& physicalPath,
                                                   uint32_t openFlags, uint64_t startOffset, int64_t size)
{
    ScopedMutexLock lock(m_FileMutex);
    const int index = InsertPathName(path.c_str(), true);
    if (index < 0)
        return false;
    StreamEntry& stream = m_Streams[static_cast<size_t>(index)];
    if (stream.file != nullptr)
    {
        LogError("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!FileExists(physicalPath))
        return false;
    SerializedFile* file = new SerializedFile(kMemSerialization);
    stream.loadResult = file->OpenForReading(physicalPath, nullptr, kCacheBlockSize, false, openFlags, startOffset, size);
    if (stream.loadResult != 0)
    {
        file->Release();
        return false;
    }
    // UnloadUnusedStreams tests this mark and leaves the stream open, so it stays until
    // UnloadStream is called for it.
    file->SetIsExternalStream(true);
    stream.file = file;
    RegisterExternals(index, *file);
    // The set has its own mutex, so IsExternalStream need not wait for a load that holds the file
    // mutex. It is taken after the file mutex here and in UnloadStream.
    ScopedMutexLock setLock(m_ExternalSetMutex);
    m_ExternalStreams.insert(path);
    return true;
}

bool PathNamePersistentManager::IsExternalStream(const core::string& path)
{
    ScopedMutexLock lock(m_ExternalSetMutex);
    return m_ExternalStreams.count(path) != 0;
}

// Does nothing for a path that is unknown or not open. Instance IDs already given to objects of
// the file stay bound; ForgetFileInstanceIDs is the separate step that drops them.
void PathNamePersistentManager::UnloadStream(const char* path, bool releaseDestroyedList)
{
    ScopedMutexLock lock(m_FileMutex);
    const int index = InsertPathName(path, false);
    if (index < 0 || m_Streams[static_cast<size_t>(index)].file == nullptr)
        return;
    ReleaseStream(index, releaseDestroyedList);
    // The local numbers belong to the file just closed; RegisterExternals fills both maps again at
    // the next opening.
    m_GlobalToLocal[static_cast<size_t>(index)].clear();
    m_LocalToGlobal[static_cast<size_t>(index)].clear();
    // The set holds the path as the external stream was loaded under, which
    // may differ in case from the form that first took the file index.
    ScopedMutexLock setLock(m_ExternalSetMutex);
    m_ExternalStreams.erase(path);
}

int PathNamePersistentManager::UnloadUnusedStreams(int* stayingOut)
{
    ScopedMutexLock lock(m_FileMutex);
    int released = 0;
    int staying = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        StreamEntry& stream = m_Streams[i];
        if (stream.file == nullptr)
            continue;
        // A file with destroyed objects has to stay, because releasing it below would also drop
        // that list and the destroyed objects would be offered for loading again.
        if (stream.file->IsExternalStream() || (stream.destroyed != nullptr && !stream.destroyed->empty()))
        {
            ++staying;
            continue;
        }
        ReleaseStream(static_cast<int>(i), true);
        m_GlobalToLocal[i].clear();
        m_LocalToGlobal[i].clear();
        ++released;
    }
    // A caller that asks for the number of files left gets it instead of the console line.
    if (stayingOut != nullptr)
        *stayingOut = staying;
    else
        ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", released, staying);
    return released;
}

core::string PathNamePersistentManager::GetLoadErrorMessage(const char* path)
{
    ScopedMutexLock lock(m_FileMutex);
    const int index = InsertPathName(path, true);
    // Tries to open the file if it is not open, so the message describes a fresh attempt unless a
    // failure is still remembered.
    const int result = index < 0 ? -1 : GetStream(index).loadResult;
    if (result == 1)
        return Format("Failed to load '%s' because its serialized file version is higher than what this version of "
                      "Dorod supports.",
                      path);
    if (result == -1)
        return Format("Unknown error occurred while loading '%s'.", path);
    return core::string();
}

// ---- File objects and IDs --------------------------------------------------

InstanceID PathNamePersistentManager::GetInstanceIDFromPath(const char* path, int64_t localIdentifierInFile)
{
    ScopedMutexLock lock(m_FileMutex);
    FileObjectIdentifier fileObject;
    fileObject.serializedFileIndex = InsertPathName(path, true);
    fileObject.pathID = localIdentifierInFile;
    return m_Remapper.FileObjectToInstanceID(fileObject);
}

// Returns false only for a path without an index. The index itself stays taken.
bool PathNamePersistentManager::ForgetFileInstanceIDs(const char* path)
{
    ScopedMutexLock lock(m_FileMutex);
    const int index = InsertPathName(path, false);
    if (index < 0)
        return false;
    m_Remapper.RemoveFile(index);
    return true;
}

void PathNamePersistentManager::GetLoadedInstanceIDsAtPath(const char* path, std::set<InstanceID>& ids)
{
    ScopedMutexLock lock(m_FileMutex);
    const int index = InsertPathName(path, false);
    if (index >= 0)
        m_Remapper.CollectLoadedIDsOfFile(index, ids);
}

// Appends the IDs that LoadFileCompletely recorded for a scene of an external stream.
// ReleaseStream clears them, so they have to be fetched before the stream is unloaded.
void PathNamePersistentManager::GetSceneInstanceIDsAtPath(const char* path, std::vector<InstanceID>& ids)
{
    ScopedMutexLock lock(m_FileMutex);
    const int index = InsertPathName(path, false);
    if (index < 0 || static_cast<size_t>(index) >= m_Streams.size())
        return;
    const std::vector<InstanceID>& sceneIDs = m_Streams[static_cast<size_t>(index)].sceneIDs;
    ids.insert(ids.end(), sceneIDs.begin(), sceneIDs.end());
}

// Turns a reference as a file stores it into an instance ID. With file 4 whose local 1 is global
// 7, file ID 1 and path ID 12 mean object 12 of file 7, while file ID 0 means object 12 of file 4
// itself. Path ID 0 is the null reference, and an unknown file ID also gives kInstanceIDNone.
InstanceID PathNamePersistentManager::LocalIdentifierToInstanceID(int fileIndex, const LocalFileObjectIdentifier& identifier)
{
    ScopedMutexLock lock(m_FileMutex);
    if (identifier.pathID == 0 || fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Streams.size())
        return kInstanceIDNone;
    FileObjectIdentifier fileObject;
    fileObject.pathID = identifier.pathID;
    if (identifier.fileID != 0)
    {
        const std::map<int32_t, int32_t>& map = m_LocalToGlobal[static_cast<size_t>(fileIndex)];
        auto found = map.find(identifier.fileID);
        if (found == map.end())
            return kInstanceIDNone;
        fileObject.serializedFileIndex = found->second;
    }
    else
        fileObject.serializedFileIndex = fileIndex;
    return m_Remapper.FileObjectToInstanceID(fileObject);
}

// Resolves against the file being read at the moment. Outside a read the active index is -1 and
// the result is kInstanceIDNone.
void PathNamePersistentManager::LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, InstanceID& id)
{
    LocalFileObjectIdentifier local;
    local.fileID = identifier.localSerializedFileIndex;
    local.pathID = identifier.localIdentifierInFile;
    id = LocalIdentifierToInstanceID(m_ActiveReadingFileIndex, local);
}

// The reverse direction, for references being written: the result is relative to the file in
// m_ActiveWritingFileIndex. An ID that has no file object leaves the identifier at its default
// value.
void PathNamePersistentManager::InstanceIDToLocalIdentifier(InstanceID id, LocalSerializedObjectIdentifier& identifier)
{
    ScopedMutexLock lock(m_FileMutex);
    identifier = LocalSerializedObjectIdentifier();
    FileObjectIdentifier fileObject;
    // No file is being written: references have no file to be relative to.
    if (id == kInstanceIDNone || m_ActiveWritingFileIndex == -1 || !m_Remapper.InstanceIDToFileObject(id, fileObject))
        return;
    const size_t writer = static_cast<size_t>(m_ActiveWritingFileIndex);
    auto found = m_GlobalToLocal[writer].find(fileObject.serializedFileIndex);
    int32_t local;
    if (found != m_GlobalToLocal[writer].end())
        local = found->second;
    else
    {
        SerializedFile* file = m_Streams[writer].file;
        if (file == nullptr)
            return;
        // The writer has not referred to that file before, so it is added as a new external. The
        // count after adding is the local number: with two externals present, the third gets 3.
        // Both maps are extended so that they remain each other's reverse.
        ExternalFileReference reference;
        reference.pathName = m_Paths[static_cast<size_t>(fileObject.serializedFileIndex)];
        file->AddExternal(reference);
        local = static_cast<int32_t>(file->GetExternalCount());
        m_GlobalToLocal[writer][fileObject.serializedFileIndex] = local;
        m_LocalToGlobal[writer][local] = fileObject.serializedFileIndex;
    }
    identifier.localSerializedFileIndex = local;
    identifier.localIdentifierInFile = fileObject.pathID;
}

bool PathNamePersistentManager::InstanceIDToFileObject(InstanceID id, FileObjectIdentifier& fileObject)
{
    ScopedMutexLock lock(m_FileMutex);
    return m_Remapper.InstanceIDToFileObject(id, fileObject);
}

// Returns the file only if it opens, holds the object and the object has not been marked
// destroyed. It takes no lock itself: the caller holds the file mutex, and must keep it while
// using the pointer.
SerializedFile* PathNamePersistentManager::GetFileIfObjectAvailable(int fileIndex, int64_t pathID)
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Streams.size())
        return nullptr;
    StreamEntry& stream = GetStream(fileIndex);
    if (stream.file == nullptr || !stream.file->HasObject(pathID))
        return nullptr;
    if (stream.destroyed != nullptr &&
        std::find(stream.destroyed->begin(), stream.destroyed->end(), pathID) != stream.destroyed->end())
        return nullptr;
    return stream.file;
}

// Finds the type without producing the object, though it may open the file. Null stands for an ID
// with no file object, an unavailable file, and an object missing or destroyed.
const TypeRecord* PathNamePersistentManager::GetSerializedType(InstanceID id)
{
    ScopedMutexLock lock(m_FileMutex);
    FileObjectIdentifier fileObject;
    if (!m_Remapper.InstanceIDToFileObject(id, fileObject))
        return nullptr;
    SerializedFile* file = GetFileIfObjectAvailable(fileObject.serializedFileIndex, fileObject.pathID);
    return file != nullptr ? file->GetObjectType(fileObject.pathID) : nullptr;
}

const TypeRecord* PathNamePersistentManager::GetSerializedTypeAtPath(const char* path, int64_t pathID)
{
    ScopedMutexLock lock(m_FileMutex);
    const int index = InsertPathName(path, true);
    SerializedFile* file = index < 0 ? nullptr : GetStream(index).file;
    return file != nullptr ? file->GetObjectType(pathID) : nullptr;
}

// Lists what the file can produce, less the objects marked destroyed, in the order the file gives.
// An unavailable file gives an empty list, the same as a file with nothing to load.
std::vector<int64_t> PathNamePersistentManager::GetLoadableObjectIDs(const char* path)
{
    ScopedMutexLock lock(m_FileMutex);
    std::vector<int64_t> ids;
    const int index = InsertPathName(path, true);
    if (index < 0)
        return ids;
    StreamEntry& stream = GetStream(index);
    if (stream.file == nullptr)
        return ids;
    stream.file->GetProducibleObjectIDs(ids);
    if (stream.destroyed != nullptr)
    {
        const std::vector<int64_t>& destroyed = *stream.destroyed;
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [&](int64_t id) { return std::find(destroyed.begin(), destroyed.end(), id) != destroyed.end(); }),
                  ids.end());
    }
    return ids;
}

// Appends one entry for each ID, null where no type is found, so results line up with the IDs when
// the vector starts empty.
void PathNamePersistentManager::GetSerializedTypes(const InstanceID* ids, size_t count,
                                                   std::vector<const TypeRecord*>& types)
{
    ScopedMutexLock lock(m_FileMutex);
    for (size_t i = 0; i < count; ++i)
        types.push_back(GetSerializedType(ids[i]));
}

void PathNamePersistentManager::GetSerializedTypesAndLocations(const InstanceID* ids, size_t count,
                                                               std::vector<const TypeRecord*>& types,
                                                               std::vector<FileObjectIdentifier>& locations)
{
    ScopedMutexLock lock(m_FileMutex);
    for (size_t i = 0; i < count; ++i)
    {
        types.push_back(GetSerializedType(ids[i]));
        FileObjectIdentifier fileObject;
        // The result is not tested: an ID without a file object still adds an entry, which keeps
        // types and locations in step with the IDs.
        m_Remapper.InstanceIDToFileObject(ids[i], fileObject);
        locations.push_back(fileObject);
    }
}

// Replaces ids but appends to types, so the two match position by position only if types is empty
// on entry.
void PathNamePersistentManager::GetLoadableObjectIDsAndTypes(const char* path, std::vector<int64_t>& ids,
                                                             std::vector<const TypeRecord*>& types)
{
    ScopedMutexLock lock(m_FileMutex);
    ids = GetLoadableObjectIDs(path);
    SerializedFile* file = ids.empty() ? nullptr : GetStream(InsertPathName(path, true)).file;
    for (int64_t id : ids)
        types.push_back(file != nullptr ? file->GetObjectType(id) : nullptr);
}

// Beyond being present in its file, the object needs a type that can be instantiated: one with a
// factory that is not abstract.
bool PathNamePersistentManager::IsObjectAvailable(InstanceID id)
{
    const TypeRecord* type = GetSerializedType(id);
    return type != nullptr && type->HasFactory() && type->isAbstract == 0;
}

// ---- Producing and reading -------------------------------------------------

Object* PathNamePersistentManager::ProduceObject(SerializedFile& file, int fileIndex, int64_t pathID, InstanceID id)
{
    const TypeRecord* type = nullptr;
    LocalFileObjectIdentifier script;
    MemLabel label = kMemSerialization;
    if (!file.GetProduceInfo(pathID, type, script, label))
        return nullptr;
    Object* object = type != nullptr ? Object::Produce(type, type, id, label, kCreateObjectFromNonMainThread) : nullptr;
    if (object == nullptr)
    {
        if (type != nullptr)
            LogError(Format("Could not produce class with ID %d.\nThis could be caused by a class being stripped from "
                            "the build even though it is needed. Try disabling 'Strip Engine Code' in Player Settings.",
                            type->classID));
        else
            LogError("Could not produce class with NULL type.");
        return nullptr;
    }
    // Path ID 0 means that the object names no script.
    if (script.pathID == 0)
        return object;
    if (object->Is<MonoBehaviour>())
    {
        // The binder receives the ID as well as the pointer, because the script object may not be
        // loaded and is null then.
        const InstanceID scriptID = LocalIdentifierToInstanceID(fileIndex, script);
        Object* scriptObject = FindScriptObject(scriptID);
        const LoadedScriptBinder* binder = GetLoadedScriptBinder();
        if (binder != nullptr && binder->bindBehaviourScript != nullptr)
            binder->bindBehaviourScript(object, scriptID, scriptObject);
    }
    else if (ScriptReferenceAccessor accessor = FindScriptReferenceAccessor(type))
    {
        Object* scriptObject = FindScriptObject(LocalIdentifierToInstanceID(fileIndex, script));
        // Here the receiver gets an ID only if the script object was found and is of script type;
        // otherwise it gets kInstanceIDNone.
        if (ScriptReferenceReceiver* receiver = accessor(*object))
            receiver->SetScriptInstanceID(scriptObject != nullptr ? scriptObject->GetInstanceID() : kInstanceIDNone);
    }
    return object;
}

// Searches the loading queue first and then the registry, and loads nothing. An object still
// waiting to be read counts too. The type check in both places rejects an ID that belongs to some
// other kind of object.
Object* PathNamePersistentManager::FindScriptObject(InstanceID id)
{
    // MonoScript's record belongs to the scripting layer: it is found by its
    // class ID.
    const TypeRecord* scriptType = ClassIDToType(kMonoScriptClassID);
    if (id == kInstanceIDNone || scriptType == nullptr)
        return nullptr;
    auto isScript = [scriptType](Object* object) {
        return object != nullptr && object->GetType() != nullptr && object->GetType()->IsDerivedFrom(scriptType);
    };
    {
        ScopedMutexLock queueLock(m_LoadingQueueMutex);
        auto found = m_LoadingQueue.find(id);
        if (found != m_LoadingQueue.end() && isScript(found->second.object))
            return found->second.object;
    }
    LockObjectRegistry();
    Object* registered = FindObjectInRegistry(id);
    UnlockObjectRegistry();
    return isScript(registered) ? registered : nullptr;
}

// Returns the queue entry for an ID, producing the object if there is none. A preallocated object
// is thereby reused, and its flag only ever goes from unread to started. The returned pointer is
// for immediate use, since later loads change the queue.
PathNamePersistentManager::LoadingEntry* PathNamePersistentManager::FindOrCreateLoadingEntry(
    SerializedFile& file, int fileIndex, int64_t pathID, InstanceID id, bool readStarted)
{
    ScopedMutexLock lock(m_LoadingQueueMutex);
    auto found = m_LoadingQueue.find(id);
    if (found != m_LoadingQueue.end())
    {
        if (readStarted)
            found->second.readStarted = 1;
        return &found->second;
    }
    // Producing may call FindScriptObject, which locks the same queue mutex again, so that mutex
    // has to allow nested locking by one thread.
    Object* object = ProduceObject(file, fileIndex, pathID, id);
    if (object == nullptr)
        return nullptr;
    LoadingEntry entry;
    entry.instanceID = id;
    entry.object = object;
    entry.readStarted = readStarted ? 1 : 0;
    return &m_LoadingQueue.emplace(id, entry).first->second;
}

// Performs the actual read: take or make the queue entry, fill the object from the file, then mark
// it ready. The object stays in the queue, neither registered nor awake, until it is integrated. A
// file passed in is used directly, without the availability check that a null one leads to.
Object* PathNamePersistentManager::LoadObjectFromFile(InstanceID id, const FileObjectIdentifier& fileObject,
                                                      SerializedFile* file, bool persistent)
{
    ScopedMutexLock lock(m_FileMutex);
    if (file == nullptr)
        file = GetFileIfObjectAvailable(fileObject.serializedFileIndex, fileObject.pathID);
    if (file == nullptr)
        return nullptr;
    // The entry is marked as started before the read, so a request for the same ID during the read
    // gets this object instead of starting a second read.
    LoadingEntry* entry = FindOrCreateLoadingEntry(*file, fileObject.serializedFileIndex, fileObject.pathID, id, true);
    if (entry == nullptr)
        return nullptr;
    Object* object = entry->object;
    // Set for the length of the read only. References are resolved against it, and LoadObject
    // recognises a recursive load by it. It returns to -1 and not to an earlier value, so reads
    // must not nest.
    m_ActiveReadingFileIndex = fileObject.serializedFileIndex;
    bool tolerant = false;
    const TypeTree* tree = file->ReadObject(fileObject.pathID, kSerializedFileLoadingMode, persistent, *object, &tolerant);
    m_ActiveReadingFileIndex = -1;

    ScopedMutexLock queueLock(m_LoadingQueueMutex);
    object->AwakeOnLoadingThread();
    // Reading may have grown the queue: look the entry up again.
    auto found = m_LoadingQueue.find(id);
    if (found != m_LoadingQueue.end())
    {
        // If the entry has been taken out meanwhile, these notes are dropped; the object is
        // returned all the same.
        found->second.tree = tree;
        found->second.tolerantRead = tolerant ? 1 : 0;
        found->second.ready = 1;
    }
    return object;
}

// Returns the object even if its read has only begun, so the result may be incompletely read. A
// merely preallocated entry does not stop here: it goes on to the read below, which fills that
// same object.
Object* PathNamePersistentManager::ReadObjectFromFile(InstanceID id)
{
    ScopedMutexLock lock(m_FileMutex);
    {
        ScopedMutexLock queueLock(m_LoadingQueueMutex);
        auto found = m_LoadingQueue.find(id);
        if (found != m_LoadingQueue.end() && found->second.readStarted != 0)
            return found->second.object;
        // The main thread registers an object before it leaves the queue, so
        // one integrated since the caller looked in the registry is there
        // now: it is not read into a second object of the same ID.
        LockObjectRegistry();
        // Looked up while the queue mutex is still held, so the object cannot leave the queue
        // between the two checks.
        Object* registered = FindObjectInRegistry(id);
        UnlockObjectRegistry();
        if (registered != nullptr)
            return registered;
    }
    FileObjectIdentifier fileObject;
    if (!m_Remapper.InstanceIDToFileObject(id, fileObject))
        return nullptr;
    return LoadObjectFromFile(id, fileObject, nullptr, true);
}

// Must be entered with the loading queue mutex held, and gives it up on both ways out; the caller
// must not unlock it again. An entry that is not ready is treated as absent.
Object* PathNamePersistentManager::FindLoadedObject(InstanceID id)
{
    auto found = m_LoadingQueue.find(id);
    if (found == m_LoadingQueue.end() || found->second.ready == 0)
    {
        m_LoadingQueueMutex.Unlock();
        return nullptr;
    }
    Object* object = found->second.object;
    m_LoadingQueue.erase(found);
    // Registered before the mutex is released, so another thread does not find the object missing
    // from both places.
    RegisterObjectLocking(object);
    m_LoadingQueueMutex.Unlock();
    // Awake runs after the queue mutex is given up, since it may load further objects.
    AwakeAfterLoadOutsideThreadContext(*object, kAwakeFromLoad);
    return object;
}

// Loads one object and returns it registered and awake, along with whatever else its loading
// queued. An object already read in the background is only integrated, without waiting for the
// file mutex.
Object* PathNamePersistentManager::LoadObject(InstanceID id)
{
    m_LoadingQueueMutex.Lock();
    // The call has released the queue mutex by the time it returns, so the file mutex below is
    // taken with no queue lock held, as the lock order requires.
    if (Object* object = FindLoadedObject(id))
        return object;
    ScopedMutexLock lock(m_FileMutex);
    // Reads happen under the file mutex, and this thread holds it now. An active index therefore
    // means that this same thread is in the middle of a read and has come back here.
    if (m_ActiveReadingFileIndex != -1)
    {
        LogError("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors "
                 "of C# classes may not load objects either. See stacktrace.)");
        return nullptr;
    }
    // Another thread may have registered it meanwhile.
    if (Object* object = FindObjectInRegistry(id))
        return object;
    Object* object = ReadObjectFromFile(id);
    if (object != nullptr)
        IntegratePendingObjects();
    return object;
}

// Only reserves the object; its data is read when LoadRemainingPreallocatedObjects next runs.
Object* PathNamePersistentManager::LoadObjectThreaded(InstanceID id)
{
    return PreallocateObject(id);
}

// Returns an object for the ID at once, possibly unread, so that a reference can be set without a
// nested read. If reading A asks for B and B later asks for A, the second request finds A in the
// queue, and the cycle ends.
Object* PathNamePersistentManager::PreallocateObject(InstanceID id)
{
    // Taken after the file mutex by every caller (see the lock order).
    ScopedMutexLock fileLock(m_FileMutex);
    ScopedMutexLock lock(m_LoadingQueueMutex);
    LockObjectRegistry();
    Object* registered = FindObjectInRegistry(id);
    UnlockObjectRegistry();
    if (registered != nullptr)
        return registered;
    auto found = m_LoadingQueue.find(id);
    if (found != m_LoadingQueue.end())
        return found->second.object;
    FileObjectIdentifier fileObject;
    if (!m_Remapper.InstanceIDToFileObject(id, fileObject))
        return nullptr;
    SerializedFile* file = GetFileIfObjectAvailable(fileObject.serializedFileIndex, fileObject.pathID);
    if (file == nullptr)
        return nullptr;
    LoadingEntry* entry = FindOrCreateLoadingEntry(*file, fileObject.serializedFileIndex, fileObject.pathID, id, false);
    return entry != nullptr ? entry->object : nullptr;
}

// Sees only objects whose read is finished; FindInLoadingQueueAny also returns those preallocated
// or being read.
Object* PathNamePersistentManager::FindInLoadingQueue(InstanceID id)
{
    ScopedMutexLock lock(m_LoadingQueueMutex);
    auto found = m_LoadingQueue.find(id);
    return found != m_LoadingQueue.end() && found->second.ready != 0 ? found->second.object : nullptr;
}

Object* PathNamePersistentManager::FindInLoadingQueueAny(InstanceID id)
{
    ScopedMutexLock lock(m_LoadingQueueMutex);
    auto found = m_LoadingQueue.find(id);
    return found != m_LoadingQueue.end() ? found->second.object : nullptr;
}

size_t PathNamePersistentManager::GetLoadingQueueSize()
{
    ScopedMutexLock lock(m_LoadingQueueMutex);
    return m_LoadingQueue.size();
}

// Reads the objects that were only preallocated, in rounds, because reading one can preallocate
// others. If B waits and asks for C, the first round reads B, the second C, and the third finds
// nothing and returns.
void PathNamePersistentManager::LoadRemainingPreallocatedObjects()
{
    ScopedMutexLock lock(m_FileMutex);
    for (;;)
    {
        std::vector<InstanceIDRemapper::Entry> entries;
        {
            // Only the IDs are collected under the queue mutex. Reading while iterating would
            // change the container under the loop.
            ScopedMutexLock queueLock(m_LoadingQueueMutex);
            for (const auto& pair : m_LoadingQueue)
            {
                if (pair.second.readStarted == 0)
                {
                    InstanceIDRemapper::Entry entry;
                    entry.instanceID = pair.first;
                    entries.push_back(entry);
                }
            }
        }
        if (entries.empty())
            return;
        std::vector<InstanceID> ids;
        ids.reserve(entries.size());
        // Kept separately, because sorting may reorder the entries and an entry can come back with
        // its ID set to kInstanceIDNone.
        for (const InstanceIDRemapper::Entry& entry : entries)
            ids.push_back(entry.instanceID);
        m_Remapper.ResolveAndSort(entries.data(), entries.size(), true);
        for (const InstanceIDRemapper::Entry& entry : entries)
        {
            if (entry.instanceID != kInstanceIDNone)
                LoadObjectFromFile(entry.instanceID, entry.fileObject, nullptr, true);
        }
        // An entry that is still unread can never be read: its ID maps to no
        // file object any more, or its file is gone or destroyed the object.
        // Mark it read so the loop ends; it integrates with its produced
        // state.
        ScopedMutexLock queueLock(m_LoadingQueueMutex);
        for (InstanceID id : ids)
        {
            auto found = m_LoadingQueue.find(id);
            if (found != m_LoadingQueue.end() && found->second.readStarted == 0)
            {
                found->second.readStarted = 1;
                found->second.ready = 1;
            }
        }
    }
}

// Moves the queue's present content into the game: collect, register, remove, awake. Entries are
// taken whether read or not, so LoadRemainingPreallocatedObjects has to run first.
void PathNamePersistentManager::IntegrateAllThreadedObjects()
{
    // The objects are registered before they leave the queue, so that a
    // lookup of the loading thread (the registry, then the queue) finds each
    // of them in one place or the other at every moment.
    IntegrationQueue queue;
    std::vector<InstanceID> taken;
    {
        ScopedMutexLock lock(m_LoadingQueueMutex);
        taken.reserve(m_LoadingQueue.size());
        for (auto& pair : m_LoadingQueue)
        {
            queue.Add(pair.second.object);
            taken.push_back(pair.first);
        }
    }
    queue.RegisterObjects();
    {
        ScopedMutexLock lock(m_LoadingQueueMutex);
        // Removed one ID at a time and not by clearing, so entries added after the snapshot stay
        // for the next call.
        for (InstanceID id : taken)
            m_LoadingQueue.erase(id);
    }
    // Last, when the objects are registered and out of the queue; what an awake loads then goes
    // into the queue as new entries.
    queue.AwakeAll(kAwakeFromLoad);
}

// Repeats until the queue is empty, because awaking objects may queue more. Both mutexes are held
// throughout, so no other thread can add entries between the rounds.
void PathNamePersistentManager::IntegratePendingObjects()
{
    ScopedMutexLock fileLock(m_FileMutex);
    ScopedMutexLock lock(m_LoadingQueueMutex);
    while (!m_LoadingQueue.empty())
    {
        LoadRemainingPreallocatedObjects();
        IntegrateAllThreadedObjects();
    }
}

// Hands the chosen objects to the caller's queue and forgets them here. They are not registered
// yet: the caller continues with RegisterObjects and then AwakeAll. IDs not in the loading queue
// are skipped.
void PathNamePersistentManager::ExtractThreadedObjectsByID(const InstanceID* ids, size_t count, IntegrationQueue& queue)
{
    ScopedMutexLock lock(m_LoadingQueueMutex);
    for (size_t i = 0; i < count; ++i)
    {
        auto found = m_LoadingQueue.find(ids[i]);
        if (found == m_LoadingQueue.end())
            continue;
        queue.Add(found->second.object);
        m_LoadingQueue.erase(found);
    }
}

// Uses a temporary IntegrationQueue only to group the IDs by awake list; nothing is integrated and
// the loading queue is unchanged. Inside a list the IDs are not sorted, as only AwakeAll does
// that.
void PathNamePersistentManager::CopyThreadedObjectIDs(std::vector<InstanceID>& ids)
{
    IntegrationQueue queue;
    {
        ScopedMutexLock lock(m_LoadingQueueMutex);
        for (auto& pair : m_LoadingQueue)
            queue.Add(pair.second.object);
    }
    for (int list = 0; list < IntegrationQueue::kListCount; ++list)
    {
        for (const IntegrationQueue::Item& item : queue.List(list))
            ids.push_back(item.instanceID);
    }
}

// Replaces the IDs of objects already queued or registered by kInstanceIDNone and keeps the
// array's length, so positions still match the caller's other arrays. The queue is checked first:
// an object that IntegrateAllThreadedObjects moves in between is registered before it leaves the
// queue, so the second check finds it.
void PathNamePersistentManager::FilterLoadedIDs(InstanceID* ids, size_t count)
{
    {
        ScopedMutexLock lock(m_LoadingQueueMutex);
        for (size_t i = 0; i < count; ++i)
        {
            if (m_LoadingQueue.count(ids[i]) != 0)
                ids[i] = kInstanceIDNone;
        }
    }
    LockObjectRegistry();
    for (size_t i = 0; i < count; ++i)
    {
        if (ids[i] != kInstanceIDNone && FindObjectInRegistry(ids[i]) != nullptr)
            ids[i] = kInstanceIDNone;
    }
    UnlockObjectRegistry();
}

// Reads a set of objects into the loading queue and leaves integration to the caller. The IDs are
// copied first, so the filter does not alter the caller's array. An empty set returns before
// anything is read, including objects preallocated earlier.
void PathNamePersistentManager::LoadObjectsThreaded(const InstanceID* ids, size_t count, LoadProgress* progress, bool sort)
{
    if (count == 0)
        return;
    ScopedMutexLock lock(m_FileMutex);
    std::vector<InstanceID> filtered(ids, ids + count);
    FilterLoadedIDs(filtered.data(), filtered.size());
    std::vector<InstanceIDRemapper::Entry> entries(count);
    for (size_t i = 0; i < count; ++i)
        entries[i].instanceID = filtered[i];
    m_Remapper.ResolveAndSort(entries.data(), entries.size(), sort);
    for (const InstanceIDRemapper::Entry& entry : entries)
    {
        // Stepped for skipped IDs too, so that a total equal to count is reached even if part of
        // the set was loaded before.
        if (progress != nullptr)
            progress->Step();
        if (entry.instanceID == kInstanceIDNone)
            continue;
        Object* object = LoadObjectFromFile(entry.instanceID, entry.fileObject, nullptr, true);
        if (object != nullptr && progress != nullptr)
            progress->Loaded(object);
    }
    LoadRemainingPreallocatedObjects();
}

// The blocking form: reads the objects and integrates them before it returns, keeping the file
// mutex across both steps.
void PathNamePersistentManager::LoadObjects(const InstanceID* ids, size_t count)
{
    ScopedMutexLock lock(m_FileMutex);
    LoadObjectsThreaded(ids, count, nullptr, true);
    IntegratePendingObjects();
}

// Reads a file's objects into the loading queue; true means failure. A count of -1 selects the
// loadable objects of the whole file and fills both vectors; otherwise the first count entries of
// pathIDs are read. On return an ID of kInstanceIDNone marks an object that was already loaded and
// is not read again.
bool PathNamePersistentManager::LoadFileCompletely(const char* path, std::vector<int64_t>& pathIDs,
                                                   std::vector<InstanceID>& ids, int count, bool sceneFlag,
                                                   LoadProgress* progress)
{
    ScopedMutexLock lock(m_FileMutex);
    const int index = InsertPathName(path, true);
    if (index < 0)
        return true;
    SerializedFile* file = GetStream(index).file;
    if (file == nullptr)
        return true;
    if (count == -1)
    {
        pathIDs = GetLoadableObjectIDs(path);
        count = static_cast<int>(pathIDs.size());
        // Only here is the total extended; with an explicit count the caller has to have included
        // these objects already.
        if (progress != nullptr)
            progress->total += static_cast<float>(count);
        ids.assign(pathIDs.size(), kInstanceIDNone);
    }
    if (count < 0 || static_cast<size_t>(count) > pathIDs.size())
        return true;
    // Grows the vector if it is too short but never shrinks a longer one.
    ids.resize(std::max(ids.size(), static_cast<size_t>(count)), kInstanceIDNone);

    // A scene takes its IDs arithmetically from one range; a range that
    // cannot fit or is sparse, or a negative path ID, falls back to one ID
    // per object.
    bool range = false;
    if (sceneFlag)
    {
        // The range has to reach the highest path ID, not just the number of objects: path IDs 1,
        // 2 and 5 ask for highest 5 with count 3. A path ID of 0 or below rules a range out before
        // the remapper is asked.
        int64_t highest = 0;
        bool negative = false;
        for (int i = 0; i < count; ++i)
        {
            highest = std::max(highest, pathIDs[static_cast<size_t>(i)]);
            negative |= pathIDs[static_cast<size_t>(i)] < 1;
        }
        range = !negative && m_Remapper.BeginContiguousRange(index, highest, static_cast<size_t>(count));
    }
    for (int i = 0; i < count; ++i)
    {
        FileObjectIdentifier fileObject;
        fileObject.serializedFileIndex = index;
        fileObject.pathID = pathIDs[static_cast<size_t>(i)];
        ids[static_cast<size_t>(i)] = range ? m_Remapper.ContiguousRangeID(fileObject.pathID)
                                            : m_Remapper.FileObjectToInstanceID(fileObject);
    }
    // Only IDs given object by object are filtered; those computed from a range are used as they
    // come.
    if (!range)
        FilterLoadedIDs(ids.data(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        if (progress != nullptr)
            progress->Step();
        if (ids[static_cast<size_t>(i)] == kInstanceIDNone)
            continue;
        FileObjectIdentifier fileObject;
        fileObject.serializedFileIndex = index;
        fileObject.pathID = pathIDs[static_cast<size_t>(i)];
        // Scene objects are read as not persistent, others as persistent. The file is known, so it
        // is passed on and not looked up for each object.
        Object* object = LoadObjectFromFile(ids[static_cast<size_t>(i)], fileObject, file, !sceneFlag);
        if (object != nullptr && progress != nullptr)
            progress->Loaded(object);
    }
    LoadRemainingPreallocatedObjects();
    // A scene of an external stream (an asset bundle's) outlives this call
    // unbound to its file; its owner unloads the stream and must still find
    // what the scene brought in.
    if (sceneFlag && file->IsExternalStream())
    {
        std::vector<InstanceID>& sceneIDs = GetStream(index).sceneIDs;
        for (int i = 0; i < count; ++i)
            if (ids[static_cast<size_t>(i)] != kInstanceIDNone)
                sceneIDs.push_back(ids[static_cast<size_t>(i)]);
    }
    // The file's IDs are unbound only now, because LoadRemainingPreallocatedObjects above still
    // has to resolve them to file objects.
    if (range)
        m_Remapper.EndContiguousRange();
    else if (sceneFlag)
    {
        // As with a range: a scene's objects are not bound to their file
        // afterwards.
        for (int i = 0; i < count; ++i)
            m_Remapper.RemoveInstanceID(ids[static_cast<size_t>(i)]);
    }
    return false;
}

// Keeps LoadFileCompletely's convention: true is failure, and nothing is integrated then.
bool PathNamePersistentManager::LoadFileCompletelyAndIntegrate(const char* path)
{
    ScopedMutexLock lock(m_FileMutex);
    std::vector<int64_t> pathIDs;
    std::vector<InstanceID> ids;
    LoadProgress progress;
    if (LoadFileCompletely(path, pathIDs, ids, -1, false, &progress))
        return true;
    IntegrateAllThreadedObjects();
    return false;
}

// Reads the stored data into the existing object, bypassing the loading queue, so pointers to it
// stay valid. True means success here, unlike in LoadFileCompletely. Objects that the read asked
// for are integrated at the end, after this one has awoken.
bool PathNamePersistentManager::ReloadFromDisk(Object* object)
{
    if (object == nullptr)
        return false;
    ScopedMutexLock lock(m_FileMutex);
    FileObjectIdentifier fileObject;
    if (!m_Remapper.InstanceIDToFileObject(object->GetInstanceID(), fileObject))
    {
        LogError("Trying to reload asset from disk that is not stored on disk", object->GetInstanceID());
        return false;
    }
    SerializedFile* file = GetFileIfObjectAvailable(fileObject.serializedFileIndex, fileObject.pathID);
    if (file == nullptr)
    {
        LogError("Trying to reload asset but can't find object on disk", object->GetInstanceID());
        return false;
    }
    m_ActiveReadingFileIndex = fileObject.serializedFileIndex;
    file->ReadObject(fileObject.pathID, kSerializedFileLoadingMode, true, *object, nullptr);
    m_ActiveReadingFileIndex = -1;
    object->AwakeOnLoadingThread();
    AwakeAfterLoadOutsideThreadContext(*object, kAwakeFromLoad);
    IntegratePendingObjects();
    return true;
}

// Breaks the link between an object and its file. A registered object that is not persistent has
// no such link and is left alone; an ID with no registered object is still unbound.
void PathNamePersistentManager::DetachObjectFromFile(InstanceID id, PersistentManagerDetachMode mode)
{
    Object* registered = FindObjectInRegistry(id);
    if (registered != nullptr && !registered->IsPersistent())
        return;
    ScopedMutexLock lock(m_FileMutex);
    // Has to come before RemoveInstanceID, since marking needs the ID to find the file and path
    // ID.
    if (mode == kPersistentManagerDetachBeingDestroyed)
        MarkObjectUnloaded(id);
    m_Remapper.RemoveInstanceID(id);
    if (registered != nullptr)
        registered->SetPersistentFlag(false);
}

// Notes the object as destroyed, so that GetFileIfObjectAvailable and GetLoadableObjectIDs no
// longer offer it. The file is opened if necessary; if it cannot be opened, nothing is noted.
void PathNamePersistentManager::MarkObjectUnloaded(InstanceID id)
{
    ScopedMutexLock lock(m_FileMutex);
    FileObjectIdentifier fileObject;
    if (!m_Remapper.InstanceIDToFileObject(id, fileObject) || fileObject.serializedFileIndex < 0 ||
        static_cast<size_t>(fileObject.serializedFileIndex) >= m_Streams.size())
        return;
    StreamEntry& stream = GetStream(fileObject.serializedFileIndex);
    if (stream.file == nullptr)
        return;
    if (stream.destroyed == nullptr)
        stream.destroyed.reset(new std::vector<int64_t>());
    stream.destroyed->push_back(fileObject.pathID);
}

// ---- The process's manager -------------------------------------------------

void CreatePersistentManager()
{
    if (g_Manager != nullptr)
        return;
    g_Manager = new PathNamePersistentManager();
    SetPersistentManager(g_Manager);
}

PathNamePersistentManager* GetPersistentManager()
{
    return g_Manager;
}

void CleanupPersistentManager()
{
    if (g_Manager == nullptr)
        return;
    // Withdraws the published pointer only if it still names this manager, so another one
    // installed through SetPersistentManager stays. This comes before the delete, so later callers
    // get null and not a dead object.
    if (GetPersistentManagerPtr() == g_Manager)
        SetPersistentManager(nullptr);
    delete g_Manager;
    g_Manager = nullptr;
}
