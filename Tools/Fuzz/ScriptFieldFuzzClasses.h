// The script classes that the script-field fuzz programs read into: a script
// with primitives, strings, an enum, arrays and lists of values, strings,
// nested classes and structs, and object references, in one assembly of its
// own. Also the scripting start-up over that assembly and the checks every
// read must pass, whatever reader filled the script.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <cstddef>
#include <cstdint>

namespace ScriptFieldFuzz
{
using DorodEngine::Component_o;
using DorodEngine::MonoBehaviour_o;

#define SCRIPT_FIELD_FUZZ_ITEM_FIELDS(FIELD, STATIC)  \
    FIELD(int32_t, number, vo::kFieldPublic)          \
    FIELD(vo::Vo2ZozString*, label, vo::kFieldPublic) \
    FIELD(Component_o*, link, vo::kFieldPublic)
struct Item_o : vo::Vo2ZozObject
{
    VO_FIELDS(SCRIPT_FIELD_FUZZ_ITEM_FIELDS)
    VO_CLASS();
};

#define SCRIPT_FIELD_FUZZ_POINT_FIELDS(FIELD, STATIC) \
    FIELD(float, weight, vo::kFieldPublic)            \
    FIELD(int16_t, tag, vo::kFieldPublic)             \
    FIELD(Component_o*, link, vo::kFieldPublic)
struct Point_v
{
    VO_FIELDS(SCRIPT_FIELD_FUZZ_POINT_FIELDS)
    VO_CLASS();
};

#define SCRIPT_FIELD_FUZZ_STATE_FIELDS(FIELD, STATIC) FIELD(int16_t, value__, vo::kFieldPublic)
struct State_v
{
    VO_FIELDS(SCRIPT_FIELD_FUZZ_STATE_FIELDS)
    VO_CLASS();
};

#define SCRIPT_FIELD_FUZZ_SCRIPT_FIELDS(FIELD, STATIC)            \
    FIELD(int32_t, a, vo::kFieldPublic)                           \
    FIELD(bool, b, vo::kFieldPublic)                              \
    FIELD(vo::Vo2ZozString*, s, vo::kFieldPublic)                 \
    FIELD(int16_t, h, vo::kFieldPublic)                           \
    FIELD(double, d, vo::kFieldPublic)                            \
    FIELD(vo::Array<int32_t>*, ints, vo::kFieldPublic)            \
    FIELD(vo::Array<vo::Vo2ZozString*>*, texts, vo::kFieldPublic) \
    FIELD(vo::List<float>*, floats, vo::kFieldPublic)             \
    FIELD(Item_o*, item, vo::kFieldPublic)                        \
    FIELD(vo::Array<Item_o*>*, items, vo::kFieldPublic)           \
    FIELD(vo::List<Point_v>*, points, vo::kFieldPublic)           \
    FIELD(Component_o*, target, vo::kFieldPublic)                 \
    FIELD(vo::Array<Component_o*>*, targets, vo::kFieldPublic)    \
    FIELD(State_v, state, vo::kFieldPublic)                       \
    FIELD(int32_t, last, vo::kFieldPublic)
struct Script_o : MonoBehaviour_o
{
    VO_FIELDS(SCRIPT_FIELD_FUZZ_SCRIPT_FIELDS)
    VO_CLASS();
};

// Starts the engine classes, the scripting runtime and a mono manager over
// the classes above (once per process), and builds the skeletal animation
// assembly's classes.
void EnsureScripting();

// The skeletal animation assembly's script assets and components that the
// named read also fills: the data and atlas assets, the renderer and its
// animation, animator, ghost, utility, utility bone, constraint and ragdoll
// components. Needs EnsureScripting.
size_t SkeletonScriptClassCount();
vo::ClassInfo* SkeletonScriptClass(size_t index);

// What holds after any read of `stored` bytes into `script`: no array or list
// has more elements than there were bytes (every element takes at least one),
// the bool holds 0 or 1, and the script writes again without failing.
void CheckReadScript(Script_o* script, size_t stored);

// What holds after any read into an instance of one of the skeleton classes:
// it writes again without failing.
void CheckWritesAgain(vo::Vo2ZozObject* instance, vo::ClassInfo* klass);
} // namespace ScriptFieldFuzz
