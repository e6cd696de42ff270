// Fuzzes JsonUtility.FromJsonOverwrite: the input is a JSON text, read into a
// managed object with a field of every kind (numbers of each width, strings,
// engine value types, engine-backed curves and insets, nested classes and
// structs with a fixed buffer, arrays and lists of each, object references,
// and in a second object GUI styles)
// whose arrays and lists start filled. Whatever the text, the call ends in
// the object overwritten or in an ArgumentException, no array grows beyond
// the text's size, and the object prints again.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Managed/DorodEngine/JsonUtility.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Mono/Serialization/Testing/JSONTestClasses.h"

#include <string>

using namespace JSONTesting;

namespace
{
template<class T>
vo::Array<T>* Filled(intptr_t count, T value)
{
    vo::Array<T>* array = vo::Array<T>::New(count);
    for (intptr_t i = 0; i < count; ++i)
        array->Data()[i] = value;
    return array;
}

size_t LengthOf(const vo::Vo2ZozArray* array)
{
    return array != nullptr ? static_cast<size_t>(array->maxLength) : 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartJSONTestRuntime();
    FuzzPieces pieces(data, size);
    // The first piece is the text; the managed string is made from its UTF-8
    // (invalid sequences become replacement characters there).
    vo::Vo2ZozString* json = vo::StringNewLength(pieces.Piece(0), pieces.Length(0));

    Everything_o* object = NewJSONTestObject<Everything_o>();
    object->ints = Filled<int32_t>(3, 1);
    object->texts = Filled<vo::Vo2ZozString*>(2, nullptr);
    object->floats = vo::List<float>::New();
    object->floats->Add(1.0f);
    object->inners = vo::List<Inner_o*>::New();
    object->inners->Add(nullptr);
    object->paddings = Filled<DorodEngine::RectOffset_o*>(1, nullptr);
    try
    {
        DorodEngine::JsonUtility_o::FromJsonOverwrite(json, object);
    }
    catch (const vo::ManagedException& e)
    {
        // Text that is not one JSON object: ArgumentException, nothing else.
        DOROD_FUZZ_CHECK(vo::IsInst(e.GetException(), vo::corlib::ArgumentException()) != nullptr);
        return 0;
    }
    const size_t bound = pieces.Length(0) + 3;
    DOROD_FUZZ_CHECK(LengthOf(object->ints) <= bound);
    DOROD_FUZZ_CHECK(LengthOf(object->texts) <= bound);
    DOROD_FUZZ_CHECK(LengthOf(object->points) <= bound);
    DOROD_FUZZ_CHECK(LengthOf(object->paddings) <= bound);
    DOROD_FUZZ_CHECK(LengthOf(object->references) <= bound);
    DOROD_FUZZ_CHECK(object->floats == nullptr || static_cast<size_t>(object->floats->Count()) <= bound);
    DOROD_FUZZ_CHECK(object->inners == nullptr || static_cast<size_t>(object->inners->Count()) <= bound);

    // What was read prints again, and reads back.
    vo::Vo2ZozString* printed = DorodEngine::JsonUtility_o::ToJson(object, pieces.Length(0) % 2 == 0);
    DOROD_FUZZ_CHECK(printed != nullptr);
    Everything_o* again = NewJSONTestObject<Everything_o>();
    DorodEngine::JsonUtility_o::FromJsonOverwrite(printed, again);

    // The same text into GUI styles, which are copied whole.
    Styled_o* styled = NewJSONTestObject<Styled_o>();
    DorodEngine::JsonUtility_o::FromJsonOverwrite(json, styled);
    DOROD_FUZZ_CHECK(LengthOf(styled->styles) <= bound);
    return 0;
}
