// JsonUtility over managed objects: the JSON kinds of the field transfer run
// by the real bindings against test classes with a field of every kind
// (Testing/JSONTestClasses.h).
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Mono/Serialization/Testing/JSONTestClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/JSONObjectWriter.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace DorodEngine;
using namespace JSONTesting;

// A null managed string becomes the text "<null>", so a check against "" tells an empty string
// from a missing one. The temporary from the conversion lives until the returned std::string has
// copied its characters.
std::string Utf8(vo::Vo2ZozString* s)
{
    return s == nullptr ? "<null>" : ScriptingStringToCppString(s).c_str();
}

// Runs fn and turns a managed exception into comparable text: the full class name, a colon and the
// message. It returns "" when nothing was raised, so a test can also assert that a call passes.
// C++ exceptions of other types are not caught here and fail the test.
template<class Fn>
std::string Raised(Fn fn)
{
    try
    {
        fn();
    }
    catch (const vo::ManagedException& e)
    {
        vo::Vo2ZozException* ex = e.GetException();
        std::string text = std::string(vo::ClassGetFullName(ex->klass)) + ": " + Utf8(ex->message);
        // An ArgumentNullException also gets its parameter name in parentheses, for example "
        // (type)". The name is a field of the argument exception's layout, so the cast must follow
        // the class check.
        if (vo::IsInst(ex, vo::corlib::ArgumentNullException()) != nullptr)
            text += " (" + Utf8(static_cast<vo::Vo2ZozArgumentException*>(ex)->paramName) + ")";
        return text;
    }
    return "";
}

// Makes an instance whose fields are still zero or null: Inner_o::value is 0 here, while a
// constructed Inner_o has 7. Tests use it to see which nested objects the transfer creates itself.
template<class T>
T* New()
{
    return NewJSONTestObject<T>();
}
// For classes whose native value the test touches at once: AnimationCurve_o and RectOffset_o are
// made this way because their native pointer is dereferenced right after.
template<class T>
T* Construct()
{
    return static_cast<T*>(ConstructJSONTestObject(T::vo_Class()));
}

// Calls the managed JsonUtility method rather than SerializeObjectToJSON, so its null handling and
// type checks are part of what is tested.
std::string ToJson(vo::Vo2ZozObject* object, bool pretty = false)
{
    return Utf8(JsonUtility_o::ToJson(object, pretty));
}
// Takes the text through a managed string, as a script would. The length comes from the
// terminating zero, so text with an embedded zero would be cut there.
void FromJson(const std::string& text, vo::Vo2ZozObject* object)
{
    JsonUtility_o::FromJsonOverwrite(vo::StringNew(text.c_str()), object);
}

// Allocates a managed array of exactly the listed length and fills it in order through its data
// pointer. Null elements are allowed for reference types and are used to test how missing elements
// are written.
template<class T>
vo::Array<T>* MakeArray(std::initializer_list<T> values)
{
    vo::Array<T>* array = vo::Array<T>::New(static_cast<intptr_t>(values.size()));
    size_t i = 0;
    for (const T& value : values)
        array->Data()[i++] = value;
    return array;
}

// When every test has run, the garbage's engine values are freed before the
// leak check of the test main.
class CollectGarbageAtTheEnd : public ::testing::Environment
{
public:
    // Google Test calls this once after the last test of the program, which also covers garbage
    // that no fixture's TearDown has collected.
    void TearDown() override { CollectJSONTestGarbage(); }
};
// The initializer runs before main, so the environment is registered before the tests start.
// Google Test takes ownership and deletes it; the variable exists to trigger the call and is not
// read, hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const g_CollectGarbageAtTheEnd =
    ::testing::AddGlobalTestEnvironment(new CollectGarbageAtTheEnd());

// Fixture for the tests that need managed objects. The runtime is shared by the whole suite, while
// the callback log is emptied before each test and the garbage collected after it.
class JSONFieldTransferTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite; New, Construct and the bindings all need the
    // started runtime.
    static void SetUpTestSuite() { StartJSONTestRuntime(); }
    // The log is shared between tests and compared as a whole list, so entries left by an earlier
    // test would break the comparison.
    void SetUp() override { GetJSONTestCallbackLog().clear(); }
    // Each test's garbage frees its engine values right after it.
    void TearDown() override { CollectJSONTestGarbage(); }
};

// RapidJSON's own writers print the expected text of a=5, b=0.5 (the float
// widened to double).
std::string OracleIntAndFloat(bool pretty)
{
    rapidjson::StringBuffer buffer;
    // A generic lambda, because RapidJSON's compact and pretty writers are separate types with no
    // virtual interface; both must receive the same sequence of events.
    auto write = [](auto& writer) {
        writer.StartObject();
        writer.Key("a");
        writer.Int(5);
        writer.Key("b");
        // 0.5 is exact in both float and double, so widening leaves the short text 0.5. A value
        // such as 0.1f would print its widened digits instead.
        writer.Double(static_cast<double>(0.5f));
        writer.EndObject();
    };
    if (pretty)
    {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        // States the indent explicitly so the expected text stays at four spaces whatever the
        // library's default is.
        writer.SetIndent(' ', 4);
        write(writer);
    }
    else
    {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        write(writer);
    }
    return buffer.GetString();
}
} // namespace

TEST_F(JSONFieldTransferTest, ToJsonPrintsTheFieldsInOrderCompactOrIndented)
{
    IntAndFloat_o* object = New<IntAndFloat_o>();
    object->a = 5;
    object->b = 0.5f;
    EXPECT_EQ(ToJson(object), OracleIntAndFloat(false));
    EXPECT_EQ(ToJson(object, true), OracleIntAndFloat(true));
    // A null object gives an empty managed string, not a null one: Utf8 would have turned null
    // into "<null>".
    EXPECT_EQ(ToJson(nullptr), "");
    // The object exists, so its field is written as it stands. The 0 shows that writing does not
    // run a constructor on an object that is already there.
    EXPECT_EQ(ToJson(New<Inner_o>()), "{\"value\":0}");
    // A plain System.Object has no serialized fields, yet the result is still a complete, empty
    // JSON object.
    EXPECT_EQ(ToJson(vo::ObjectNewChecked(vo::corlib::Object())), "{}");
}

// The engine types of the fields are the classes the rows name (a Vector3
// written as a plain struct would give the same text).
TEST_F(JSONFieldTransferTest, EveryEngineTypeOfTheFieldsHasItsRow)
{
    const std::pair<vo::ClassInfo*, ScriptFieldRow> cases[] = {
        {Vector3_v::vo_Class(), kScriptFieldRowVector3},     {Vector2Int_v::vo_Class(), kScriptFieldRowVector2Int},
        {Color32_v::vo_Class(), kScriptFieldRowColor32},     {Rect_v::vo_Class(), kScriptFieldRowRect},
        {LayerMask_v::vo_Class(), kScriptFieldRowLayerMask}, {AnimationCurve_o::vo_Class(), kScriptFieldRowAnimationCurve},
        {RectOffset_o::vo_Class(), kScriptFieldRowRectOffset}, {GUIStyle_o::vo_Class(), kScriptFieldRowGUIStyle},
    };
    for (const auto& [klass, row] : cases)
    {
        // Adds the class name to a failure message, since both compared values are bare row
        // numbers.
        SCOPED_TRACE(klass->name);
        EXPECT_EQ(static_cast<int>(row), static_cast<int>(FindScriptFieldRowOfClass(klass)));
    }
}

// Compares the whole text at once, so the member order is checked along with each layout. The
// numeric values are chosen so that a wrong width or signedness changes the printed digits.
TEST_F(JSONFieldTransferTest, EveryFieldKindIsWrittenInItsLayout)
{
    Everything_o* o = New<Everything_o>();
    o->baseValue = -1;
    o->a = 5;
    // 0.1f is not exact: widened to double it is 0.10000000149011612, and those are the digits
    // expected in the text.
    o->b = 0.1f;
    o->flag = true;
    o->byteValue = 200;
    o->s16 = -300;
    // Below the 32-bit range, so a transfer through int32_t would print another number.
    o->s64 = -5000000000LL;
    // A char field is written as its UTF-16 code unit, so 'A' becomes the number 65 and not a
    // string.
    o->ch = u'A';
    o->s8 = -8;
    o->u16 = 65535;
    // Above the signed 32-bit maximum: read as int32_t the same bits would print -294967296.
    o->u32 = 4000000000u;
    // Above the signed 64-bit maximum: treated as int64_t these bits would print
    // -446744073709551616.
    o->u64 = 18000000000000000000ULL;
    o->d = 2.5;
    // Mixes a two-byte UTF-8 character with quotes. The character is expected unescaped in the
    // output, while each quote gets a backslash.
    o->text = vo::StringNew("h\xc3\xa9llo \"q\"");
    o->position = Vector3_v{1, 2, 3};
    o->cell = Vector2Int_v{4, -5};
    o->tint = Color32_v{255, 0, 0, 128};
    o->area = Rect_v{1, 2, 3, 4};
    o->mask.m_Mask = 32;
    o->innerStruct.f = 1.5f;
    // The fixed buffer is laid out as its first element followed by rest, so these four
    // assignments become the single JSON array [1,2,3,4].
    o->innerStruct.buf.FixedElementField = 1;
    o->innerStruct.buf.rest[0] = 2;
    o->innerStruct.buf.rest[1] = 3;
    o->innerStruct.buf.rest[2] = 4;
    o->ints = MakeArray<int32_t>({1, 2, 3});
    // The null string is written as "", so the text does not keep the difference between a null
    // and an empty string.
    o->texts = MakeArray<vo::Vo2ZozString*>({vo::StringNew("x"), nullptr});
    o->points = MakeArray<Vector3_v>({Vector3_v{0, 0, 1}});
    // This field must leave no trace in the text; the non-zero value makes sure it is not merely
    // overlooked as a default.
    o->hidden = 99;
    // curve, padding, inner, floats, inners, paddings, reference, references
    // stay null.
    std::string text = ToJson(o);
    EXPECT_EQ(text,
              "{\"baseValue\":-1,\"a\":5,\"b\":0.10000000149011612,\"flag\":true,\"byteValue\":200,\"s16\":-300,"
              "\"s64\":-5000000000,\"ch\":65,\"s8\":-8,\"u16\":65535,\"u32\":4000000000,\"u64\":18000000000000000000,"
              "\"d\":2.5,\"text\":\"h\xc3\xa9llo \\\"q\\\"\",\"position\":{\"x\":1.0,\"y\":2.0,\"z\":3.0},"
              "\"cell\":{\"x\":4,\"y\":-5},\"tint\":{\"r\":255,\"g\":0,\"b\":0,\"a\":128},"
              "\"area\":{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0},"
              "\"mask\":{\"serializedVersion\":\"2\",\"m_Bits\":32},"
              "\"curve\":{\"serializedVersion\":\"2\",\"m_Curve\":[],\"m_PreInfinity\":2,\"m_PostInfinity\":2,"
              "\"m_RotationOrder\":4},"
              "\"padding\":{\"m_Left\":0,\"m_Right\":0,\"m_Top\":0,\"m_Bottom\":0},"
              "\"inner\":{\"value\":7},"
              "\"innerStruct\":{\"f\":1.5,\"buf\":[1,2,3,4]},"
              "\"ints\":[1,2,3],\"floats\":[],\"texts\":[\"x\",\"\"],\"points\":[{\"x\":0.0,\"y\":0.0,\"z\":1.0}],"
              "\"inners\":[],\"paddings\":[],"
              "\"reference\":{\"m_FileID\":0,\"m_PathID\":0},\"references\":[]}");
    // Writing gave the null nested class a new instance; the engine-backed
    // fields and the arrays stay null.
    ASSERT_NE(o->inner, nullptr);
    // The value 7 comes from the constructor, so the instance was constructed and stored in the
    // field. Calling ToJson can therefore change the object it prints.
    EXPECT_EQ(o->inner->value, 7);
    EXPECT_EQ(o->curve, nullptr);
    EXPECT_EQ(o->padding, nullptr);
    EXPECT_EQ(o->floats, nullptr);
}

// Writes an object, reads the text into an unconstructed one and compares both the second text and
// chosen fields. The values sit at the edges of their types: NaN, infinities, the smallest int64_t
// and the largest uint64_t.
TEST_F(JSONFieldTransferTest, EveryFieldKindReadsBackWhatWasWritten)
{
    Everything_o* o = New<Everything_o>();
    o->baseValue = 3;
    o->a = -7;
    // NaN does not equal itself, so this field is checked with std::isnan and through the text
    // comparison, not with EXPECT_EQ on the value.
    o->b = std::numeric_limits<float>::quiet_NaN();
    o->d = -std::numeric_limits<double>::infinity();
    o->flag = true;
    o->s64 = std::numeric_limits<int64_t>::min();
    o->u64 = std::numeric_limits<uint64_t>::max();
    // A code unit above 255, which would lose its upper byte if chars were transferred as bytes.
    o->ch = u'\x263a';
    o->text = vo::StringNew("line\nbreak \xe2\x98\xba");
    o->position = Vector3_v{0.25f, -1e30f, std::numeric_limits<float>::infinity()};
    o->tint = Color32_v{1, 2, 3, 4};
    o->mask.m_Mask = -1;
    o->curve = Construct<AnimationCurve_o>();
    // m_Ptr holds the address of the native curve, so the key goes straight into the engine value
    // that the transfer has to read.
    reinterpret_cast<::AnimationCurve*>(o->curve->m_Ptr)->AddKey(Keyframe(0.5f, 2.0f));
    o->padding = Construct<RectOffset_o>();
    reinterpret_cast<RectOffsetValue*>(o->padding->nativeRectOffset)->top = 9;
    o->ints = MakeArray<int32_t>({4, 5});
    o->floats = vo::List<float>::New();
    o->floats->Add(1.5f);
    o->floats->Add(-2.0f);
    o->texts = MakeArray<vo::Vo2ZozString*>({vo::StringNew("a"), vo::StringNew("")});
    o->points = MakeArray<Vector3_v>({Vector3_v{1, 2, 3}, Vector3_v{4, 5, 6}});
    o->inners = vo::List<Inner_o*>::New();
    Inner_o* first = New<Inner_o>();
    first->value = 11;
    o->inners->Add(first);
    // The writer replaces this null with a constructed instance before printing it, so the text
    // holds a second element with value 7.
    o->inners->Add(nullptr);
    // Pairs a real element with a null one. The null is printed with a new RectOffset's values, so
    // reading the text gives two real objects.
    o->paddings = MakeArray<RectOffset_o*>({Construct<RectOffset_o>(), nullptr});
    reinterpret_cast<RectOffsetValue*>(o->paddings->Data()[0]->nativeRectOffset)->left = 3;
    o->innerStruct.buf.rest[2] = 44;
    std::string text = ToJson(o, true);

    Everything_o* back = New<Everything_o>();
    FromJson(text, back);
    // Writing the second object again compares all serialized fields in one step, including those
    // without a check of their own below.
    EXPECT_EQ(ToJson(back, true), text);
    EXPECT_EQ(back->baseValue, 3);
    EXPECT_TRUE(std::isnan(back->b));
    EXPECT_EQ(back->d, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(back->s64, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(back->u64, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(back->ch, u'\x263a');
    EXPECT_EQ(Utf8(back->text), "line\nbreak \xe2\x98\xba");
    EXPECT_EQ(back->position.z, std::numeric_limits<float>::infinity());
    EXPECT_EQ(back->mask.m_Mask, -1);
    ASSERT_NE(back->curve, nullptr);
    EXPECT_EQ(reinterpret_cast<::AnimationCurve*>(back->curve->m_Ptr)->GetKeyCount(), 1);
    ASSERT_NE(back->padding, nullptr);
    EXPECT_EQ(reinterpret_cast<RectOffsetValue*>(back->padding->nativeRectOffset)->top, 9);
    ASSERT_NE(back->floats, nullptr);
    // The field was null before the read, so the list itself had to be created along with its two
    // elements.
    EXPECT_EQ(back->floats->Count(), 2);
    EXPECT_EQ(back->floats->At(1), -2.0f);
    ASSERT_NE(back->inners, nullptr);
    ASSERT_EQ(back->inners->Count(), 2);
    EXPECT_EQ(back->inners->At(0)->value, 11);
    // The null element was given an instance by the writer.
    EXPECT_EQ(back->inners->At(1)->value, 7);
    ASSERT_NE(back->paddings, nullptr);
    EXPECT_EQ(reinterpret_cast<RectOffsetValue*>(back->paddings->Data()[0]->nativeRectOffset)->left, 3);
    ASSERT_NE(back->paddings->Data()[1], nullptr);
    EXPECT_EQ(back->innerStruct.buf.rest[2], 44);
    // Private fields are not serialized.
    EXPECT_EQ(text.find("hidden"), std::string::npos);
}

// First covers how JSON values convert to a bool, then what happens to members missing from the
// text. Plain value fields keep their old contents, while engine-backed ones are replaced as a
// whole.
TEST_F(JSONFieldTransferTest, ReadingFollowsTheConversionsAndKeepsAbsentFields)
{
    struct Case
    {
        const char* text;
        bool flag;
    };
    // A bool field is read as a byte with the bool flag: the string true is
    // no number.
    const Case cases[] = {{"{\"flag\":\"true\"}", false}, {"{\"flag\":1}", true}, {"{\"flag\":true}", true},
                          {"{\"flag\":0.0}", false}};
    for (const Case& c : cases)
    {
        Everything_o* o = New<Everything_o>();
        // Starts from the opposite of the expected result. A member that was skipped instead of
        // converted would leave this value behind and fail the check.
        o->flag = !c.flag;
        FromJson(c.text, o);
        EXPECT_EQ(o->flag, c.flag) << c.text;
    }

    Everything_o* o = New<Everything_o>();
    o->a = 42;
    o->position = Vector3_v{1, 2, 3};
    RectOffset_o* padding = Construct<RectOffset_o>();
    // A side that the text below does not mention. Because the RectOffset is read into defaults,
    // this 5 must turn into 0 and not survive.
    reinterpret_cast<RectOffsetValue*>(padding->nativeRectOffset)->right = 5;
    o->padding = padding;
    o->curve = Construct<AnimationCurve_o>();
    // Moves the rotation order off its default of 4, so the later check can tell a replaced curve
    // from one that merely received new keys.
    reinterpret_cast<::AnimationCurve*>(o->curve->m_Ptr)->SetRotationOrder(1);
    // Holds a number inside a string, partial objects and an unknown member. The unknown member is
    // ignored without an error.
    FromJson("{\"b\":\"1e5\",\"position\":{\"y\":9},\"padding\":{\"m_Left\":1},"
             "\"curve\":{\"m_Curve\":[{\"time\":0,\"value\":1},{\"time\":1,\"value\":2}]},\"unknown\":3}",
             o);
    EXPECT_EQ(o->a, 42);
    // The string "1e5" reads as 1 and not 100000: the exponent of a quoted number does not take
    // part in the conversion.
    EXPECT_EQ(o->b, 1.0f);
    EXPECT_EQ(o->position.x, 1.0f);
    // A Vector3 is read in place, so y changes to 9 while x keeps its old 1.
    EXPECT_EQ(o->position.y, 9.0f);
    // Engine-backed values read into defaults: the absent sides become 0.
    EXPECT_EQ(o->padding, padding);
    EXPECT_EQ(reinterpret_cast<RectOffsetValue*>(padding->nativeRectOffset)->left, 1);
    EXPECT_EQ(reinterpret_cast<RectOffsetValue*>(padding->nativeRectOffset)->right, 0);
    ::AnimationCurve* curve = reinterpret_cast<::AnimationCurve*>(o->curve->m_Ptr);
    EXPECT_EQ(curve->GetKeyCount(), 2);
    EXPECT_EQ(curve->GetRotationOrder(), 4);
    EXPECT_EQ(curve->GetPreInfinityInternal(), 2);
    // A null nested class gets a new instance even when its member is absent.
    EXPECT_NE(o->inner, nullptr);
}

// Goes through the three kinds of sequence: arrays of plain values, lists of nested classes and
// fixed buffers. They differ in what null, a wrong node type and a differing count do to the
// existing contents.
TEST_F(JSONFieldTransferTest, ArraysAreResizedOnlyWhenTheCountDiffers)
{
    // The capture counts messages over the whole test, so the expected error count rises from 1 to
    // 2 further down.
    LogCapture log;
    Everything_o* o = New<Everything_o>();
    vo::Array<int32_t>* three = MakeArray<int32_t>({0, 0, 0});
    o->ints = three;
    FromJson("{\"ints\":[7,8,9]}", o);
    // Compares the pointers: with equal counts the elements are overwritten in the existing array,
    // and other holders of that array see the new values.
    EXPECT_EQ(o->ints, three);
    EXPECT_EQ(o->ints->Data()[2], 9);

    // Two elements against three in the text. A managed array cannot grow, so the field must end
    // up with another array of length 3.
    o->ints = MakeArray<int32_t>({0, 0});
    FromJson("{\"ints\":[7,8,9]}", o);
    ASSERT_EQ(o->ints->maxLength, 3u);
    EXPECT_EQ(o->ints->Data()[0], 7);

    // Null gives an empty array rather than a null field, and it is not logged as an error.
    FromJson("{\"ints\":null}", o);
    ASSERT_NE(o->ints, nullptr);
    EXPECT_EQ(o->ints->maxLength, 0u);
    o->ints = MakeArray<int32_t>({1});
    // An object where an array is expected also empties a plain array, but unlike null it logs an
    // error.
    FromJson("{\"ints\":{}}", o);
    ASSERT_NE(o->ints, nullptr);
    EXPECT_EQ(o->ints->maxLength, 0u);
    // One message for two odd inputs: {} was logged and null was not.
    EXPECT_EQ(log.Count(LogType_Error, "Unexpected node type."), 1u);

    // Arrays of nested classes: null empties, a non-array is logged and
    // leaves the list; elements are read in place and created when missing.
    o->inners = vo::List<Inner_o*>::New();
    Inner_o* kept = New<Inner_o>();
    o->inners->Add(kept);
    FromJson("{\"inners\":{}}", o);
    // Here the wrong node type leaves the element in place, while the int array above was emptied
    // by the same input.
    EXPECT_EQ(o->inners->Count(), 1);
    EXPECT_EQ(log.Count(LogType_Error, "Unexpected node type."), 2u);
    // The first element goes into the object already in the list. The second has no object yet, so
    // one is constructed and, as its JSON is empty, keeps the constructor's 7.
    FromJson("{\"inners\":[{\"value\":1},{}]}", o);
    ASSERT_EQ(o->inners->Count(), 2);
    EXPECT_EQ(o->inners->At(0)->value, 1);
    EXPECT_EQ(o->inners->At(1)->value, 7);
    FromJson("{\"inners\":null}", o);
    EXPECT_EQ(o->inners->Count(), 0);

    // A fixed buffer of four takes at most four, and keeps the rest.
    o->innerStruct.buf = Buffer4_o{9, {9, 9, 9}};
    // Six values for four places: the last two are dropped, so rest[2] ends at 4 and nothing is
    // written past the buffer.
    FromJson("{\"innerStruct\":{\"buf\":[1,2,3,4,5,6]}}", o);
    EXPECT_EQ(o->innerStruct.buf.rest[2], 4);
    // A shorter array overwrites the first two places. The third still holds the 3 from the
    // previous read, since the buffer is not cleared first.
    FromJson("{\"innerStruct\":{\"buf\":[5,6]}}", o);
    EXPECT_EQ(o->innerStruct.buf.FixedElementField, 5);
    EXPECT_EQ(o->innerStruct.buf.rest[0], 6);
    EXPECT_EQ(o->innerStruct.buf.rest[1], 3);
}

// Writes a reference to a live component and resolves it again. An ID of another class and the ID
// 0 must both clear the field, so each check starts from a field holding the target.
TEST_F(JSONFieldTransferTest, ReferencesAreInstanceIDsOfTheRightClass)
{
    GameObject& go = CreateGameObjectWithHideFlags("Holder", true, 0, nullptr);
    core::string error;
    auto* target = static_cast<MonoBehaviour*>(AddComponentUnchecked(go, TypeOf<MonoBehaviour>(), Target_o::vo_Class(), &error));
    auto* other = static_cast<MonoBehaviour*>(AddComponentUnchecked(go, TypeOf<MonoBehaviour>(), Other_o::vo_Class(), &error));
    ASSERT_NE(target, nullptr) << error.c_str();
    ASSERT_NE(other, nullptr) << error.c_str();
    // The field needs the managed object of the component, and reading must later give back this
    // same wrapper.
    ScriptingObjectPtr targetWrapper = GetOrCreateScriptingWrapper(target);

    References_o* holder = New<References_o>();
    holder->target = static_cast<Target_o*>(targetWrapper);
    // The instance ID is assigned at run time, so the expected text is built from the component
    // and not written out as a constant.
    const std::string expected =
        "{\"target\":{\"m_FileID\":" + std::to_string(target->GetInstanceID()) + ",\"m_PathID\":0}}";
    EXPECT_EQ(ToJson(holder), expected);

    References_o* back = New<References_o>();
    FromJson(expected, back);
    EXPECT_EQ(static_cast<ScriptingObjectPtr>(back->target), targetWrapper);
    // This ID names a live object, but its class is Other_o and the field's type is Target_o. The
    // result is null and not a wrongly typed reference. The missing m_PathID is no obstacle.
    FromJson("{\"target\":{\"m_FileID\":" + std::to_string(other->GetInstanceID()) + "}}", back);
    EXPECT_EQ(back->target, nullptr);
    // Refills the field so that the next check shows an assignment of null and not a leftover from
    // the previous one.
    back->target = static_cast<Target_o*>(targetWrapper);
    FromJson("{\"target\":{\"m_FileID\":0}}", back);
    EXPECT_EQ(back->target, nullptr);
    DestroyObjectHighLevel(&go);
}

// Maps one instance ID to the file-relative pair {3, 77} and back.
class FileIdentifiers : public PersistentManager
{
public:
    explicit FileIdentifiers(InstanceID id) : m_ID(id) {}
    // Loading finds nothing, so a reference can resolve only to an object that is already in
    // memory, as the test's target is.
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* LoadObjectThreaded(InstanceID) override { return nullptr; }
    Object* FindInLoadingQueue(InstanceID) override { return nullptr; }
    bool IsInstanceIDAvailableInFile(InstanceID) override { return false; }
    void DetachObjectFromFile(InstanceID, PersistentManagerDetachMode) override {}
    void MarkObjectUnloaded(InstanceID) override {}
    void InstanceIDToLocalIdentifier(InstanceID id, LocalSerializedObjectIdentifier& identifier) override
    {
        // An ID other than m_ID gets a default-constructed identifier, so a wrong ID cannot
        // produce the expected pair by accident.
        identifier = id == m_ID ? LocalSerializedObjectIdentifier{3, 77} : LocalSerializedObjectIdentifier{};
    }
    void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, InstanceID& id) override
    {
        // The inverse mapping needs both halves of the pair to match; anything else becomes
        // instance ID 0, which stands for no object.
        id = identifier.localSerializedFileIndex == 3 && identifier.localIdentifierInFile == 77 ? m_ID : 0;
    }

private:
    InstanceID m_ID;
};

TEST_F(JSONFieldTransferTest, WithTheFileFlagReferencesAreFileRelativePairs)
{
    GameObject& go = CreateGameObjectWithHideFlags("Holder", true, 0, nullptr);
    core::string error;
    auto* target = static_cast<MonoBehaviour*>(AddComponentUnchecked(go, TypeOf<MonoBehaviour>(), Target_o::vo_Class(), &error));
    ASSERT_NE(target, nullptr) << error.c_str();
    ScriptingObjectPtr targetWrapper = GetOrCreateScriptingWrapper(target);
    PersistentManager* saved = GetPersistentManagerPtr();
    // The manager lives on this function's stack, so the global pointer must be put back before
    // the function returns.
    FileIdentifiers files(target->GetInstanceID());
    SetPersistentManager(&files);

    References_o* holder = New<References_o>();
    holder->target = static_cast<Target_o*>(targetWrapper);
    core::string text;
    // Calls the transfer directly because JsonUtility passes 0x4000 alone and offers no way to add
    // 0x1.
    SerializeObjectToJSON(holder, text, false, 0x4000 | 0x1);
    EXPECT_STREQ(text.c_str(), "{\"target\":{\"m_FileID\":3,\"m_PathID\":77}}");

    References_o* back = New<References_o>();
    EXPECT_TRUE(DeserializeObjectFromJSON(text.c_str(), text.size(), back, error, 0x1)) << error.c_str();
    EXPECT_EQ(static_cast<ScriptingObjectPtr>(back->target), targetWrapper);
    // Without the flag the same pair is an instance ID, which names nothing.
    EXPECT_TRUE(DeserializeObjectFromJSON(text.c_str(), text.size(), back, error, 0)) << error.c_str();
    // The field held the target from the read before, so null shows that the 3 was looked up as an
    // instance ID and the reference cleared.
    EXPECT_EQ(back->target, nullptr);

    SetPersistentManager(saved);
    DestroyObjectHighLevel(&go);
}

// Covers malformed text, missing arguments and unsupported classes. The order of the checks
// matters: empty text wins over a null object, and the object is checked before the text is read.
TEST_F(JSONFieldTransferTest, TheBindingsRefuseWhatTheyCannotDo)
{
    Inner_o* inner = New<Inner_o>();
    inner->value = 3;
    struct Case
    {
        const char* text;
        const char* raised;
    };
    const Case cases[] = {
        {"[1,2]", "System.ArgumentException: JSON must represent an object type."},
        {"{", "System.ArgumentException: JSON parse error: Missing a name for object member."},
        {"{\"value\":1} x", "System.ArgumentException: JSON parse error: The document root must not be followed by other values."},
        {"{\"value\":\xff", "System.ArgumentException: JSON parse error: Invalid value."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Raised([&] { FromJson(c.text, inner); }), c.raised) << c.text;
        // The text {"value":1} x begins with a valid object, yet value stays 3: the whole text is
        // parsed before the first field is written.
        EXPECT_EQ(inner->value, 3) << c.text;
    }
    // Null or empty text is ignored before anything is checked.
    EXPECT_EQ(Raised([&] { JsonUtility_o::FromJsonOverwrite(nullptr, nullptr); }), "");
    // The object is null as well, so the absence of an exception shows that the text is tested
    // first.
    EXPECT_EQ(Raised([&] { FromJson("", nullptr); }), "");
    // The expected message is taken from the runtime's own exception, so the test depends on the
    // parameter name and not on the wording.
    EXPECT_EQ(Raised([&] { FromJson("{}", nullptr); }),
              std::string("System.ArgumentNullException: ") +
                  Utf8(vo::CreateArgumentNullException("objectToOverwrite")->message) + " (objectToOverwrite)");

    // Engine objects other than scripts are refused; scripts pass.
    vo::Vo2ZozObject* component = vo::ObjectNewChecked(Component_o::vo_Class());
    EXPECT_EQ(Raised([&] { ToJson(component); }), "System.ArgumentException: JsonUtility.ToJson does not support engine types.");
    EXPECT_EQ(Raised([&] { FromJson("{}", component); }),
              "System.ArgumentException: Engine types cannot be overwritten from JSON outside of the Editor.");
    References_o* asset = New<References_o>();
    EXPECT_EQ(ToJson(asset), "{\"target\":{\"m_FileID\":0,\"m_PathID\":0}}");
    Target_o* script = New<Target_o>();
    script->tag = 4;
    FromJson("{\"tag\":6}", script);
    EXPECT_EQ(script->tag, 6);
}

// Unlike FromJsonOverwrite, this entry creates the object itself, so members missing from the text
// keep what the constructor set.
TEST_F(JSONFieldTransferTest, FromJsonMakesAConstructedInstance)
{
    // FromJson takes a managed System.Type, which this helper obtains from the runtime's class
    // information.
    auto typeOf = [](vo::ClassInfo* klass) { return static_cast<vo::Vo2ZozObject*>(vo::ClassGetSystemType(klass)); };
    // The constructor ran (value 7) before the text was read.
    auto* made = static_cast<Everything_o*>(
        JsonUtility_o::FromJson(vo::StringNew("{\"a\":3,\"inners\":[{}]}"), typeOf(Everything_o::vo_Class())));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->a, 3);
    ASSERT_EQ(made->inners->Count(), 1);
    EXPECT_EQ(made->inners->At(0)->value, 7);
    auto* inner = static_cast<Inner_o*>(JsonUtility_o::FromJson(vo::StringNew("{}"), typeOf(Inner_o::vo_Class())));
    ASSERT_NE(inner, nullptr);
    // The text has no members at all, so the 7 can come only from the constructor.
    EXPECT_EQ(inner->value, 7);

    // Empty text returns null before the type is looked at; with non-empty text the same null type
    // raises, as the next check shows.
    EXPECT_EQ(JsonUtility_o::FromJson(vo::StringNew(""), nullptr), nullptr);
    EXPECT_EQ(Raised([&] { JsonUtility_o::FromJson(vo::StringNew("{}"), nullptr); }),
              std::string("System.ArgumentNullException: ") + Utf8(vo::CreateArgumentNullException("type")->message) +
                  " (type)");
    // Target is a script attached to game objects, so FromJson refuses to create one, although an
    // existing instance can be overwritten.
    EXPECT_EQ(Raised([&] { JsonUtility_o::FromJson(vo::StringNew("{}"), typeOf(Target_o::vo_Class())); }),
              "System.ArgumentException: JsonUtility.FromJson cannot create an instance of type 'Target'.");
    EXPECT_EQ(Raised([&] { JsonUtility_o::FromJson(vo::StringNew("[]"), typeOf(Inner_o::vo_Class())); }),
              "System.ArgumentException: JSON must represent an object type.");
}

// A style is replaced as a whole when its member is present, and the style object is then told.
// The log records the style's name at that moment, which shows that the new value is already in
// place.
TEST_F(JSONFieldTransferTest, StylesAreCopiedWholeAndToldOfTheirReplacement)
{
    Styled_o* o = New<Styled_o>();
    // A null style is written as a new style's value; the field stays null.
    std::string text = ToJson(o);
    // rfind with position 0 matches at the very start or not at all, so the result 0 means that
    // the text begins with this prefix.
    EXPECT_EQ(text.rfind("{\"style\":{\"m_Name\":\"\",\"m_Normal\":{\"m_Background\":{\"instanceID\":0}", 0), 0u) << text;
    EXPECT_NE(text.find("\"styles\":[]"), std::string::npos) << text;
    EXPECT_EQ(o->style, nullptr);

    FromJson("{\"style\":{\"m_Name\":\"box\",\"m_Font\":{\"instanceID\":12}},"
             "\"styles\":[{\"m_Name\":\"a\"},{\"m_Name\":\"b\",\"m_WordWrap\":true}]}",
             o);
    ASSERT_NE(o->style, nullptr);
    // This pointer is used again after the next reads, so those must change the same native style
    // and not swap it for another.
    const GUIStyleValue* style = reinterpret_cast<const GUIStyleValue*>(o->style->m_Ptr);
    EXPECT_STREQ(style->name.c_str(), "box");
    EXPECT_EQ(style->font, 12);
    ASSERT_NE(o->styles, nullptr);
    ASSERT_EQ(o->styles->maxLength, 2u);
    EXPECT_EQ(reinterpret_cast<const GUIStyleValue*>(o->styles->Data()[1]->m_Ptr)->wordWrap, 1);
    // The single style is told first and the array's elements follow in index order, matching the
    // order of the fields.
    EXPECT_EQ(GetJSONTestCallbackLog(), (std::vector<std::string>{"style:box", "style:a", "style:b"}));

    // Absent members of a present style take the defaults; an absent style
    // is left alone and not told anything.
    GetJSONTestCallbackLog().clear();
    FromJson("{\"style\":{\"m_FontSize\":9}}", o);
    // The text gives only a font size, so the name "box" falls back to the empty default; the font
    // 12 likewise becomes 0.
    EXPECT_STREQ(style->name.c_str(), "");
    EXPECT_EQ(style->font, 0);
    EXPECT_EQ(style->fontSize, 9);
    FromJson("{\"other\":1}", o);
    // Two reads gave one entry: the first replaced the style, whose name is now empty, and the
    // second had no style member.
    EXPECT_EQ(GetJSONTestCallbackLog(), (std::vector<std::string>{"style:"}));
}

TEST_F(JSONFieldTransferTest, SerializationCallbacksRunAroundTheFields)
{
    Callbacks_o* o = New<Callbacks_o>();
    // The callback logs this 1 and then sets the field to 100, so the text shows whether it ran
    // before the field was read.
    o->value = 1;
    // OnBeforeSerialize runs before any field is read from the object.
    EXPECT_EQ(ToJson(o), "{\"value\":100}");
    FromJson("{\"value\":5}", o);
    // The second entry carries 5, so the after-callback ran once the field had been written.
    EXPECT_EQ(GetJSONTestCallbackLog(), (std::vector<std::string>{"before:1", "after:5"}));

    // With transfer flag 0x80 neither runs.
    GetJSONTestCallbackLog().clear();
    core::string text;
    SerializeObjectToJSON(o, text, false, 0x4000 | 0x80);
    core::string error;
    // 11 is the length of {"value":8} in bytes, without the terminating zero.
    EXPECT_TRUE(DeserializeObjectFromJSON("{\"value\":8}", 11, o, error, 0x4000 | 0x80));
    // The flag suppresses the callbacks alone; the field itself is still read.
    EXPECT_EQ(o->value, 8);
    EXPECT_TRUE(GetJSONTestCallbackLog().empty());
}

// The engine styles of GUIStyle fields: states, insets, bare instance IDs
// for the texture and font, booleans for the flags.
TEST(JSONScriptFieldValues, GUIStyleLayoutAndRoundTrip)
{
    GUIStyleValue style;
    style.name.assign("box");
    style.hover.background = 42;
    style.hover.textColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    style.padding.top = 3;
    style.font = -8;
    style.wordWrap = 1;
    style.contentOffset = Vector2f(1.5f, -2.0f);
    style.stretchHeight = 1;
    // Uses the native writer and reader directly on a GUIStyleValue, so this test needs neither
    // the managed runtime nor the fixture.
    JSONObjectWriter writer(0x4000);
    // The style becomes a member named "s" of the root object, and the reader must ask for the
    // same name to find it.
    writer.Transfer(style, "s");
    core::string text;
    writer.OutputToString(text, false);
    const std::string printed(text.c_str(), text.size());
    EXPECT_EQ(printed.rfind("{\"s\":{\"m_Name\":\"box\",\"m_Normal\":{\"m_Background\":{\"instanceID\":0},"
                            "\"m_TextColor\":{\"r\":0.0,\"g\":0.0,\"b\":0.0,\"a\":1.0}},"
                            "\"m_Hover\":{\"m_Background\":{\"instanceID\":42},"
                            "\"m_TextColor\":{\"r\":0.5,\"g\":0.25,\"b\":1.0,\"a\":1.0}},",
                            0),
              0u)
        << printed;
    EXPECT_NE(printed.find("\"m_Padding\":{\"m_Left\":0,\"m_Right\":0,\"m_Top\":3,\"m_Bottom\":0},"), std::string::npos);
    // m_RichText and m_StretchWidth are true although the test did not set them: a new style
    // starts with both on.
    EXPECT_NE(printed.find("\"m_Font\":{\"instanceID\":-8},\"m_FontSize\":0,\"m_FontStyle\":0,\"m_Alignment\":0,"
                           "\"m_WordWrap\":true,\"m_RichText\":true,\"m_TextClipping\":0,\"m_ImagePosition\":0,"
                           "\"m_ContentOffset\":{\"x\":1.5,\"y\":-2.0},\"m_FixedWidth\":0.0,\"m_FixedHeight\":0.0,"
                           "\"m_StretchWidth\":true,\"m_StretchHeight\":true}}"),
              std::string::npos)
        << printed;

    core::string error;
    JSONObjectReader* reader = JSONObjectReader::Create(text.c_str(), text.size(), error, 0);
    // Create gives null and fills error when the text does not parse, so the test must stop here
    // before using the reader.
    ASSERT_NE(reader, nullptr) << error.c_str();
    GUIStyleValue back;
    reader->Transfer(back, "s");
    // Each reader from Create is released through Destroy. The checks follow it, so the values
    // read into back have to outlive the reader.
    JSONObjectReader::Destroy(reader);
    EXPECT_STREQ(back.name.c_str(), "box");
    EXPECT_EQ(back.hover.background, 42);
    EXPECT_EQ(back.hover.textColor.g, 0.25f);
    EXPECT_EQ(back.padding.top, 3);
    EXPECT_EQ(back.font, -8);
    EXPECT_EQ(back.wordWrap, 1);
    EXPECT_EQ(back.richText, 1);
    EXPECT_EQ(back.contentOffset.y, -2.0f);
    EXPECT_EQ(back.stretchHeight, 1);
}
