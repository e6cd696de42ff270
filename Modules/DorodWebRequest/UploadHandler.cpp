#include "Modules/DorodWebRequest/UploadHandler.h"

#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"

void UploadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        WebRequestDelete(this);
}
