/*
 * Connects the managed font to the engine: construction and the queries go through internal calls
 * that receive the wrapper, and the static textureRebuilt delegate passes rebuild notices on to
 * its handlers. NewFont allocates the object and then runs the constructor, which creates the
 * engine font.
 */
#include "Managed/DorodEngine/TextRenderingModule/Font.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
void Font_o::Constructor()
{
    Internal_CreateFont(this, nullptr);
}

void Font_o::add_textureRebuilt(DorodAction1_o* value)
{
    AtomicCombineDelegate(&vo_GetStatics()->textureRebuilt, value);
}

void Font_o::remove_textureRebuilt(DorodAction1_o* value)
{
    AtomicRemoveDelegate(&vo_GetStatics()->textureRebuilt, value);
}

void Font_o::InvokeTextureRebuilt_Internal(Font_o* font)
{
    // The handlers take their arguments as an array of slots; one argument means one slot, holding
    // the font reference itself.
    void* slot = font;
    // The field is read once into a local, so a handler removed on another thread between the test
    // and the call cannot make it null here.
    if (DorodAction1_o* handlers = vo_GetStatics()->textureRebuilt)
        handlers->InvokeWithSlots(&slot);
    vo::NullCheck(font);
}

void Font_o::Internal_CreateFont(Font_o* self, vo::Vo2ZozString* name)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Font::Internal_CreateFont(DorodEngine.Font,System.String)")(self, name);
}

Object_o* Font_o::get_material()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Font::get_material()")(this));
}

bool Font_o::HasCharacter(char16_t c)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, char16_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Font::HasCharacter(System.Char)")(this, c));
}

bool Font_o::get_dynamic()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Font::get_dynamic()")(this));
}

int32_t Font_o::get_fontSize()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Font::get_fontSize()")(this);
}

Font_o* NewFont()
{
    auto* font = static_cast<Font_o*>(vo::ObjectNewChecked(Font_o::vo_Class()));
    // Construction is a separate step from allocation, and Internal_CreateFont is reached through
    // it.
    vo::ConstructorThunk<&Font_o::Constructor>::Call(font);
    return font;
}
} // namespace DorodEngine
