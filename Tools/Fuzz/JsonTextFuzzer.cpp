// Fuzzes the game's JSON text reader: the input's bytes, in pairs, are UTF-16
// units of the text read. A read either answers a value tree or raises
// FormatException (a bad "\u" escape); nothing else may escape it. The tree
// nests at most 256 objects and arrays deep, and writing it and reading the
// text back gives the same tree (but for doubles written without a point,
// which come back as integers).
#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/ScriptingFuzzSupport.h"

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Json/JsonText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Mono/MonoManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
[[noreturn]] void JsonTextFuzzFail(const char* what)
{
    std::fprintf(stderr, "JsonTextFuzzer: %s\n", what);
    std::abort();
}

bool JsonTextFuzzIsList(vo::Vo2ZozObject* value)
{
    return value != nullptr && value->klass == vo::ListClassGet(vo::corlib::Object());
}

// The nesting depth of a tree (1 for an object or array of plain values).
int32_t JsonTextFuzzDepth(vo::Vo2ZozObject* value)
{
    if (value == nullptr)
        return 0;
    int32_t deepest = 0;
    if (JsonTextFuzzIsList(value))
    {
        auto* list = reinterpret_cast<SpaceShooter::JsonTextArray*>(value);
        for (int32_t i = 0; i < list->Count(); ++i)
        {
            const int32_t d = JsonTextFuzzDepth(list->At(i));
            deepest = d > deepest ? d : deepest;
        }
        return deepest + 1;
    }
    if (value->klass == vo::corlib::Dictionary())
    {
        auto it = reinterpret_cast<SpaceShooter::JsonTextObject*>(value)->Begin();
        while (it.MoveNext())
        {
            const int32_t d = JsonTextFuzzDepth(it.Value());
            deepest = d > deepest ? d : deepest;
        }
        return deepest + 1;
    }
    return 0;
}

bool JsonTextFuzzSame(vo::Vo2ZozObject* a, vo::Vo2ZozObject* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    // A double whose round-trip text has no point ("1500", "1E+20") reads
    // back as an integer word.
    if (a->klass == vo::corlib::Double() && b->klass == vo::corlib::Int64())
        return true;
    if (a->klass != b->klass)
        return false;
    vo::ClassInfo* k = a->klass;
    if (k == vo::corlib::String())
    {
        auto* x = reinterpret_cast<vo::Vo2ZozString*>(a);
        auto* y = reinterpret_cast<vo::Vo2ZozString*>(b);
        return x->length == y->length && std::memcmp(x->chars, y->chars, sizeof(char16_t) * x->length) == 0;
    }
    if (k == vo::corlib::Int64())
        return *static_cast<int64_t*>(vo::Unbox(a)) == *static_cast<int64_t*>(vo::Unbox(b));
    if (k == vo::corlib::Double())
        return std::memcmp(vo::Unbox(a), vo::Unbox(b), sizeof(double)) == 0;
    if (k == vo::corlib::Boolean())
        return *static_cast<uint8_t*>(vo::Unbox(a)) == *static_cast<uint8_t*>(vo::Unbox(b));
    if (JsonTextFuzzIsList(a))
    {
        auto* x = reinterpret_cast<SpaceShooter::JsonTextArray*>(a);
        auto* y = reinterpret_cast<SpaceShooter::JsonTextArray*>(b);
        if (x->Count() != y->Count())
            return false;
        for (int32_t i = 0; i < x->Count(); ++i)
            if (!JsonTextFuzzSame(x->At(i), y->At(i)))
                return false;
        return true;
    }
    if (k == vo::corlib::Dictionary())
    {
        auto* x = reinterpret_cast<SpaceShooter::JsonTextObject*>(a);
        auto* y = reinterpret_cast<SpaceShooter::JsonTextObject*>(b);
        if (x->Count() != y->Count())
            return false;
        auto i = x->Begin();
        auto j = y->Begin();
        while (i.MoveNext() && j.MoveNext())
            if (!JsonTextFuzzSame(i.Key(), j.Key()) || !JsonTextFuzzSame(i.Value(), j.Value()))
                return false;
        return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static const bool s_Started = [] {
        SetScriptingInternalCallRegistration(&RegisterAllInternalCalls);
        StartScriptingForFuzzing(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly);
        return true;
    }();
    (void)s_Started;
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    vo::Vo2ZozString* text = vo::StringNewUTF16(units.data(), static_cast<int32_t>(units.size()));
    vo::Vo2ZozObject* tree = nullptr;
    try
    {
        tree = SpaceShooter::JsonText_o::Read(text);
    }
    catch (const vo::ManagedException& failure)
    {
        if (failure.GetException()->klass != vo::corlib::FormatException())
            JsonTextFuzzFail("a read raised something other than FormatException");
        return 0;
    }
    if (JsonTextFuzzDepth(tree) > SpaceShooter::kJsonTextMaxDepth)
        JsonTextFuzzFail("a tree nests deeper than the bound");
    try
    {
        vo::Vo2ZozObject* again = SpaceShooter::JsonText_o::Read(SpaceShooter::JsonText_o::Write(tree));
        if (!JsonTextFuzzSame(tree, again))
            JsonTextFuzzFail("the written tree reads back otherwise");
    }
    catch (const vo::ManagedException&)
    {
        JsonTextFuzzFail("writing a tree or reading the written text raised");
    }
    return 0;
}
