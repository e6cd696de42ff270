#include "Runtime/Utilities/Clipboard.h"

namespace
{
core::string& ClipboardText()
{
    // Built on first use, so no static initialisation order matters; freed by
    // the process's exit.
    static core::string s_ClipboardText(kMemString);
    return s_ClipboardText;
}
}

core::string GetClipboardText()
{
    const core::string& text = ClipboardText();
    return core::string(text.c_str(), text.size(), kMemString);
}

void SetClipboardText(const core::string& text)
{
    ClipboardText().assign(text.c_str(), text.size());
}
