/*
 * Holds a screen size and at most one requested change, which takes effect only when applied.
 */
#include "Platform/HeadlessApplication/HeadlessScreenManager.h"

HeadlessScreenManager::HeadlessScreenManager(int width, int height)
    : m_Width(IsValidSide(width) ? width : kDefaultWidth), m_Height(IsValidSide(height) ? height : kDefaultHeight),
      m_PendingWidth(0), m_PendingHeight(0)
{
}

void HeadlessScreenManager::RequestResolution(int width, int height)
{
    if (!IsValidSide(width) || !IsValidSide(height))
        return;
    m_PendingWidth = width;
    m_PendingHeight = height;
}

bool HeadlessScreenManager::ApplyPendingResolution()
{
    // Zero can mean "nothing pending" because a valid side is at least 1.
    if (m_PendingWidth == 0)
        return false;
    m_Width = m_PendingWidth;
    m_Height = m_PendingHeight;
    m_PendingWidth = m_PendingHeight = 0;
    return true;
}
