/*
 * Turns each colour channel into a byte and prints the four as hexadecimal pairs.
 */
#include "Managed/DorodEngine/ColorUtility.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

namespace DorodEngine
{
namespace
{
uint8_t ChannelByte(float component)
{
    // The clamp must precede the cast, which would wrap: 1.2 scales to 306, and as a byte that
    // would be 50, not 255.
    return static_cast<uint8_t>(Mathf_v::Clamp(Mathf_v::RoundToInt(component * 255.0f), 0, 255));
}
} // namespace

vo::Vo2ZozString* ColorUtility_o::ToRGBAText(Color_v color)
{
    uint8_t bytes[4] = {ChannelByte(color.r), ChannelByte(color.g), ChannelByte(color.b), ChannelByte(color.a)};
    vo::Vo2ZozObject* args[4];
    for (int i = 0; i < 4; ++i)
        args[i] = vo::Box(vo::corlib::Byte(), &bytes[i]);
    return vo::StringNew(vo::FormatComposite("{0:X2}{1:X2}{2:X2}{3:X2}", args, 4).c_str());
}
} // namespace DorodEngine
