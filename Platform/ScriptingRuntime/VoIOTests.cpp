// The text readers and byte streams: line endings, the end of the data,
// the byte-order mark, and files larger than one 4096-byte buffer read
// across its edges, checked against the whole text decoded at once.
#include "Platform/ScriptingRuntime/VoFileStream.h"
#include "Platform/ScriptingRuntime/VoMemoryStream.h"
#include "Platform/ScriptingRuntime/VoTextReader.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using votesting::Raised;
using votesting::Utf8;

// Gives each test an initialized runtime and a directory of its own for the files it writes.
class VoIOTest : public testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        // The process id and the test's name keep the directories apart when several test
        // processes run at once.
        m_Dir = std::filesystem::temp_directory_path() /
                ("vo_io_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    // Binary mode keeps line endings and marks byte for byte as given. Writing a name again
    // replaces the file, which the buffer edge test relies on when it reuses one name. Returns the
    // full path for the reader to open.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (m_Dir / name).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    // Reads to the null that ends the text. An empty line is a string object and not null, so it
    // is collected and the loop goes on.
    static std::vector<std::string> Lines(vo::TextReader_o* reader)
    {
        std::vector<std::string> lines;
        while (vo::Vo2ZozString* line = reader->ReadLine())
            lines.push_back(Utf8(line));
        return lines;
    }

    // Created in SetUp and removed with all its files in TearDown.
    std::filesystem::path m_Dir;
};

using Strings = std::vector<std::string>;

TEST_F(VoIOTest, StringReaderEndsLinesAtEachEndingAndAnswersMinusOneAtTheEnd)
{
    // "\r\n" has to count as one ending, while "\n\n" encloses an empty line. The last line needs
    // no ending to be returned.
    EXPECT_EQ(Lines(vo::New<vo::StringReader_o>(vo::StringNew("a\r\nb\rc\n\nd"))), (Strings{"a", "b", "c", "", "d"}));
    // An ending at the very end of the text does not open another, empty line.
    EXPECT_EQ(Lines(vo::New<vo::StringReader_o>(vo::StringNew("x\n"))), (Strings{"x"}));
    EXPECT_EQ(Lines(vo::New<vo::StringReader_o>(vo::StringNew(""))), Strings{});

    vo::StringReader_o* reader = vo::New<vo::StringReader_o>(vo::StringNew("xy"));
    // Peek must not consume: the Read after it returns the same character.
    EXPECT_EQ(reader->Peek(), 'x');
    EXPECT_EQ(reader->Read(), 'x');
    EXPECT_EQ(reader->Read(), 'y');
    EXPECT_EQ(reader->Peek(), -1);
    EXPECT_EQ(reader->Read(), -1);
    EXPECT_EQ(reader->ReadLine(), nullptr);

    vo::StringReader_o* disposed = vo::New<vo::StringReader_o>(vo::StringNew("abc"));
    // A disposed reader behaves as one at its end, although "abc" was never read.
    disposed->Dispose();
    EXPECT_EQ(disposed->Read(), -1);
    EXPECT_EQ(disposed->ReadLine(), nullptr);

    EXPECT_EQ(Raised([] { vo::New<vo::StringReader_o>(nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: s");
}

TEST_F(VoIOTest, StreamReaderSkipsTheByteOrderMarkOnlyAtTheStart)
{
    // The second mark comes after a line break, so it is text and must survive as the three bytes
    // of U+FEFF.
    EXPECT_EQ(Lines(vo::New<vo::StreamReader_o>(vo::StringNew(Write("bom", "\xEF\xBB\xBFhi\n\xEF\xBB\xBF").c_str()))),
              (Strings{"hi", "\xEF\xBB\xBF"}));
    // With nothing after the mark there is no line at all, not one empty line.
    EXPECT_EQ(Lines(vo::New<vo::StreamReader_o>(vo::StringNew(Write("onlybom", "\xEF\xBB\xBF").c_str()))), Strings{});
    // Files shorter than a mark.
    EXPECT_EQ(Lines(vo::New<vo::StreamReader_o>(vo::StringNew(Write("two", "ab").c_str()))), (Strings{"ab"}));
    EXPECT_EQ(Lines(vo::New<vo::StreamReader_o>(vo::StringNew(Write("empty", "").c_str()))), Strings{});
    vo::StreamReader_o* e = vo::New<vo::StreamReader_o>(vo::StringNew(Write("empty2", "").c_str()));
    EXPECT_EQ(e->Peek(), -1);
    EXPECT_EQ(e->Read(), -1);
}

// Multi-byte characters and "\r\n" placed across the first and second
// buffer edges at every offset: the reader gives what one decode of the
// whole text gives, line by line and unit by unit.
TEST_F(VoIOTest, StreamReaderReadsUtf16WhenItsMarkSaysSo)
{
    // "h\u00e9\U0001F600" and a line break, then enough "ab" lines to cross
    // the buffer's edge, in both byte orders, against UTF-8 written out by hand.
    std::string little = "\xFF\xFE";
    std::string big = "\xFE\xFF";
    const char16_t first[] = {u'h', u'\u00e9', 0xD83D, 0xDE00, u'\n'};
    // Appends one UTF-16 unit to both files, low byte first in little and high byte first in big,
    // so the two hold the same text.
    auto put = [&](char16_t u) {
        little += static_cast<char>(u & 0xFF);
        little += static_cast<char>(u >> 8);
        big += static_cast<char>(u >> 8);
        big += static_cast<char>(u & 0xFF);
    };
    for (char16_t u : first)
        put(u);
    // The surrogate pair D83D DE00 is the single code point U+1F600, which takes the four UTF-8
    // bytes F0 9F 98 80.
    Strings expected{"h\xC3\xA9\xF0\x9F\x98\x80"};
    // 1500 lines of 3 units at 2 bytes each make 9000 bytes, enough to pass both 4096 and 8192.
    for (int i = 0; i < 1500; ++i)
    {
        put(u'a');
        put(u'b');
        put(u'\n');
        expected.push_back("ab");
    }
    EXPECT_EQ(Lines(vo::New<vo::StreamReader_o>(vo::StringNew(Write("le", little).c_str()))), expected);
    EXPECT_EQ(Lines(vo::New<vo::StreamReader_o>(vo::StringNew(Write("be", big).c_str()))), expected);
    // An odd last byte is a replacement character; a mark alone is nothing.
    EXPECT_EQ(Lines(vo::New<vo::StreamReader_o>(vo::StringNew(Write("odd", std::string("\xFF\xFEh\x00x", 5)).c_str()))),
              (Strings{"h\xEF\xBF\xBD"}));
    EXPECT_EQ(Lines(vo::New<vo::StreamReader_o>(vo::StringNew(Write("mark", "\xFE\xFF").c_str()))), Strings{});
}

TEST_F(VoIOTest, StreamReaderReadsAFileLargerThanItsBufferAcrossTheEdges)
{
    // Characters of two, three and four bytes, a line ending of two, and a byte that is never
    // valid in UTF-8.
    const std::string pieces[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\r\n", "\xFF"};
    for (int edge : {4096, 8192})
        for (const std::string& piece : pieces)
            for (int shift = 0; shift < 5; ++shift)
            {
                // The file starts with a mark, which the reader skips. The comparison text
                // therefore begins 3 bytes in.
                std::string bytes = "\xEF\xBB\xBF";
                int line = 0;
                while (bytes.size() < static_cast<size_t>(edge - shift))
                {
                    // The counter goes up before the ending is chosen, so the endings run "\n",
                    // "\r", "\r\n" and repeat.
                    bytes += "line " + std::to_string(line++);
                    bytes += line % 3 == 0 ? "\r\n" : line % 3 == 1 ? "\n" : "\r";
                }
                // The loop stops at or beyond the target, and this cuts the text to exactly edge -
                // shift bytes. With edge 4096 and shift 2 the piece starts at 4094, so a four-byte
                // character has two bytes on each side of the edge.
                bytes.resize(static_cast<size_t>(edge - shift), 'z');
                bytes += piece + "tail\rlast";
                const std::string path = Write("big", bytes);
                SCOPED_TRACE(testing::Message() << "edge " << edge << " piece " << piece.size() << " shift " << shift);

                // The expected result comes from a string reader over the same bytes decoded in
                // one go, where no buffer edge exists.
                vo::StringReader_o* oracle =
                    vo::New<vo::StringReader_o>(vo::StringNewLength(bytes.data() + 3, bytes.size() - 3));
                vo::StreamReader_o* reader = vo::New<vo::StreamReader_o>(vo::StringNew(path.c_str()));
                EXPECT_EQ(Lines(reader), Lines(oracle));

                // Lines ran both readers to their end, so the second pass needs new ones.
                oracle = vo::New<vo::StringReader_o>(vo::StringNewLength(bytes.data() + 3, bytes.size() - 3));
                reader = vo::New<vo::StreamReader_o>(vo::StringNew(path.c_str()));
                int32_t expected = 0, count = 0;
                // Peek is compared before each Read because either call may be the one that meets
                // the buffer's edge. The body runs once more for the final -1, so the end itself
                // is compared too.
                do
                {
                    ASSERT_EQ(reader->Peek(), oracle->Peek()) << "unit " << count;
                    expected = oracle->Read();
                    ASSERT_EQ(reader->Read(), expected) << "unit " << count;
                    ++count;
                } while (expected != -1);
            }
}

TEST_F(VoIOTest, StreamReaderClosesOnDisposeAndNamesAFileItCannotOpen)
{
    // Never created, so opening it has to fail with the path in the message.
    const std::string missing = (m_Dir / "missing.txt").string();
    EXPECT_EQ(Raised([&] { vo::New<vo::StreamReader_o>(vo::StringNew(missing.c_str())); }),
              "System.Exception: Could not open file: " + missing);
    EXPECT_EQ(Raised([] { vo::New<vo::StreamReader_o>(nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: path");

    // The 5006 bytes exceed one 4096-byte buffer, so much of the text is still unread when the
    // reader is disposed.
    vo::StreamReader_o* reader =
        vo::New<vo::StreamReader_o>(vo::StringNew(Write("a", "first\n" + std::string(5000, 'q')).c_str()));
    // Through the vtable of System.IO.TextReader, as any caller reaches it.
    const vo::MethodInfo* readLine = vo::ClassGetMethod(vo::TextReader_o::vo_Class(), "ReadLine", 0);
    // GetVirtualMethod takes the method found on the base class and picks the one for the reader's
    // own class. ReadLine has no parameters, hence the null argument list.
    EXPECT_EQ(Utf8(reinterpret_cast<vo::Vo2ZozString*>(
                  vo::RuntimeInvoke(vo::GetVirtualMethod(reader, readLine), reader, nullptr, nullptr))),
              "first");
    // The direct call goes on where the call through the vtable stopped, right after the line
    // break.
    EXPECT_EQ(reader->Read(), 'q');
    reader->Dispose();
    EXPECT_EQ(reader->Read(), -1);
    EXPECT_EQ(reader->ReadLine(), nullptr);
    // A second Dispose must be accepted without raising.
    reader->Dispose();
}

TEST_F(VoIOTest, MemoryStreamReadsBytesThroughItsOwnMembersAndTheStreamClass)
{
    // The bytes run from 0xFB to 0xFF. High values show that ReadByte does not extend the sign,
    // which would make 0xFF look like the -1 of the end.
    vo::Array<uint8_t>* bytes = vo::Array<uint8_t>::New(5);
    for (int i = 0; i < 5; ++i)
        bytes->Data()[i] = static_cast<uint8_t>(0xFB + i);
    vo::MemoryStream_o* stream = vo::New<vo::MemoryStream_o>(bytes);
    EXPECT_EQ(stream->ReadByte(), 0xFB);
    vo::Array<uint8_t>* into = vo::Array<uint8_t>::New(8);
    // Through the vtable of System.IO.Stream, as any caller reaches it.
    EXPECT_EQ(vo::StreamRead(stream, into, 1, 3), 3);
    // The read began at offset 1, so the stream's second to fourth bytes land in elements 1 to 3.
    EXPECT_EQ(into->Data()[1], 0xFC);
    EXPECT_EQ(into->Data()[3], 0xFE);
    EXPECT_EQ(stream->Remaining(), 1);
    // One byte is left, so a request for 8 returns 1, and the next returns 0 to mark the end.
    EXPECT_EQ(stream->Read(into, 0, 8), 1);
    EXPECT_EQ(stream->Read(into, 0, 8), 0);
    EXPECT_EQ(stream->ReadByte(), -1);
    EXPECT_EQ(vo::StreamLength(stream), 5);
    // Origin 2 counts from the end: 5 - 2 = 3, the position of 0xFE.
    EXPECT_EQ(vo::StreamSeek(stream, -2, 2), 3);
    EXPECT_EQ(stream->ReadByte(), 0xFE);
    // A position past the end is allowed. Reads there answer as at the end, and Remaining is 0
    // rather than 5 - 10 = -5.
    EXPECT_EQ(stream->Seek(10, 0), 10);
    EXPECT_EQ(stream->ReadByte(), -1);
    EXPECT_EQ(stream->Remaining(), 0);

    // In the last case each value is valid alone, but 6 + 3 = 9 exceeds the array's 8 elements,
    // and the exception names count.
    const struct
    {
        int32_t offset, count;
        const char* raised;
    } bad[] = {
        {-1, 1, "System.ArgumentOutOfRangeException: Specified argument was out of the range of valid values.\nParameter name: offset"},
        {0, -1, "System.ArgumentOutOfRangeException: Specified argument was out of the range of valid values.\nParameter name: count"},
        {6, 3, "System.ArgumentOutOfRangeException: Specified argument was out of the range of valid values.\nParameter name: count"},
    };
    for (const auto& c : bad)
        EXPECT_EQ(Raised([&] { stream->Read(into, c.offset, c.count); }), c.raised);
    // The null buffer is refused even though no bytes are asked for.
    EXPECT_EQ(Raised([&] { stream->Read(nullptr, 0, 0); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: buffer");
    EXPECT_EQ(Raised([&] { stream->Seek(-1, 0); }),
              "System.ArgumentOutOfRangeException: Specified argument was out of the range of valid values.\nParameter name: offset");
    EXPECT_EQ(Raised([] { vo::New<vo::MemoryStream_o>(nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: buffer");
}

TEST_F(VoIOTest, FileStreamReadsAFileThroughItsBufferAndSeeks)
{
    // i * 7 alone repeats every 256 bytes, so i / 256 is added to set the blocks apart. Byte 0 is
    // 0 and byte 4096 is 16, so data taken from the wrong buffer shows up.
    std::string bytes(10000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    const std::string path = Write("bytes", bytes);

    vo::FileStream_o* byByte = vo::New<vo::FileStream_o>(vo::StringNew(path.c_str()));
    EXPECT_EQ(vo::StreamLength(byByte), 10000);
    // The cast to uint8_t matters where char is signed: bytes from 0x80 up would otherwise compare
    // as negative numbers.
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(byByte->ReadByte(), static_cast<uint8_t>(bytes[i])) << i;
    EXPECT_EQ(byByte->ReadByte(), -1);

    // Chunks that straddle the buffer's edges, mixed with single bytes.
    vo::FileStream_o* chunks = vo::New<vo::FileStream_o>(vo::StringNew(path.c_str()));
    vo::Array<uint8_t>* into = vo::Array<uint8_t>::New(3000);
    std::string read;
    // A round asks for 2999 bytes and then one more. When both are filled, the second round starts
    // at 3000 and runs across 4096, and the third starts at 6000 and runs across 8192.
    for (;;)
    {
        const int32_t n = vo::StreamRead(chunks, into, 0, 2999);
        if (n == 0)
            break;
        read.append(reinterpret_cast<const char*>(into->Data()), static_cast<size_t>(n));
        const int32_t b = chunks->ReadByte();
        // After a short last chunk ReadByte gives -1, which must not be appended as a byte.
        if (b >= 0)
            read += static_cast<char>(b);
    }
    EXPECT_EQ(read, bytes);

    // 4095 is the last byte before the 4096 edge, so the two reads that follow fall on either side
    // of it.
    EXPECT_EQ(chunks->Seek(4095, 0), 4095);
    EXPECT_EQ(chunks->ReadByte(), static_cast<uint8_t>(bytes[4095]));
    EXPECT_EQ(chunks->ReadByte(), static_cast<uint8_t>(bytes[4096]));
    // Origin 1 counts from the caller's position, 4097 after two reads, and not from how far the
    // buffer has read ahead in the file.
    EXPECT_EQ(chunks->Seek(-1, 1), 4096);
    EXPECT_EQ(chunks->ReadByte(), static_cast<uint8_t>(bytes[4096]));
    // 10000 - 3 = 9997, so the request for 10 bytes below gets only the last 3.
    EXPECT_EQ(chunks->Seek(-3, 2), 9997);
    EXPECT_EQ(chunks->Read(into, 0, 10), 3);

    chunks->Dispose();
    // Unlike the text readers, which answer -1 once disposed, a closed file stream raises.
    EXPECT_EQ(Raised([&] { chunks->ReadByte(); }), "System.ObjectDisposedException: Cannot access a closed file.");
    const std::string missing = (m_Dir / "none.bin").string();
    EXPECT_EQ(Raised([&] { vo::New<vo::FileStream_o>(vo::StringNew(missing.c_str())); }),
              "System.Exception: Could not open file: " + missing);
}
} // namespace
