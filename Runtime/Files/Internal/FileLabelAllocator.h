// The standard-library allocator of the file systems' containers: memory
// under label 55 (File).
#pragma once

#include "Runtime/Allocator/LabelAllocator.h"

template<class T>
using FileLabelAllocator = LabelAllocator<T, kMemFile>;
