// The one translation unit that compiles stb_image_resize (Debian's
// libstb-dev). Its working memory comes from the temporary allocator. The
// library's own code is built with warnings off (set in CMakeLists.txt).

#include "Runtime/Allocator/MemoryManager.h"

#define STBIR_MALLOC(size, context) ((void)(context), MemoryAllocate((size), 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__))
#define STBIR_FREE(ptr, context) ((void)(context), MemoryFree((ptr), kMemTempAlloc))
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#undef STB_IMAGE_RESIZE_IMPLEMENTATION
#undef STBIR_MALLOC
#undef STBIR_FREE
