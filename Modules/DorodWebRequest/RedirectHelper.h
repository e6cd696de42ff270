// The redirect limit of a request (-1: none) and the redirects followed so far.
#pragma once

#include "Modules/DorodWebRequest/DorodWebRequestError.h"

#include <cstdint>

class RedirectHelper
{
public:
    static constexpr int32_t kDefaultRedirectLimit = 32;
    static constexpr int32_t kMaxRedirectLimit = 128;

    RedirectHelper() { SetRedirectLimit(kDefaultRedirectLimit); }

    // 29 above 128 or below the redirects followed (compared unsigned); else
    // stores the limit, any negative one as -1.
    DorodWebRequestError SetRedirectLimit(int32_t limit);
    // A redirect status counts; 18 once the count exceeds a limit.
    DorodWebRequestError CountRedirect(int64_t status);
    // 302 and 303 turn the next exchange into a GET.
    static bool RedirectUsesGet(int64_t status) { return status == 302 || status == 303; }

    int32_t GetRedirectLimit() const { return m_RedirectLimit; }
    uint32_t GetRedirectCount() const { return m_RedirectCount; }

private:
    int32_t m_RedirectLimit = kDefaultRedirectLimit;
    uint32_t m_RedirectCount = 0;
};
