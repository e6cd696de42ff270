/*
 * Turns a binary PAM file into RGBA pixels with the bottom row first. ReadPamImage checks the
 * file's kind and size, loads it whole and hands the bytes to ParsePamImage, which reads the
 * header line by line into a map, checks the fields and then copies the pixels. One read position
 * runs through the header, so it stands on the first pixel byte when ENDHDR has been read. Both
 * functions reset the image first and pixels are stored only after the last check, so a refusal
 * leaves the image empty.
 */
#include "Tools/DataBuilder/PamImage.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace databuilder
{
namespace
{
// Counted from the first byte of the file, the P7 line included. It bounds the header search when
// ENDHDR is absent and is the header's share of the file size limit in ReadPamImage.
const size_t kMaxPamHeader = 4096;

// Takes digits only, so a sign, a blank or a carriage return before the line break is refused;
// leading zeros pass. Nine digits give at most 999999999. On failure value may hold the digits
// read so far.
bool ParsePamNumber(const std::string& text, int64_t& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}
} // namespace

bool ParsePamImage(const std::vector<uint8_t>& bytes, PamImage& image, std::string& error)
{
    image = PamImage();
    size_t at = 0;
    // One header line (without its line break); false at the header's limit.
    auto nextLine = [&](std::string& line) {
        line.clear();
        while (at < bytes.size() && at < kMaxPamHeader && bytes[at] != '\n')
            line += static_cast<char>(bytes[at++]);
        // Stopping here without a line break fails, even if text was gathered: ENDHDR as the very
        // last bytes of a file does not count as a header end.
        if (at >= bytes.size() || at >= kMaxPamHeader)
            return false;
        // Steps over the line break; after ENDHDR this leaves the position on the first pixel
        // byte, which the size check and the row copy rely on.
        ++at;
        return true;
    };
    std::string line;
    if (!nextLine(line) || line != "P7")
    {
        error = "not a binary PAM image (the first line must be \"P7\")";
        return false;
    }
    std::map<std::string, std::string> fields;
    bool ended = false;
    while (nextLine(line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        if (line == "ENDHDR")
        {
            ended = true;
            break;
        }
        const size_t space = line.find(' ');
        // Without a space, find gives npos and the whole line becomes the key. A bare "WIDTH" is
        // thus stored with an empty value, which ParsePamNumber refuses later.
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (key != "WIDTH" && key != "HEIGHT" && key != "DEPTH" && key != "MAXVAL" && key != "TUPLTYPE")
        {
            error = "unknown PAM header field '" + key + "'";
            return false;
        }
        // emplace keeps the first value and reports the duplicate, so a second WIDTH can't
        // silently replace the first.
        if (!fields.emplace(key, value).second)
        {
            error = "the PAM header field " + key + " is given twice";
            return false;
        }
    }
    if (!ended)
    {
        error = "the PAM header has no ENDHDR line in its first " + std::to_string(kMaxPamHeader) + " bytes";
        return false;
    }
    int64_t numbers[4] = {};
    const char* const required[4] = {"WIDTH", "HEIGHT", "DEPTH", "MAXVAL"};
    for (int i = 0; i < 4; ++i)
    {
        auto found = fields.find(required[i]);
        if (found == fields.end() || !ParsePamNumber(found->second, numbers[i]))
        {
            error = std::string("the PAM header needs ") + required[i] + " with a whole number";
            return false;
        }
    }
    const int64_t width = numbers[0], height = numbers[1], depth = numbers[2];
    if (width < 1 || height < 1 || width > kMaxPamSide || height > kMaxPamSide)
    {
        error = "the image size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1 to " +
                std::to_string(kMaxPamSide) + " a side";
        return false;
    }
    if ((depth != 3 && depth != 4) || numbers[3] != 255)
    {
        error = "only RGB and RGB_ALPHA images (DEPTH 3 or 4) with MAXVAL 255 are read";
        return false;
    }
    auto tuple = fields.find("TUPLTYPE");
    // TUPLTYPE may be left out; when given it has to agree with the depth.
    if (tuple != fields.end() && tuple->second != (depth == 4 ? "RGB_ALPHA" : "RGB"))
    {
        error = "the TUPLTYPE " + tuple->second + " does not match DEPTH " + std::to_string(depth);
        return false;
    }
    // The sides are already bounded, so the product is at most 16384 x 16384 x 4 = 1073741824.
    // Comparing it with the bytes present before the resize keeps a small file with a huge stated
    // size from causing a large allocation.
    const uint64_t pixelBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * depth;
    if (bytes.size() - at != pixelBytes)
    {
        error = "the image holds " + std::to_string(bytes.size() - at) + " pixel bytes where " +
                std::to_string(width) + " x " + std::to_string(height) + " x " + std::to_string(depth) + " are " +
                std::to_string(pixelBytes);
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int64_t row = 0; row < height; ++row)
    {
        // The file's top row is the image's last.
        const uint8_t* from = bytes.data() + at + static_cast<size_t>(row * width * depth);
        // With height 2, file row 0 goes to offset (2 - 1 - 0) x width x 4, the second row of the
        // image, and file row 1 goes to offset 0.
        uint8_t* to = image.rgba.data() + static_cast<size_t>((height - 1 - row) * width * 4);
        for (int64_t x = 0; x < width; ++x)
        {
            to[x * 4 + 0] = from[x * depth + 0];
            to[x * 4 + 1] = from[x * depth + 1];
            to[x * 4 + 2] = from[x * depth + 2];
            to[x * 4 + 3] = depth == 4 ? from[x * depth + 3] : 255;
        }
    }
    return true;
}

bool ReadPamImage(const std::string& path, PamImage& image, std::string& error)
{
    image = PamImage();
    struct stat status{};
    // Asked before opening, because fopen on a named pipe could wait for a writer; folders and
    // devices are refused here too.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    {
        error = path + ": the image cannot be opened";
        return false;
    }
    const uint64_t limit = kMaxPamHeader + static_cast<uint64_t>(kMaxPamSide) * kMaxPamSide * 4;
    if (static_cast<uint64_t>(status.st_size) > limit)
    {
        error = path + ": the image file is larger than any image the builder reads";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        error = path + ": the image cannot be opened";
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
    // An empty file skips the read, as data() of an empty vector may be null; ParsePamImage then
    // refuses it for its first line.
    const size_t read = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    // A file that grew since: the bytes beyond are not part of this read.
    const bool longer = std::fgetc(file) != EOF;
    std::fclose(file);
    if (read != bytes.size() || longer)
    {
        error = path + ": the image cannot be read whole";
        return false;
    }
    if (!ParsePamImage(bytes, image, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}
} // namespace databuilder
