/*
 * Keeps a camera's two filter lists free of repeated component and function pairs and sorted by
 * component index.
 */
#include "Runtime/Camera/ImageFilterLists.h"

#include <algorithm>

void ImageFilters::AddImageFilter(const RenderImageFilter& entry)
{
    RemoveImageFilter(entry.component, entry.renderFunc);
    std::vector<RenderImageFilter>& list = entry.afterOpaque != 0 ? m_AfterOpaque : m_Final;
    // After the last entry whose component does not come later.
    auto position = list.begin();
    // Scans from the back so that equal indices keep their order of arrival: adding 1 to 0, 1, 2
    // stops at the old 1 and inserts just before 2.
    for (auto it = list.end(); it != list.begin(); --it)
    {
        if ((it - 1)->componentIndex <= entry.componentIndex)
        {
            position = it;
            break;
        }
    }
    list.insert(position, entry);
}

void ImageFilters::RemoveImageFilter(void* component, RenderImageFilterFunc renderFunc)
{
    auto matches = [component, renderFunc](const RenderImageFilter& e) {
        return e.component == component && e.renderFunc == renderFunc;
    };
    m_AfterOpaque.erase(std::remove_if(m_AfterOpaque.begin(), m_AfterOpaque.end(), matches), m_AfterOpaque.end());
    m_Final.erase(std::remove_if(m_Final.begin(), m_Final.end(), matches), m_Final.end());
}
