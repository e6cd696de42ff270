// Fuzzes the JSON reader: the input is a JSON text, parsed in situ and by
// copy, and read into a structure with every kind of field (numbers of each
// width, 64-bit hexadecimal fields, strings, arrays of numbers and of nested
// structures), also by unnamed array positions. Whatever the text, the reader
// ends without touching memory outside the input and builds no array larger
// than the text has bytes.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/JSONObjectWriter.h"

#include <vector>

namespace
{
struct Inner
{
    static const char* GetTypeString() { return "Inner"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsReading())
            version = transfer.GetSerializedVersion();
        transfer.Transfer(x, "x");
        transfer.Transfer(name, "name");
        transfer.Transfer(x, nullptr);
    }
    int version = 0;
    float x = 0;
    core::string name;
};

struct Fields
{
    static const char* GetTypeString() { return "Fields"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Transfer(byte, "byte", kJSONUInt8AsBool);
        transfer.Transfer(small, "small");
        transfer.Transfer(number, "number");
        transfer.Transfer(unsignedNumber, "unsigned");
        transfer.Transfer(wide, "wide");
        transfer.Transfer(hex, "hex", kJSONInt64AsHexString);
        transfer.Transfer(real, "real");
        transfer.Transfer(text, "text");
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(inner, "inner");
        transfer.Transfer(list, "list");
    }
    bool flag = false;
    uint8_t byte = 0;
    int16_t small = 0;
    int32_t number = 0;
    uint32_t unsignedNumber = 0;
    int64_t wide = 0;
    uint64_t hex = 0;
    double real = 0;
    core::string text;
    dynamic_array<int32_t> numbers;
    Inner inner;
    std::vector<Inner> list;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    const char* text = reinterpret_cast<const char*>(data);
    for (bool inSitu : {true, false})
    {
        JSONObjectReader reader(text, size, 0, inSitu);
        if (reader.GetParseErrorCode() != 0)
            continue;
        Fields fields;
        reader.Transfer(fields, "root");
        // A root that is an object is also read member by member.
        fields.Transfer(reader);
        DOROD_FUZZ_CHECK(fields.numbers.size() <= size);
        DOROD_FUZZ_CHECK(fields.list.size() <= size);

        // What was read prints again.
        JSONObjectWriter writer(0);
        writer.Transfer(fields, "root");
        core::string out;
        writer.OutputToString(out, inSitu);
    }
    core::string error;
    JSONObjectReader::Destroy(JSONObjectReader::Create(text, size, error, 0));
    return 0;
}
