/*
 * Checks and stores a request's redirect limit and counts followed redirects against it, so a
 * chain ends in an error once it passes the limit.
 */
#include "Modules/DorodWebRequest/RedirectHelper.h"

#include "Modules/DorodWebRequest/ResponseHelper.h"

DorodWebRequestError RedirectHelper::SetRedirectLimit(int32_t limit)
{
    // A negative limit passes the unsigned compare: -1 becomes 4294967295, which is below no
    // count.
    if (limit > kMaxRedirectLimit || static_cast<uint32_t>(limit) < m_RedirectCount)
        return kWebErrorRedirectLimitInvalid;
    m_RedirectLimit = limit < 0 ? -1 : limit;
    return kWebErrorOK;
}

DorodWebRequestError RedirectHelper::CountRedirect(int64_t status)
{
    if (!StatusHelper::IsRedirectStatus(status))
        return kWebErrorOK;
    ++m_RedirectCount;
    if (m_RedirectLimit != -1 && m_RedirectCount > static_cast<uint32_t>(m_RedirectLimit))
        return kWebErrorTooManyRedirects;
    return kWebErrorOK;
}
