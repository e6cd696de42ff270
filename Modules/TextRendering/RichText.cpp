#include "Modules/TextRendering/RichText.h"

namespace TextRendering
{

void ApplyFormatChange(dynamic_array<TextFormat>& stack, const TextFormatChange& change)
{
    if ((change.flags & kFormatClosing) != 0)
    {
        if (stack.size() > 1)
            stack.pop_back();
        return;
    }
    TextFormat format = stack.empty() ? TextFormat() : stack.back();
    if ((change.flags & kFormatBold) != 0)
        format.style |= 1;
    if ((change.flags & kFormatItalic) != 0)
        format.style |= 2;
    if ((change.flags & kFormatColor) != 0)
        format.color = change.color;
    if ((change.flags & kFormatSize) != 0)
        format.size = change.size;
    if ((change.flags & kFormatMaterial) != 0)
        format.material = change.material;
    stack.push_back(format);
}

} // namespace TextRendering
