// The largest rectangle with a source's aspect ratio centred in a destination
// (integer arithmetic; a zero source side gives an empty rectangle at 0).
#pragma once

#include <cstdint>

struct FittedRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};

inline FittedRect FitRectWithAspect(int32_t sourceWidth, int32_t sourceHeight, int32_t destinationWidth,
                                    int32_t destinationHeight)
{
    FittedRect rect;
    if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return rect;
    if (int64_t(sourceWidth) * destinationHeight > int64_t(sourceHeight) * destinationWidth)
    {
        rect.width = destinationWidth;
        rect.height = int32_t(int64_t(destinationWidth) * sourceHeight / sourceWidth);
    }
    else
    {
        rect.height = destinationHeight;
        rect.width = int32_t(int64_t(destinationHeight) * sourceWidth / sourceHeight);
    }
    rect.x = (destinationWidth - rect.width) / 2;
    rect.y = (destinationHeight - rect.height) / 2;
    return rect;
}
