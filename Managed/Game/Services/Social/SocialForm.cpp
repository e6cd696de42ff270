/*
 * Holds the form's single field by reference: a second call replaces the first, and the bytes are
 * not copied.
 */
#include "Managed/Game/Services/Social/SocialForm.h"

namespace SpaceShooter
{
void SocialForm_o::AddBinaryData(vo::Vo2ZozString* name, vo::Array<uint8_t>* bytes, vo::Vo2ZozString* file)
{
    fieldName = name;
    data = bytes;
    fileName = file;
}
} // namespace SpaceShooter
