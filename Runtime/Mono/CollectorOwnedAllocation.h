#pragma once

// Engine records that belong to managed objects are freed by those objects'
// finalisers. The leak check at exit does not see the collector's heap as a
// root, and the collector runs no finalisers at exit, so what a live managed
// object owns is made inside one of these scopes, outside the check.

#if defined(__SANITIZE_ADDRESS__)
#define DOROD_LEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DOROD_LEAK_SANITIZER 1
#endif
#endif
#if defined(DOROD_LEAK_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

struct CollectorOwnedAllocation
{
#if defined(DOROD_LEAK_SANITIZER)
    CollectorOwnedAllocation() { __lsan_disable(); }
    ~CollectorOwnedAllocation() { __lsan_enable(); }
    CollectorOwnedAllocation(const CollectorOwnedAllocation&) = delete;
    CollectorOwnedAllocation& operator=(const CollectorOwnedAllocation&) = delete;
#endif
};
