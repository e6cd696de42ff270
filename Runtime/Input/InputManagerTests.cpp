/*
 * Drives an InputManager through its key table, its serialized form, its frame updates and its
 * touch emulation, and compares the results with values written out by hand. The storage tests
 * build expected bytes with a small encoder kept apart from the engine's own writer, so a layout
 * mistake in the engine can't cancel itself out. The state tests follow one frame order: set
 * device state, call ProcessInput, query, then InputEndFrame, which drops presses, releases and
 * mouse deltas but keeps held keys. The touch tests install a headless platform and also check the
 * queued GUI events. Each test starts with a newly produced manager that already holds the default
 * axes.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/Input/InputPlatform.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The streamed layout written out by hand: little-endian numbers, strings as
// a 32-bit length, the bytes and padding to 4.
class Bytes
{
public:
    // Shifting the value out low byte first gives the same stream on any host. 578 is 0x242, so it
    // becomes the bytes 42 02 00 00 in hex.
    Bytes& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& F32(float value)
    {
        uint32_t bits;
        // Copying the bits keeps the float exactly as it is, which lets a NaN dead zone be stored
        // by the same path as ordinary numbers.
        std::memcpy(&bits, &value, sizeof(bits));
        return U32(bits);
    }
    Bytes& Byte(uint8_t value)
    {
        data.push_back(value);
        return *this;
    }
    // Pads with zeros relative to the start of this buffer, so it matches the stream only when the
    // buffer begins on a 4-byte boundary. Data that is already aligned gets nothing added.
    Bytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    // "left" takes 4 + 4 = 8 bytes with no padding, "right" takes 4 + 5 + 3 = 12, and an empty
    // string is just its zero length. The length counts the text without the padding.
    Bytes& String(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return Align();
    }
    std::vector<uint8_t> data;
};

// One stored axis, fields in their stored order (buttons by key name).
struct StoredAxis
{
    // The default rows fill this struct by position, so the member order is part of the format.
    // Negative comes before positive in both button pairs; swapping two strings here would still
    // compile.
    std::string name, descriptive, descriptiveNegative;
    std::string negative, positive, altNegative, altPositive;
    float gravity, dead, sensitivity;
    bool snap, invert;
    int32_t type, axis, joyNum;
};

// The call order is the stored order, and the signed fields go out as their two's complement bits.
void Encode(Bytes& bytes, const StoredAxis& a)
{
    bytes.String(a.name).String(a.descriptive).String(a.descriptiveNegative);
    bytes.String(a.negative).String(a.positive).String(a.altNegative).String(a.altPositive);
    bytes.F32(a.gravity).F32(a.dead).F32(a.sensitivity);
    // The two flags take one byte each and share a single padding of two bytes. Aligning after
    // each of them would make every axis 4 bytes longer and shift all that follows.
    bytes.Byte(a.snap ? 1 : 0).Byte(a.invert ? 1 : 0).Align();
    bytes.U32(static_cast<uint32_t>(a.type)).U32(static_cast<uint32_t>(a.axis)).U32(static_cast<uint32_t>(a.joyNum));
}

// Writes the element count, then the axes back to back. No padding is needed between them because
// each axis ends on a 4-byte boundary.
std::vector<uint8_t> EncodeAxes(const std::vector<StoredAxis>& axes)
{
    Bytes bytes;
    bytes.U32(static_cast<uint32_t>(axes.size()));
    for (const StoredAxis& axis : axes)
        Encode(bytes, axis);
    return bytes.data;
}

// The eighteen default axes as the format lists them.
const std::vector<StoredAxis> kDefaultRows = {
    {"Horizontal", "", "", "left", "right", "a", "d", 3, 0.001f, 3, true, false, 0, 0, 0},
    {"Vertical", "", "", "down", "up", "s", "w", 3, 0.001f, 3, true, false, 0, 0, 0},
    {"Fire1", "", "", "", "left ctrl", "", "mouse 0", 1000, 0.001f, 1000, false, false, 0, 0, 0},
    {"Fire2", "", "", "", "left alt", "", "mouse 1", 1000, 0.001f, 1000, false, false, 0, 0, 0},
    {"Fire3", "", "", "", "left shift", "", "mouse 2", 1000, 0.001f, 1000, false, false, 0, 0, 0},
    {"Jump", "", "", "", "space", "", "", 1000, 0.001f, 1000, false, false, 0, 0, 0},
    {"Mouse X", "", "", "", "", "", "", 0, 0, 0.1f, false, false, 1, 0, 0},
    {"Mouse Y", "", "", "", "", "", "", 0, 0, 0.1f, false, false, 1, 1, 0},
    {"Mouse ScrollWheel", "", "", "", "", "", "", 0, 0, 0.1f, false, false, 1, 2, 0},
    {"Horizontal", "", "", "", "", "", "", 0, 0.19f, 1, false, false, 2, 0, 0},
    {"Vertical", "", "", "", "", "", "", 0, 0.19f, 1, false, true, 2, 1, 0},
    {"Fire1", "", "", "", "joystick button 0", "", "", 1000, 0.001f, 1000, false, false, 0, 0, 0},
    {"Fire2", "", "", "", "joystick button 1", "", "", 1000, 0.001f, 1000, false, false, 0, 0, 0},
    {"Fire3", "", "", "", "joystick button 2", "", "", 1000, 0.001f, 1000, false, false, 0, 0, 0},
    {"Jump", "", "", "", "joystick button 3", "", "", 1000, 0.001f, 1000, false, false, 0, 0, 0},
    {"Submit", "", "", "", "return", "", "joystick button 0", 1000, 0.001f, 1000, false, false, 0, 0, 0},
    {"Submit", "", "", "", "enter", "", "space", 1000, 0.001f, 1000, false, false, 0, 0, 0},
    {"Cancel", "", "", "", "escape", "", "joystick button 1", 1000, 0.001f, 1000, false, false, 0, 0, 0},
};

// Gives every test its own manager, so key states and edited axes can't leak from one test into
// the next. The fixture owns the object and destroys it in TearDown.
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        m_Input = static_cast<InputManager*>(Object::Produce(TypeOf<InputManager>(), TypeOf<InputManager>(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the pointer without checking it again.
        ASSERT_NE(m_Input, nullptr);
    }
    void TearDown() override { DestroySingleObject(m_Input); }

    // An unknown name gives 0 and not an error, so a misspelled name in a test would silently work
    // on key 0.
    int Key(const char* name) { return InputManager::KeyNameToCode(name); }

    InputManager* m_Input = nullptr;
};

// Checks the table in both directions: chosen codes at the edges of each range first, then every
// code. An empty name marks a code that has none, such as 37 or the capital letters 65 to 90.
// Joystick buttons are laid out 20 to a joystick: joystick 2 button 1 is 350 + 1 * 20 + 1 = 371,
// and joystick 16 button 19 is 350 + 15 * 20 + 19 = 669.
TEST_F(InputManagerTest, KeyNameTable)
{
    struct Row
    {
        int code;
        const char* name;
    };
    const Row rows[] = {
        {0, ""},
        {8, "backspace"},
        {9, "tab"},
        {12, "clear"},
        {13, "return"},
        {19, "pause"},
        {27, "escape"},
        {32, "space"},
        {33, "!"},
        {36, "$"},
        {37, ""},
        {38, "&"},
        {48, "0"},
        {64, "@"},
        {65, ""},
        {90, ""},
        {91, "["},
        {96, "`"},
        {97, "a"},
        {122, "z"},
        {127, "delete"},
        {128, ""},
        {159, ""},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {265, "[9]"},
        {266, "[.]"},
        {270, "[+]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {276, "left"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {297, ""},
        {299, ""},
        {300, "numlock"},
        {313, "alt gr"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {371, "joystick 2 button 1"},
        {669, "joystick 16 button 19"},
        {670, ""},
        {-1, ""},
    };
    for (const Row& row : rows)
    {
        EXPECT_STREQ(InputManager::KeyCodeToName(row.code), row.name) << row.code;
        // Unnamed codes can't make the round trip, because looking up "" gives 0 whatever code it
        // came from.
        if (row.name[0] != '\0')
        {
            EXPECT_EQ(Key(row.name), row.code) << row.name;
        }
    }
    // Every name leads back to its code, and there are 578 of them.
    int named = 0;
    // This also proves the names unique: if two codes shared one, the lookup could return only one
    // of them and the other would fail here.
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        const char* name = InputManager::KeyCodeToName(code);
        if (name[0] == '\0')
            continue;
        ++named;
        EXPECT_EQ(Key(name), code) << name;
    }
    EXPECT_EQ(named, 578);
    // Exact and case-sensitive.
    EXPECT_EQ(Key("Space"), 0);
    // A failed lookup gives the same 0 as the empty name, so callers can't tell "no key" from
    // "unknown key".
    EXPECT_EQ(Key("space "), 0);
    EXPECT_EQ(Key(""), 0);
    EXPECT_EQ(Key(nullptr), 0);
    EXPECT_EQ(Key("joystick 17 button 0"), 0);
}

// Compares a fresh manager's output with the hand-encoded rows byte for byte, then walks the
// generated type tree. The two checks complement each other: the bytes carry no field names, and
// the tree carries no values.
TEST_F(InputManagerTest, DefaultAxesWriteTheStoredRows)
{
    EXPECT_EQ(WriteStreamed(*m_Input), EncodeAxes(kDefaultRows));

    // The generated layout names the same fields in the same order.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    m_Input->VirtualRedirectTransfer(generator);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    TypeTreeIterator axes = tree.Root().FirstChild();
    ASSERT_STREQ(axes.Name(), "m_Axes");
    EXPECT_STREQ(axes.Type(), "vector");
    // The node under the vector is the array, whose first child describes the size and whose
    // second describes the element, hence the step to the sibling.
    TypeTreeIterator element = axes.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ(element.Type(), "InputAxis");
    struct Field
    {
        const char* name;
        const char* type;
    };
    const Field fields[] = {{"m_Name", "string"},          {"descriptiveName", "string"},
                            {"descriptiveNegativeName", "string"}, {"negativeButton", "string"},
                            {"positiveButton", "string"},  {"altNegativeButton", "string"},
                            {"altPositiveButton", "string"}, {"gravity", "float"},
                            {"dead", "float"},             {"sensitivity", "float"},
                            {"snap", "bool"},              {"invert", "bool"},
                            {"type", "int"},               {"axis", "int"},
                            {"joyNum", "int"}};
    TypeTreeIterator field = element.FirstChild();
    for (const Field& expected : fields)
    {
        // Stops the test at a missing field, before the lines below read from a null iterator.
        ASSERT_FALSE(field.IsNull()) << expected.name;
        EXPECT_STREQ(field.Name(), expected.name);
        EXPECT_STREQ(field.Type(), expected.type);
        // The alignment flag may sit on "invert" alone. It is the tree's form of the one padding
        // after the two bool bytes, and a reader guided by the tree would lose its place if it
        // were on another field.
        EXPECT_EQ((field.GetNode().m_MetaFlag & kAlignBytesFlag) != 0, std::strcmp(expected.name, "invert") == 0)
            << expected.name;
        field = field.NextSibling();
    }
    // Catches extra fields at the end, which the loop over the expected names would not notice.
    EXPECT_TRUE(field.IsNull());
}

// Reads hand-made axes with awkward values, checks how they behave in use, and writes them out
// again to see which values were changed for good.
TEST_F(InputManagerTest, ReadsStoredAxesAndRepairsTheirDeadZones)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<StoredAxis> stored = {
        {"Steer", "Right", "Left", "left", "right", "", "joystick 3 button 4", 2, 0.001f, 4, false, false, 0, 0, 0},
        {"Unknown key", "", "", "", "no such key", "", "", 1, 0.001f, 1, false, false, 0, 0, 0},
        {"Stick at one", "", "", "", "", "", "", 0, 1.0f, 1, false, false, 2, 3, 2},
        {"Stick above", "", "", "", "", "", "", 0, 5.0f, 1, false, false, 2, 4, 2},
        {"Stick NaN", "", "", "", "", "", "", 0, nan, 1, false, false, 2, 5, 2},
    };
    std::vector<uint8_t> bytes = EncodeAxes(stored);
    // The returned count must cover the whole buffer; a smaller one would mean that the reader and
    // the encoder disagree about the layout.
    EXPECT_EQ(ReadStreamed(*m_Input, bytes), bytes.size());
    m_Input->CheckConsistency();

    const dynamic_array<InputAxis>& axes = m_Input->GetAxes();
    ASSERT_EQ(axes.size(), 5u);
    EXPECT_EQ(axes[0].GetName(), "Steer");
    EXPECT_EQ(axes[0].m_DescriptiveName, "Right");
    EXPECT_EQ(axes[0].m_PositiveButton, 275);
    EXPECT_EQ(axes[0].m_NegativeButton, 276);
    // Joystick 3 is the third block of 20 codes, so two blocks are skipped: 350 + 40 + 4 = 394.
    EXPECT_EQ(axes[0].m_AltPositiveButton, 350 + 2 * 20 + 4);
    EXPECT_EQ(axes[0].m_AltNegativeButton, 0);
    EXPECT_EQ(axes[0].m_Sensitivity, 4.0f);
    // FNV-1a (32 bits) of "Steer", worked out apart from the engine.
    EXPECT_EQ(axes[0].GetNameHash(), 0xbb378916u);
    // A name outside the table is key 0: never fires, and writes back empty.
    EXPECT_EQ(axes[1].m_PositiveButton, 0);
    // Key 0 is pressed on purpose: an axis whose button name was not recognised is bound to it and
    // still has to stay at 0.
    m_Input->SetKeyState(0, true);
    m_Input->ProcessInput(0.1f);
    EXPECT_EQ(m_Input->GetAxis("Unknown key"), 0.0f);

    // Full deflection on a dead zone read as 1 or more gives 1, not NaN; a
    // NaN dead zone becomes the default.
    for (int column : {3, 4, 5})
        m_Input->SetJoystickAxis(2, column, 1.0f);
    // The rescaling divides by 1 minus the dead zone, so a dead zone of exactly 1 would give 0 / 0
    // at full deflection. With the value held just below 1, numerator and denominator are equal
    // and the result is exactly 1.
    m_Input->ProcessInput(0.1f);
    EXPECT_EQ(m_Input->GetAxis("Stick at one"), 1.0f);
    EXPECT_EQ(m_Input->GetAxis("Stick above"), 1.0f);
    EXPECT_EQ(m_Input->GetAxis("Stick NaN"), 1.0f);
    EXPECT_EQ(axes[4].m_Dead, 0.001f);
    // A deflection of 0.9 is still inside a dead zone of nearly 1, so the repaired axis answers
    // only at full deflection.
    m_Input->SetJoystickAxis(2, 3, 0.9f);
    m_Input->ProcessInput(0.1f);
    EXPECT_EQ(m_Input->GetAxis("Stick at one"), 0.0f);

    // Writing gives the stored bytes back, the unknown key as "".
    stored[1].positive = "";
    // 0.99999994 is the largest float below 1. The repaired value is what gets written, so the
    // expected rows have to change before the comparison.
    stored[2].dead = 0.99999994f;
    stored[3].dead = 0.99999994f;
    stored[4].dead = 0.001f;
    EXPECT_EQ(WriteStreamed(*m_Input), EncodeAxes(stored));
}

// A read of version 1 data has to add three axes after the stored ones, two named "Submit" and one
// "Cancel", while version 2 data is taken as it is. The same manager serves both passes, so the
// second one, which ends with 2 axes after the first left 5, also shows that reading replaces the
// old list.
TEST_F(InputManagerTest, TolerantReadOfVersionOneAppendsSubmitAndCancel)
{
    // Stored data with two axes under a tree that says version 1 or 2.
    for (int version : {1, 2})
    {
        SCOPED_TRACE(version);
        InputManager* stored = static_cast<InputManager*>(Object::Produce(
            TypeOf<InputManager>(), TypeOf<InputManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        stored->GetAxes().resize_initialized(2);
        stored->GetAxes()[0].SetName("Throttle");
        stored->GetAxes()[1].SetName("Brake");
        stored->GetAxes()[1].m_PositiveButton = Key("space");
        TypeTree tree;
        TypeTreeGenerator generator(0, tree);
        stored->VirtualRedirectTransfer(generator);
        // Only the version number in the tree is changed; fields and data are the same in both
        // passes. Any difference in the result therefore comes from the version alone.
        tree.GetNode(tree.Root()).m_Version = static_cast<int16_t>(version);
        std::vector<uint8_t> data = WriteStreamed(*stored);
        DestroySingleObject(stored);

        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader source(bytes);
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(tree, source, 0, bytes.size());
        m_Input->VirtualRedirectTransfer(reader);
        reader.End();

        const dynamic_array<InputAxis>& axes = m_Input->GetAxes();
        ASSERT_EQ(axes.size(), version == 1 ? 5u : 2u);
        EXPECT_EQ(axes[0].GetName(), "Throttle");
        EXPECT_EQ(axes[1].m_PositiveButton, Key("space"));
        if (version == 1)
        {
            EXPECT_EQ(axes[2].GetName(), "Submit");
            EXPECT_EQ(axes[2].m_PositiveButton, Key("return"));
            // The second "Submit" is the one with "space" as its alternative button, so this also
            // fixes the order of the added axes.
            EXPECT_EQ(axes[3].m_AltPositiveButton, Key("space"));
            EXPECT_EQ(axes[4].GetName(), "Cancel");
            EXPECT_EQ(axes[4].m_AltPositiveButton, Key("joystick button 1"));
        }
    }
}

// Separates the held state, which lasts until a release, from the down and up marks, which last
// until InputEndFrame. It then covers codes and names out of range, the reset and the argument
// checks.
TEST_F(InputManagerTest, KeyStatesWithinAndAcrossFrames)
{
    const int space = Key("space");
    m_Input->SetKeyState(space, true);
    // Reporting a key that is already down again must not disturb its state; the checks below
    // expect one ordinary press.
    m_Input->SetKeyState(space, true);
    EXPECT_TRUE(m_Input->GetKey(space));
    EXPECT_TRUE(m_Input->GetKeyDown(space));
    EXPECT_TRUE(m_Input->GetButtonDown("Jump"));
    m_Input->InputEndFrame();
    EXPECT_TRUE(m_Input->GetKey(space));
    EXPECT_FALSE(m_Input->GetKeyDown(space));
    EXPECT_FALSE(m_Input->GetButtonDown("Jump"));

    // Released and pressed again inside one frame: pressed and released.
    m_Input->SetKeyState(space, false);
    m_Input->SetKeyState(space, true);
    EXPECT_TRUE(m_Input->GetKeyDown(space));
    EXPECT_TRUE(m_Input->GetKeyUp(space));
    m_Input->InputEndFrame();

    // Out-of-range codes are ignored.
    m_Input->SetKeyState(-3, true);
    m_Input->SetKeyState(670, true);
    EXPECT_FALSE(m_Input->GetKey(670));
    EXPECT_FALSE(m_Input->GetKey(-3));
    // Reads out of range give 0, and the write to column 28 is dropped, which the read after it
    // confirms.
    EXPECT_EQ(m_Input->GetJoystickAxis(17, 0), 0.0f);
    m_Input->SetJoystickAxis(3, 28, 1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(3, 28), 0.0f);
    EXPECT_FALSE(m_Input->GetButtonDown("No such axis"));
    EXPECT_EQ(m_Input->GetAxis("No such axis"), 0.0f);

    m_Input->SetKeyState(space, true);
    // The key is still down here and no release is sent, so only the reset can clear it.
    m_Input->ResetInput();
    EXPECT_FALSE(m_Input->GetKey(space));

    // The internal calls' argument checks.
    EXPECT_STREQ(CheckKeyCodeArgument(670), "Invalid KeyCode enum.");
    EXPECT_STREQ(CheckKeyCodeArgument(-1), "Invalid KeyCode enum.");
    // Null means that the argument is accepted. Code 0 passes the check although it never reads as
    // pressed, so "no key" is a valid question with the answer false.
    EXPECT_EQ(CheckKeyCodeArgument(0), nullptr);
    EXPECT_FALSE(m_Input->GetKeyDown(0));
    EXPECT_EQ(CheckKeyCodeArgument(669), nullptr);
    EXPECT_STREQ(CheckMouseButtonArgument(7), "Invalid mouse button index.");
    EXPECT_STREQ(CheckMouseButtonArgument(-1), "Invalid mouse button index.");
    // Mouse buttons run from 0 to 6, matching the seven key codes 323 to 329.
    EXPECT_EQ(CheckMouseButtonArgument(6), nullptr);
    // A click inside one frame reads as held for that frame.
    m_Input->SetKeyState(kKeyCodeMouse0 + 2, true);
    m_Input->SetKeyState(kKeyCodeMouse0 + 2, false);
    EXPECT_TRUE(GetMouseButtonState(*m_Input, 2));
    m_Input->InputEndFrame();
    EXPECT_FALSE(GetMouseButtonState(*m_Input, 2));
    ASSERT_NE(GetJoystickNameList(), nullptr);
}

// Plays a list of key changes, one step a frame, and checks the smoothed and the raw value after
// each. Each frame moves the value by at most 3 * 0.1 = 0.3, so a held key gives 0.3, 0.6, 0.9 and
// then 1. The raw value ignores the smoothing and shows only the direction pressed.
TEST_F(InputManagerTest, KeyAxisFollowsAScriptedSequence)
{
    // Default "Horizontal": sensitivity and gravity 3, snap; dt 0.1.
    const int right = Key("right"), left = Key("left"), d = Key("d");
    struct Step
    {
        // Applied in list order before ProcessInput, so a press and a release in one step form a
        // tap within a single frame.
        std::vector<std::pair<int, bool>> keys; // changes before the frame
        float value;
        float raw;
    };
    const Step steps[] = {
        {{{right, true}}, 0.3f, 1},
        {{}, 0.6f, 1},
        {{}, 0.9f, 1},
        {{}, 1.0f, 1},                // clamped
        {{{left, true}}, 1.0f, 0},    // both held: unchanged
        {{{right, false}}, 0.0f, -1}, // snap to 0 first
        {{}, -0.3f, -1},
        {{}, -0.6f, -1},
        {{{left, false}}, -0.3f, 0}, // gravity back towards 0
        {{}, 0.0f, 0},
        {{}, 0.0f, 0}, // never across 0
        {{{right, true}, {right, false}}, 0.3f, 1}, // a tap inside one frame counts
        {{}, 0.0f, 0},
        {{{d, true}}, 0.3f, 1}, // the alternative button
    };
    int frame = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(++frame);
        for (const auto& key : step.keys)
            m_Input->SetKeyState(key.first, key.second);
        m_Input->ProcessInput(0.1f);
        // The smoothed value gathers rounding error over the steps and needs a tolerance; the raw
        // one is exactly -1, 0 or 1.
        EXPECT_NEAR(m_Input->GetAxis("Horizontal"), step.value, 1e-6);
        EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), step.raw);
        // Must come after the queries and before the next step's keys, otherwise the tap would
        // still count in the following frame.
        m_Input->InputEndFrame();
    }
    // With the time scale at 0 the key axes stand still.
    m_Input->ProcessInput(0.0f);
    // The last step left "d" held at 0.3, so without the zero time step the value would have risen
    // to 0.6.
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), 0.3f, 1e-6);
}

// Covers the dead zone, the merging of joysticks and of axes with the same name, and the mouse
// axes. Outside the dead zone a deflection is rescaled from the range 0.19 to 1 onto 0 to 1 with
// its sign kept, and "Vertical" comes out negated because its row is inverted.
TEST_F(InputManagerTest, JoystickAndMouseAxes)
{
    struct Case
    {
        const char* name;
        float joystick1;  // joystick 1, columns 0 and 1
        float joystick2;  // joystick 2, columns 0 and 1
        float horizontal; // GetAxis("Horizontal")
        float vertical;   // GetAxis("Vertical"), inverted
    };
    const Case cases[] = {
        {"full deflection", 0.0f, 1.0f, 1.0f, -1.0f},
        {"inside the 0.19 dead zone", 0.1f, 0.0f, 0.0f, 0.0f},
        {"(0.595 - 0.19) / 0.81 = 0.5", 0.595f, 0.0f, 0.5f, -0.5f},
        {"negative side", -0.595f, 0.0f, -0.5f, 0.5f},
        {"the larger joystick wins the merge", 0.3f, -0.8f, (-0.8f - -0.19f) / 0.81f, (0.8f - 0.19f) / 0.81f},
        {"beyond 1 is clamped", 3.0f, 0.0f, 1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both joysticks are set on both columns for every case, because a joystick value stays
        // until it is overwritten and would carry into the next case.
        for (int column : {0, 1})
        {
            m_Input->SetJoystickAxis(1, column, c.joystick1);
            m_Input->SetJoystickAxis(2, column, c.joystick2);
        }
        m_Input->ProcessInput(0.1f);
        EXPECT_NEAR(m_Input->GetAxis("Horizontal"), c.horizontal, 1e-6);
        EXPECT_NEAR(m_Input->GetAxis("Vertical"), c.vertical, 1e-6);
    }

    // The key axis and the joystick axis share "Horizontal": the larger
    // magnitude wins, the earlier one on a tie.
    m_Input->SetJoystickAxis(1, 0, 0.19f + 0.81f * 0.3f);
    m_Input->SetJoystickAxis(2, 0, 0.0f);
    m_Input->SetKeyState(Key("right"), true);
    m_Input->ProcessInput(0.1f); // key axis 0.3, joystick 0.3
    // The joystick was set to 0.19 + 0.81 * 0.3 = 0.433, which rescales to (0.433 - 0.19) / 0.81 =
    // 0.3, level with the first frame of the held key.
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), 0.3f, 1e-6);
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 1.0f);

    // Mouse axes scale the deltas by 0.1 and follow them at time scale 0.
    m_Input->SetMouseDelta(Vector2f(10.0f, -4.0f));
    m_Input->SetMouseScroll(Vector2f(7.0f, 2.0f));
    m_Input->ProcessInput(0.0f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse Y"), -0.4f);
    // The wheel axis uses column 2, the vertical part of the scroll: 2 * 0.1 = 0.2. The horizontal
    // 7 must not show up.
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse ScrollWheel"), 0.2f);
    // For a mouse axis the raw value is scaled as well: 10 * 0.1 = 1, not 10.
    EXPECT_FLOAT_EQ(m_Input->GetAxisRaw("Mouse X"), 1.0f);
    m_Input->InputEndFrame();
    EXPECT_EQ(m_Input->GetMouseDelta(), Vector2f(0.0f, 0.0f));
}

// Clears the whole struct first, so fields that are not set here are zero and not left over from
// the stack.
Touch MakeTouch(float x, float y, int32_t phase, int32_t tapCount = 1, int32_t type = kTouchDirect)
{
    Touch touch;
    std::memset(&touch, 0, sizeof(touch));
    touch.position = Vector2f(x, y);
    touch.phase = phase;
    touch.tapCount = tapCount;
    touch.type = type;
    return touch;
}

// Adds a platform that delivers the touches and the GUI event queue that receives the emulated
// mouse events. The queue is borrowed and outlives the test, so it is emptied at both ends.
class TouchEmulationTest : public InputManagerTest
{
protected:
    void SetUp() override
    {
        InputManagerTest::SetUp();
        // GUI events count y from the top while touches count from the bottom, so the expected
        // event positions are 480 minus the touch's y.
        m_Platform.SetScreenHeight(480.0f);
        SetInputPlatform(&m_Platform);
        m_Queue = GetGUIEventManager();
        ASSERT_NE(m_Queue, nullptr);
        m_Queue->Clear();
    }
    void TearDown() override
    {
        m_Queue->Clear();
        // The platform is a member of this fixture, so the global pointer has to be dropped before
        // the fixture goes away.
        SetInputPlatform(nullptr);
        InputManagerTest::TearDown();
    }

    // One frame of the shell: the touches, the emulation; answers the GUI
    // events it queued as "type button x y clicks".
    std::vector<std::string> Frame(const std::vector<Touch>& touches)
    {
        // Ending the previous frame here, and not after the emulation, leaves the new presses,
        // releases and deltas in place for the caller to query.
        m_Input->InputEndFrame();
        m_Queue->Clear();
        m_Platform.SetTouches(touches.data(), static_cast<uint32_t>(touches.size()));
        m_Input->SimulateMouseWithTouches();
        std::vector<std::string> events;
        for (size_t i = 0; i < m_Queue->GetEventCount(); ++i)
        {
            const GUIEvent& e = m_Queue->GetEventAt(i);
            EXPECT_EQ(e.pressure, 1.0f);
            EXPECT_EQ(e.displayIndex, 0);
            // A cancelled touch sends the mouse towards FLT_MAX, which no int holds.
            auto coordinate = [](float v) {
                // Converting a float that doesn't fit into an int is undefined behaviour, so the
                // size is tested first. The absolute value also catches y, which turns hugely
                // negative once it is flipped.
                return std::fabs(v) >= 1.0e9f ? std::string("far") : std::to_string(static_cast<int>(v));
            };
            std::string x = coordinate(e.mousePosition.x);
            std::string y = coordinate(e.mousePosition.y);
            events.push_back(std::to_string(e.GetType()) + " " + std::to_string(e.button) + " " + x + " " + y + " " +
                             std::to_string(e.clickCount));
        }
        return events;
    }

    HeadlessInputPlatform m_Platform;
    GUIEventManager* m_Queue = nullptr;
};

// Follows one and then two fingers from touch to lift. In the event strings the first number is 0
// for a button down, 1 for up, 2 for a move and 3 for a drag.
TEST_F(TouchEmulationTest, TouchesDriveTheMouseButtonsPositionAndGUIEvents)
{
    typedef std::vector<std::string> Events;
    // One finger down at (100, 50): a move to it, then button 0 down (y from
    // the top: 480 - 50).
    EXPECT_EQ(Frame({MakeTouch(100, 50, kTouchBegan)}), (Events{"2 0 100 430 1", "0 0 100 430 1"}));
    EXPECT_TRUE(m_Input->GetKeyDown(kKeyCodeMouse0));
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(100, 50));
    // The mouse of a new manager starts at (0, 0), so the first touch yields its whole position as
    // the delta.
    EXPECT_EQ(m_Input->GetMouseDelta(), Vector2f(100, 50));

    // Moving with the button held is a drag.
    EXPECT_EQ(Frame({MakeTouch(110, 60, kTouchMoved)}), (Events{"3 0 110 420 1"}));
    EXPECT_TRUE(m_Input->GetKey(kKeyCodeMouse0));
    EXPECT_FALSE(m_Input->GetKeyDown(kKeyCodeMouse0));
    EXPECT_EQ(m_Input->GetMouseDelta(), Vector2f(10, 10));

    // A second finger: button 1, the mean position, the largest tap count.
    EXPECT_EQ(Frame({MakeTouch(110, 60, kTouchStationary), MakeTouch(200, 100, kTouchBegan, 2)}),
              (Events{"3 0 155 400 2", "0 1 155 400 2"}));
    EXPECT_TRUE(m_Input->GetKeyDown(kKeyCodeMouse0 + 1));
    // The mean is (110 + 200) / 2 = 155 and (60 + 100) / 2 = 80, which the events show as 480 - 80
    // = 400.
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(155, 80));

    // Both lift: no movement, two ups, each followed by one far away.
    EXPECT_EQ(Frame({MakeTouch(110, 60, kTouchEnded), MakeTouch(200, 100, kTouchEnded, 2)}),
              (Events{"1 0 155 400 2", "1 0 far far 2", "1 1 155 400 2", "1 1 far far 2"}));
    // Lifted fingers still count in the mean during their last frame, so the releases happen at
    // (155, 80) and not somewhere else.
    EXPECT_TRUE(m_Input->GetKeyUp(kKeyCodeMouse0));
    EXPECT_TRUE(m_Input->GetKeyUp(kKeyCodeMouse0 + 1));
    EXPECT_FALSE(m_Input->GetKey(kKeyCodeMouse0));

    // No touches: the mouse stays where it was, nothing is queued.
    EXPECT_EQ(Frame({}), Events{});
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(155, 80));
    EXPECT_EQ(m_Input->GetMouseDelta(), Vector2f(0, 0));
}

TEST_F(TouchEmulationTest, IndirectCancelledAndManyTouches)
{
    // An indirect touch counts in the divisor only and presses nothing.
    Frame({MakeTouch(300, 300, kTouchBegan, 1, kTouchIndirect), MakeTouch(100, 100, kTouchBegan)});
    // Only the direct touch adds its position, but the sum is divided by both: 100 / 2 = 50.
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(50, 50));
    EXPECT_TRUE(m_Input->GetKey(kKeyCodeMouse0));
    EXPECT_FALSE(m_Input->GetKey(kKeyCodeMouse0 + 1));

    // Four fingers press buttons 0 to 2 only.
    std::vector<Touch> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(MakeTouch(10.0f * i, 0, kTouchMoved));
    Frame(four);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_Input->GetKey(kKeyCodeMouse0 + i)) << i;
    // The position uses every finger, but the fourth has no button to press.
    EXPECT_FALSE(m_Input->GetKey(kKeyCodeMouse0 + 3));

    // A cancelled touch sends the mouse to the far corner (divided by the
    // count) and releases its button.
    Frame({MakeTouch(10, 10, kTouchCanceled)});
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(FLT_MAX, FLT_MAX));
    EXPECT_FALSE(m_Input->GetKey(kKeyCodeMouse0));

    // With the emulation off the buttons are left alone; the position is not.
    m_Input->SetSimulateMouseWithTouches(false);
    Frame({MakeTouch(40, 20, kTouchBegan)});
    // Button 0 was already up after the cancelled touch, so this shows that the new touch pressed
    // nothing.
    EXPECT_FALSE(m_Input->GetKey(kKeyCodeMouse0));
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(40, 20));
}
} // namespace
