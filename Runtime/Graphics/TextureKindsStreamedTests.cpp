// The volume, array and cube kinds streamed from a resource file through
// the upload manager: queued on a loading thread, read by the file reads in
// a frame's slice, and uploaded with the kind's device upload by the time
// the texture wakes.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Builds a texture's serialized bytes by hand. The calls must follow the order in which the kind
// reads its fields, since nothing in the bytes names them; each method returns the object so that
// a record reads as one chain.
struct Stored
{
    std::vector<uint8_t> data;
    Stored& I32(int32_t value)
    {
        // Copied as it lies in memory, so the bytes have the host's byte order.
        uint8_t raw[4];
        std::memcpy(raw, &value, 4);
        data.insert(data.end(), raw, raw + 4);
        return *this;
    }
    Stored& Align()
    {
        // Pads the whole buffer, not just the last item, to a multiple of 4: the name "v" takes 4
        // length bytes and 1 character, then 3 zeros.
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    Stored& Str(const std::string& text)
    {
        I32(int32_t(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return Align();
    }
    // The volume and both arrays use this block of six integers. The cube writes its own settings
    // instead.
    Stored& Settings() { return I32(1).I32(1).I32(0).I32(1).I32(1).I32(1); }
    Stored& NotReadable()
    {
        data.push_back(0);
        return Align();
    }
    // No image data; the bytes at offset of path.
    Stored& Stream(uint32_t offset, uint32_t size, const std::string& path)
    {
        // The leading 0 is the size of the inline image data. With no pixels in the record, the
        // stream that follows is the only place they can come from.
        I32(0).I32(int32_t(offset)).I32(int32_t(size));
        return Str(path);
    }
};

// Notes the uploads of the kinds; streamed uploads run on the inner device.
class NotingDevice : public GfxDeviceNull
{
public:
    void UploadTexture3D(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int depth,
                         int format, int mipCount, uint32_t uploadFlags) override
    {
        // Noted before the call is passed on. The values appear in argument order without the
        // texture id, and each is followed by a comma and a space, so expected texts end in ", )".
        Note("UploadTexture3D", data, {int64_t(dataSize), width, height, depth, format, mipCount, uploadFlags});
        GfxDeviceNull::UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
    }
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height,
                              int depth, int format, int mipCount, uint32_t uploadFlags, int colorSpace) override
    {
        Note("UploadTexture2DArray", data, {int64_t(dataSize), width, height, depth, format, mipCount, uploadFlags});
        GfxDeviceNull::UploadTexture2DArray(texture, data, dataSize, width, height, depth, format, mipCount,
                                            uploadFlags, colorSpace);
    }
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t dataSize, int width, int count,
                                int format, int mipCount, uint32_t uploadFlags, int colorSpace) override
    {
        Note("UploadTextureCubeArray", data, {int64_t(dataSize), width, count, format, mipCount, uploadFlags});
        GfxDeviceNull::UploadTextureCubeArray(texture, data, dataSize, width, count, format, mipCount, uploadFlags,
                                              colorSpace);
    }
    void UploadTextureCube(TextureID texture, const uint8_t* data, size_t dataSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override
    {
        // Both sizes are noted, the total first and then that of one face.
        Note("UploadTextureCube", data, {int64_t(dataSize), faceDataSize, size, format, mipCount, uploadFlags});
        GfxDeviceNull::UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                                         colorSpace);
    }
    std::vector<std::string> log;
    std::vector<uint8_t> firstBytes;

private:
    void Note(const char* name, const uint8_t* data, std::initializer_list<int64_t> values)
    {
        std::string line = std::string(name) + "(";
        for (int64_t v : values)
            line += std::to_string(v) + ", ";
        log.push_back(line + ")");
        // Grows in step with log, one entry per upload. Null data is noted as 0, so a 0 here does
        // not prove that bytes arrived.
        firstBytes.push_back(data != nullptr ? data[0] : 0);
    }
};

// Sets up the engine services, a device that notes uploads and a small resource file, then takes
// them down in an order that lets the textures release their device side first.
class StreamedKindsTest : public testing::Test
{
protected:
    StreamedKindsTest() : recording(null)
    {
        StartEngineClassesForTests();
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        if (GetAsyncReadManager() == nullptr)
        {
            // Remembered so that the destructor destroys the manager only if this fixture made it.
            CreateAsyncReadManager();
            madeReadManager = true;
        }
        CreateAsyncUploadManager();
        InstallAsyncUploadManager();
        SetGfxDevice(&recording);
        // Copied before the changes below, so the destructor can put the whole record back for
        // later tests.
        savedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has3DTexture = true;
        caps.shaderCaps |= 0x400u | 0x2000u;
        caps.maxTextureArraySlices = 2048;
        caps.npotSupport = 2;
        // Must be a writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/dorod-kinds-XXXXXX";
        const char* made = mkdtemp(pattern);
        directory = made != nullptr ? made : "/tmp";
        resourcePath = directory + "/kinds.resS";
        // Byte i holds i * 7 modulo 256, so a read from the wrong offset is likely to show. The
        // largest read, 240 bytes from offset 100, ends at 340 and stays inside the 400.
        std::vector<uint8_t> file(400);
        for (size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<uint8_t>(i * 7);
        FILE* out = std::fopen(resourcePath.c_str(), "wb");
        if (out != nullptr)
        {
            std::fwrite(file.data(), 1, file.size(), out);
            std::fclose(out);
        }
    }
    ~StreamedKindsTest() override
    {
        // Done while the device is still set: DeleteDeviceTexture skips the device call when there
        // is none.
        for (Object* object : objects)
            DestroyObjectHighLevel(object);
        SetGfxDevice(nullptr);
        SetAsyncUploadDeviceHooks(nullptr);
        DestroyAsyncUploadManager();
        if (madeReadManager)
            DestroyAsyncReadManager();
        GetGraphicsCaps() = savedCaps;
        // The file goes first, since rmdir removes only an empty directory.
        std::remove(resourcePath.c_str());
        rmdir(directory.c_str());
    }

    // Takes one texture from stored bytes to its device upload: read, queued on a loading thread,
    // uploaded, then woken. The order matters, because the request exists only after the loading
    // thread has run, and waking is what completes the upload. The fixture keeps the texture and
    // destroys it later.
    template<class T>
    T* ReadAndStream(const std::vector<uint8_t>& stored)
    {
        T* texture = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(texture);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(stored.data(), stored.data() + stored.size());
        MemoryCacheReader source(bytes);
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, stored.size());
        static_cast<Object&>(*texture).VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        std::thread loading([texture]() { texture->AwakeOnLoadingThread(); });
        // Joined at once, so the request is checked and processed without a race against the
        // thread that makes it.
        loading.join();
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(texture->GetStreamedUploadRequest(), nullptr);
        recording.AsyncResourceUpload(2, 1, kAsyncUploadModeTimeSlice);
        // Woken as loaded from a file (a mode beyond bit 4): the texture
        // finishes its streamed upload.
        texture->AwakeAfterLoad(1);
        return texture;
    }

    std::vector<std::string> Calls(const std::string& call) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : null.log)
        {
            // Matches from the start of the line. Callers include the opening parenthesis, without
            // which "UploadTextureCube" would also find the cube array's calls.
            if (line.compare(0, call.size(), call) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    // Declared before recording, which is constructed over it. Members are built in this order and
    // destroyed in reverse, so the inner device outlives its wrapper.
    NotingDevice null;
    GfxDeviceRecording recording;
    GraphicsCaps savedCaps;
    std::vector<Object*> objects;
    std::string directory;
    std::string resourcePath;
    bool madeReadManager = false;
};

TEST_F(StreamedKindsTest, EachKindStreamsIntoItsDeviceUpload)
{
    // The device is given a graphics format rather than the texture format number, so the expected
    // text needs the converted value.
    const std::string rgba = std::to_string(GetGraphicsFormat(kTexFormatRGBA32, false));
    LogCapture log;
    {
        // 2 x 2 x 1, two levels: 20 bytes at offset 100.
        Stored s;
        // The levels take 2 x 2 x 4 = 16 and 1 x 1 x 4 = 4 bytes, which makes the stored size of
        // 20.
        s.Str("v").I32(2).I32(2).I32(1).I32(kTexFormatRGBA32).I32(2).I32(20).Settings().NotReadable();
        s.Stream(100, 20, resourcePath);
        Texture3D* volume = ReadAndStream<Texture3D>(s.data);
        const auto calls = Calls("UploadTexture3D(");
        // Stops the test here on a mismatch, as the next line reads the first call.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(calls[0].find("(20, 2, 2, 1, " + rgba + ", 2, 0, )"), std::string::npos) << calls[0];
        EXPECT_EQ(Texture::FindByTextureID(volume->GetTextureID()), volume);
        // The file's byte at offset 100.
        EXPECT_EQ(null.firstBytes.back(), uint8_t(100 * 7));
    }
    {
        // Three 2 x 2 slices of two levels: 60 bytes.
        Stored s;
        // Each slice has its own 20-byte chain, so three make 60. One more integer follows the
        // settings here than for the volume.
        s.Str("a").I32(2).I32(2).I32(3).I32(kTexFormatRGBA32).I32(2).I32(60).Settings().I32(0).NotReadable();
        s.Stream(100, 60, resourcePath);
        ReadAndStream<Texture2DArray>(s.data);
        const auto calls = Calls("UploadTexture2DArray(");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(calls[0].find("(60, 2, 2, 3, " + rgba + ", 2, 0, )"), std::string::npos) << calls[0];
    }
    {
        // Two cubemaps of 2 x 2 faces with two levels: 12 x 20 bytes.
        Stored s;
        s.Str("c").I32(2).I32(2).I32(kTexFormatRGBA32).I32(2).I32(240).Settings().I32(0).NotReadable();
        s.Stream(100, 240, resourcePath);
        ReadAndStream<CubemapArray>(s.data);
        const auto calls = Calls("UploadTextureCubeArray(");
        ASSERT_EQ(calls.size(), 1u);
        // The size noted is 20, the chain of a single face, although the record and the stream
        // hold 240 bytes for all 12 faces.
        EXPECT_NE(calls[0].find("(20, 2, 2, " + rgba + ", 2, 0, )"), std::string::npos) << calls[0];
    }
    {
        // Six 2 x 2 faces with two levels, wrap repeat stored: 120 bytes.
        Stored s;
        // This record stores the 20 bytes of one face and a count of 6, while the stream below
        // gives the total of 120.
        s.Str("m").I32(2).I32(2).I32(20).I32(kTexFormatRGBA32).I32(2).NotReadable().I32(6).I32(kTexDimCUBE);
        s.I32(1).I32(1).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
        s.Stream(100, 120, resourcePath);
        s.I32(0); // no source textures
        Cubemap* cube = ReadAndStream<Cubemap>(s.data);
        const auto calls = Calls("UploadTextureCube(");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(calls[0].find("(120, 20, 2, "), std::string::npos) << calls[0];
        const GLTextureSettings& settings = cube->GetSettings();
        // The record stores wrap repeat, yet all three axes must end up as 1, so the stored wrap
        // must not survive loading.
        EXPECT_TRUE(settings.m_WrapU == 1 && settings.m_WrapV == 1 && settings.m_WrapW == 1);
    }
    // Anything logged since the capture began fails the test, so a kind that reports a fault is
    // caught even if its upload looks right.
    for (const CapturedLogEntry& entry : log.Entries())
        ADD_FAILURE() << entry.message;
}
} // namespace
