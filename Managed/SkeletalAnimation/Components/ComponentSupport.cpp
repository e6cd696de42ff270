/*
 * Builds the text logged for a failed read and searches managed text for an ASCII marker.
 */
#include "Managed/SkeletalAnimation/Components/ComponentSupport.h"

#include <cstring>

namespace SkeletalAnimation
{
vo::Vo2ZozString* ReadFailureText(const char* opening, vo::Vo2ZozString* name, vo::Vo2ZozException* error)
{
    // A null error leaves both its message and trace null here.
    vo::Vo2ZozString* message = error != nullptr ? error->message : nullptr;
    vo::Vo2ZozString* trace = error != nullptr ? error->stackTrace : nullptr;
    return vo::Concat(opening, name, "\n", message, "\n", trace);
}

bool LowerContains(const vo::Vo2ZozString* text, const char* marker)
{
    if (text == nullptr)
        return false;
    const int32_t m = static_cast<int32_t>(std::strlen(marker));
    // A text shorter than marker never enters the loop; an empty marker matches at once.
    for (int32_t start = 0; start + m <= text->length; ++start)
    {
        int32_t k = 0;
        for (; k < m; ++k)
        {
            char16_t c = text->chars[start + k];
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
            // Going through unsigned char keeps bytes above 127 from sign-extending.
            if (c != static_cast<char16_t>(static_cast<unsigned char>(marker[k])))
                break;
        }
        if (k == m)
            return true;
    }
    return false;
}
} // namespace SkeletalAnimation
