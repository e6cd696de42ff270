// The reader/writer lock over the file system's mounted handlers: the
// engine's readers-writer lock (Runtime/Threads/ReadWriteLock.h), under the
// names the file system uses.
#pragma once

#include "Runtime/Threads/ReadWriteLock.h"

class FileSystemLock : public ReadWriteLock
{
};

class FileSystemReadLock : public ReadLockScope
{
public:
    explicit FileSystemReadLock(FileSystemLock& lock) : ReadLockScope(lock) {}
};

class FileSystemWriteLock : public WriteLockScope
{
public:
    explicit FileSystemWriteLock(FileSystemLock& lock) : WriteLockScope(lock) {}
};
