// Enums of the concise form: the C++ enum class, the class that reflection
// sees, boxing and the names that ToString answers, under collector stress.
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

#include "Platform/ScriptingRuntime/VoText.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace EnumForms
{
constexpr const char* kEnumAssembly = "EnumFormTests.dll";

// Sleepy has no number and follows Angry as 3, so 1 stays unnamed; Lost makes the enum cover a
// negative value.
VO_MANAGED_ENUM(Mood, int32_t, kEnumAssembly, "Forms", vo::kClassPublic,
    VALUE(Calm, 0),
    VALUE(Angry, 2),
    VALUE(Sleepy),
    VALUE(Lost, -1));
VO_DEFINE_TYPE(Mood_v);
// ReadWrite names the combination of Read and Write, so a value holding both bits has two possible
// spellings; the text cases below pin which one wins.
VO_MANAGED_ENUM(Access, uint8_t, kEnumAssembly, "Forms", vo::kClassPublic, FLAGS,
    VALUE(None, 0),
    VALUE(Read, 1),
    VALUE(Write, 2),
    VALUE(ReadWrite, 3),
    VALUE(Exec, 4));
VO_DEFINE_TYPE(Access_v);

// A managed class whose field, parameter and result are the C++ enum.
VO_MANAGED_CLASS(Moody, vo::Object_o, kEnumAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, Mood, m_Mood, Mood::Angry),
    METHOD(Public, Mood, Next, (Mood after)));
VO_DEFINE_TYPE(Moody_o);
Mood Moody_o::Next(Mood after)
{
    // With m_Mood at its default, Angry, an argument of Angry must answer Sleepy; an argument that
    // arrived as anything else would answer Angry instead, so the invocation test can tell the two
    // apart.
    return after == Mood::Angry ? Mood::Sleepy : m_Mood;
}

// An enum nested in a class: Holder.Side, declared before its holder.
struct Holder_o;
// The C++ name is Holder_Side while reflection sees "Side"; the namespace is empty because the
// declaring class carries it.
VO_MANAGED_ENUM(Holder_Side, int16_t, kEnumAssembly, "", vo::kClassNestedPublic,
    NESTED(Holder_o, "Side"), VALUE(Port, 0), VALUE(Starboard, 1));
VO_DEFINE_TYPE(Holder_Side_v);
VO_MANAGED_CLASS(Holder, vo::Object_o, kEnumAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, Holder_Side, m_Side, Holder_Side::Starboard));
VO_DEFINE_TYPE(Holder_o);

class VoManagedEnum : public testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        m_Image = vo::RegisterAssemblyClasses(kEnumAssembly);
    }
    // Runs after a failed assertion too, so stress mode does not leak into the next test.
    void TearDown() override { vo::SetGCStressMode(false); }
    vo::ImageInfo* m_Image = nullptr;
};

TEST_F(VoManagedEnum, TheClassIsAnEnumOfItsUnderlyingTypeWithItsNamedValues)
{
    static_assert(std::is_same_v<std::underlying_type_t<Access>, uint8_t>);
    // Checked at compile time on the 8-bit type: the complement of 1, masked with 3, leaves 2,
    // which is Write.
    static_assert((Access::Read | Access::Write) == Access::ReadWrite && (~Access::Read & Access::ReadWrite) == Access::Write);
    static_assert(static_cast<int32_t>(Mood::Sleepy) == 3, "the next value after Angry");

    vo::ClassInfo* mood = Mood_v::vo_Class();
    EXPECT_EQ(mood, vo::ClassFromName(m_Image, "Forms", "Mood"));
    EXPECT_EQ(mood, vo::ClassOf<Mood>());
    EXPECT_TRUE(mood->enumType);
    EXPECT_TRUE(mood->valueType);
    EXPECT_EQ(vo::corlib::Enum(), mood->parent);
    // For an enum, elementClass holds the underlying integer class; array element sizes and array
    // conversions are worked out from it.
    EXPECT_EQ(vo::corlib::Int32(), mood->elementClass);
    EXPECT_EQ(vo::corlib::Byte(), Access_v::vo_Class()->elementClass);
    // The value starts at offset 16, and its 4 bytes bring the boxed size to 20.
    EXPECT_EQ(20u, mood->instanceSize);
    // Five fields are value__ plus the four names. A wrong count must stop the test here, since
    // the loop below indexes the fields.
    ASSERT_EQ(5, mood->fieldCount);
    EXPECT_STREQ("value__", mood->fields[0].name);
    EXPECT_EQ(16, mood->fields[0].offset);
    const char* names[] = {"Calm", "Angry", "Sleepy", "Lost"};
    const int32_t values[] = {0, 2, 3, -1};
    for (int i = 0; i < 4; ++i)
    {
        const vo::FieldInfo& f = mood->fields[i + 1];
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(names[i], f.name);
        EXPECT_EQ(vo::kFieldPublic | vo::kFieldStatic | vo::kFieldLiteral, f.flags);
        EXPECT_EQ(mood, f.type->klass);
        int32_t stored = 0;
        // Each literal's number lies in the class's static storage at the field's offset, so it is
        // read back as raw bytes.
        std::memcpy(&stored, static_cast<const char*>(mood->staticFields) + f.offset, sizeof(stored));
        EXPECT_EQ(values[i], stored);
    }
    EXPECT_TRUE(vo::EnumIsFlags(Access_v::vo_Class()));
    EXPECT_FALSE(vo::EnumIsFlags(mood));
    // The managed class's field, parameter and result are of the enum class.
    const vo::MethodInfo* next = vo::ClassGetMethod(Moody_o::vo_Class(), "Next", 1);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(mood, next->returnType->klass);
    EXPECT_EQ(mood, next->parameters[0]->klass);
    EXPECT_EQ(mood, vo::ClassGetField(Moody_o::vo_Class(), "m_Mood")->type->klass);
}

TEST_F(VoManagedEnum, BoxedValuesNameThemselvesUnderCollectorStress)
{
    vo::SetGCStressMode(true);
    struct Case
    {
        vo::ClassInfo* klass;
        int64_t value;
        const char* text;
    };
    // Mood takes exact names only, so 5 and -7 print as numbers. Access splits into names: 5 is 1
    // + 4, "Read, Exec"; 7 is 3 + 4, with ReadWrite preferred to Read and Write. In 9 the bit 8
    // has no name, so the whole value prints as a number, not "Read" with a remainder.
    const Case cases[] = {
        {Mood_v::vo_Class(), 2, "Angry"},
        {Mood_v::vo_Class(), 0, "Calm"},
        {Mood_v::vo_Class(), -1, "Lost"},
        {Mood_v::vo_Class(), 5, "5"},
        {Mood_v::vo_Class(), -7, "-7"},
        {Access_v::vo_Class(), 3, "ReadWrite"},
        {Access_v::vo_Class(), 5, "Read, Exec"},
        {Access_v::vo_Class(), 7, "ReadWrite, Exec"},
        {Access_v::vo_Class(), 0, "None"},
        {Access_v::vo_Class(), 9, "9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        int64_t value = c.value; // little-endian: the low bytes are the value
        vo::Vo2ZozObject* boxed = vo::Box(c.klass, &value);
        EXPECT_EQ(c.klass, boxed->klass);
        EXPECT_EQ(c.text, votesting::Utf8(vo::ToString(boxed)));
    }
    EXPECT_EQ("Sleepy", votesting::Utf8(vo::EnumValueToString(Mood::Sleepy)));

    // Through a managed method: the enum argument and the boxed enum result.
    auto* moody = static_cast<Moody_o*>(vo::ObjectNew(Moody_o::vo_Class()));
    // Construction is a separate step from allocation; the next line checks that the field then
    // holds its declared default.
    Moody_o::vo_ConstructDefault(moody);
    EXPECT_EQ(Mood::Angry, moody->m_Mood);
    Mood after = Mood::Angry;
    // RuntimeInvoke takes a pointer to the raw enum value here, whereas RuntimeInvokeConvertArgs
    // takes the boxed object and unboxes it.
    void* args[] = {&after};
    vo::Vo2ZozObject* exception = nullptr;
    vo::Vo2ZozObject* result =
        vo::RuntimeInvoke(vo::ClassGetMethod(Moody_o::vo_Class(), "Next", 1), moody, args, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, result);
    // The result must be boxed as Mood itself; boxed as Int32 it would lose its name and print
    // "3".
    EXPECT_EQ(Mood_v::vo_Class(), result->klass);
    EXPECT_EQ("Sleepy", votesting::Utf8(vo::ToString(result)));
}

TEST_F(VoManagedEnum, ANestedEnumNamesItsDeclaringClass)
{
    vo::ClassInfo* side = Holder_Side_v::vo_Class();
    EXPECT_STREQ("Side", side->name);
    EXPECT_STREQ("", side->namespaze);
    EXPECT_EQ(Holder_o::vo_Class(), side->declaringType);
    // ClassFromName passes over classes with a declaring type at the top level; a nested one is
    // reached by a path such as "Holder/Side".
    EXPECT_EQ(nullptr, vo::ClassFromName(m_Image, "", "Side")) << "a nested type is not a top-level one";
    EXPECT_EQ(vo::corlib::Int16(), side->elementClass);
    EXPECT_EQ("Starboard", votesting::Utf8(vo::EnumValueToString(Holder_Side::Starboard)));
    EXPECT_EQ(side, Holder_o::vo_Class()->fields[0].type->klass);
}
} // namespace EnumForms
