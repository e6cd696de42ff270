// The demuxer and the video decoder over FFmpeg. Everything the container
// says is checked before it is used: it is outside data.
#include "Platform/AVFoundation/AVFoundation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <vector>

namespace avf
{
namespace
{
// Checked against the stream's parameters in Open and again for each frame in ConvertCurrent,
// since a decoded frame can differ in size from what the container declared.
constexpr int kMaxSide = 16384;
constexpr unsigned kMaxStreams = 64;
constexpr double kMaxDurationSeconds = 1.0e7;
// Packets read for one frame before the decoder gives up on a clip.
constexpr int kMaxPacketsPerFrame = 4096;

// The reader takes an absolute offset, so the read position is kept here. FFmpeg holds this
// object's address as its opaque pointer, so it must stay in place as long as the I/O context
// lives.
struct IOState
{
    MediaByteReader reader;
    uint64_t size = 0;
    uint64_t position = 0;
};

int ReadPacket(void* opaque, uint8_t* buffer, int size)
{
    IOState* io = static_cast<IOState*>(opaque);
    if (size <= 0 || io->position >= io->size)
        return AVERROR_EOF;
    // The request is trimmed to what is left: with size 100 and position 90, a 64-byte buffer asks
    // for 10 bytes. The reader must not return more than it was asked for, because the position
    // advances by its answer.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(size), io->size - io->position));
    const int64_t got = io->reader(io->position, buffer, want);
    if (got < 0)
        return AVERROR(EIO);
    // FFmpeg expects an explicit end-of-file code from a read callback, not a count of 0.
    if (got == 0)
        return AVERROR_EOF;
    io->position += static_cast<uint64_t>(got);
    return static_cast<int>(got);
}

int64_t SeekIO(void* opaque, int64_t offset, int whence)
{
    IOState* io = static_cast<IOState*>(opaque);
    // This query asks for the total size and must leave the position alone. AVSEEK_FORCE is only a
    // hint bit, so it is masked off before the origin is chosen.
    if (whence & AVSEEK_SIZE)
        return static_cast<int64_t>(io->size);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE)
    {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<int64_t>(io->position); break;
        case SEEK_END: base = static_cast<int64_t>(io->size); break;
        default: return -1;
    }
    int64_t target = 0;
    // A target equal to the size is allowed; the next ReadPacket then reports the end. A refused
    // seek leaves the position unchanged.
    if (__builtin_add_overflow(base, offset, &target) || target < 0 || static_cast<uint64_t>(target) > io->size)
        return -1;
    io->position = static_cast<uint64_t>(target);
    return target;
}

uint32_t BigEndianTag(uint32_t ffmpegTag)
{
    // FFmpeg keeps a tag's first character in the lowest byte, so the bytes are reversed: 'avc1'
    // arrives as 0x31637661 and leaves as 0x61766331.
    return ((ffmpegTag & 0xff) << 24) | ((ffmpegTag & 0xff00) << 8) | ((ffmpegTag >> 8) & 0xff00) | (ffmpegTag >> 24);
}

// H.264 and HEVC get one fixed code whatever tag the container carries, and raw video is named by
// its pixel format when that is BGRA or ARGB. Other video reports its own tag, or 0 when it has
// none.
uint32_t VideoSubType(const AVCodecParameters* par)
{
    switch (par->codec_id)
    {
        case AV_CODEC_ID_H264: return FourCC('a', 'v', 'c', '1');
        case AV_CODEC_ID_HEVC: return FourCC('h', 'v', 'c', '1');
        case AV_CODEC_ID_RAWVIDEO:
            if (par->format == AV_PIX_FMT_BGRA)
                return kCVPixelFormatType_32BGRA;
            if (par->format == AV_PIX_FMT_ARGB)
                return kCVPixelFormatType_32ARGB;
            break;
        default: break;
    }
    return par->codec_tag != 0 ? BigEndianTag(par->codec_tag) : 0;
}

bool PositiveRational(AVRational r)
{
    return r.num > 0 && r.den > 0;
}

// A count from a double that may lie outside 64 bits (a clip's own times).
int64_t SaturatingCount(double value)
{
    // Written as a negated comparison so that NaN lands here too and becomes 0. Values beyond the
    // bounds become half the 64-bit limit, since casting them directly could be undefined.
    if (!(value > -9.0e18))
        return value != value ? 0 : INT64_MIN / 2;
    if (value > 9.0e18)
        return INT64_MAX / 2;
    return static_cast<int64_t>(value);
}
} // namespace

// The demuxer together with the video decoder. Two frames take turns: current is the last one
// chosen for output, pending is decoded but not yet chosen, and they are swapped rather than
// copied. DecodeAudio reads its packets through the same format context.
struct MediaDecoder::State
{
    IOState io;
    AVIOContext* ioContext = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr;
    AVFrame* pending = nullptr;
    double currentSeconds = 0.0;
    double pendingSeconds = 0.0;
    bool hasCurrent = false;
    bool hasPending = false;
    // The two ends differ: after the container runs out of packets the decoder may still hold
    // frames. Once decoderEnded is set, ReceiveNext gives at most what the decoder still has
    // ready, and SeekTo clears both flags.
    bool demuxEnded = false;
    bool decoderEnded = false;
    int videoStream = -1;
    AVRational timeBase{1, 1};
    double frameRate = 0.0;

    // Also runs on a half-built State when Open fails, which works because these FFmpeg free
    // functions accept null. The format is closed before the I/O context it reads through. The
    // buffer is freed through the context because FFmpeg may have replaced the one Open allocated.
    ~State()
    {
        sws_freeContext(sws);
        av_frame_free(&current);
        av_frame_free(&pending);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format)
            avformat_close_input(&format);
        if (ioContext)
        {
            av_freep(&ioContext->buffer);
            avio_context_free(&ioContext);
        }
    }

    double FrameSeconds(const AVFrame* frame, double previous) const
    {
        const int64_t ts = frame->best_effort_timestamp;
        // A frame without a timestamp is placed one frame after the previous one: at 25 frames a
        // second, 1.0 is followed by 1.04.
        if (ts == AV_NOPTS_VALUE)
            return previous + (frameRate > 0.0 ? 1.0 / frameRate : 0.0);
        return static_cast<double>(ts) * av_q2d(timeBase);
    }

    // The next decoded frame into pending; false at the end or on an error.
    bool ReceiveNext()
    {
        // Each round first asks the decoder for a frame and feeds it one packet only if it has
        // none. Packets of other streams count towards the limit as well.
        for (int packets = 0; packets < kMaxPacketsPerFrame; ++packets)
        {
            const int r = avcodec_receive_frame(codec, pending);
            if (r == 0)
            {
                // With no current frame, the previous time is set one frame before zero, so at 25
                // frames a second an unstamped first frame gets -0.04 + 0.04 = 0.
                pendingSeconds = FrameSeconds(pending, hasCurrent ? currentSeconds : -1.0 / std::max(frameRate, 1.0));
                hasPending = true;
                return true;
            }
            // EAGAIN only means that the decoder wants more input; other codes, including end of
            // file, finish the stream.
            if (r != AVERROR(EAGAIN) || decoderEnded)
            {
                decoderEnded = true;
                return false;
            }
            if (demuxEnded)
            {
                decoderEnded = true;
                return false;
            }
            const int read = av_read_frame(format, packet);
            if (read < 0)
            {
                demuxEnded = true;
                // A null packet switches the decoder to draining, so frames it held back for
                // reordering still come out in the next rounds.
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == videoStream)
            {
                const int sent = avcodec_send_packet(codec, packet);
                // Invalid data is tolerated, so one damaged packet costs its own frames and not
                // the rest of the clip.
                if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                {
                    av_packet_unref(packet);
                    decoderEnded = true;
                    return false;
                }
            }
            // Each packet read holds a reference that must be released, whether it was sent or
            // skipped.
            av_packet_unref(packet);
        }
        decoderEnded = true;
        return false;
    }

    void SeekTo(double seconds)
    {
        // Converts seconds to stream ticks: 2.5 s in a time base of 1/512 is tick 1280. The
        // backward flag asks for a key frame at or before that tick, from which decoding can run
        // forward to the wanted frame.
        const int64_t ts = SaturatingCount(std::floor(seconds / av_q2d(timeBase)));
        av_seek_frame(format, videoStream, ts, AVSEEK_FLAG_BACKWARD);
        // Old reference frames would corrupt pictures decoded at the new position. Flushing also
        // takes the decoder out of draining, which is why both end flags can be cleared.
        avcodec_flush_buffers(codec);
        hasCurrent = hasPending = false;
        demuxEnded = decoderEnded = false;
    }
};

// Opens the container, checks and lists its audio and video streams, then prepares a decoder for
// the first video stream that has one. A failure returns null, with the reason in error if the
// caller gave one, and the partly built state is freed with the decoder object.
std::unique_ptr<MediaDecoder> MediaDecoder::Open(const std::string& path, MediaByteReader reader, uint64_t size, std::string* error)
{
    auto fail = [error](const char* reason) -> std::unique_ptr<MediaDecoder> {
        if (error)
            *error = reason;
        return nullptr;
    };
    av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<MediaDecoder> decoder(new MediaDecoder());
    decoder->m_State = std::make_unique<State>();
    State& s = *decoder->m_State;
    s.format = avformat_alloc_context();
    if (!s.format)
        return fail("Out of memory.");
    // With a reader, input goes through ReadPacket and SeekIO, and path is ignored; without one
    // FFmpeg opens the path itself and size is unused.
    if (reader)
    {
        s.io.reader = std::move(reader);
        s.io.size = size;
        const int bufferSize = 64 * 1024;
        uint8_t* buffer = static_cast<uint8_t*>(av_malloc(bufferSize));
        if (!buffer)
            return fail("Out of memory.");
        // On success the context takes over the buffer, so it is freed here only when creation
        // fails. The State is on the heap, so the address of s.io stays valid when the decoder
        // pointer is returned.
        s.ioContext = avio_alloc_context(buffer, bufferSize, 0, &s.io, &ReadPacket, nullptr, &SeekIO);
        if (!s.ioContext)
        {
            av_free(buffer);
            return fail("Out of memory.");
        }
        s.format->pb = s.ioContext;
        s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // Bounded probing: a hostile file cannot make the demuxer read without end.
    s.format->probesize = 8 * 1024 * 1024;
    s.format->max_analyze_duration = 10 * AV_TIME_BASE;
    AVFormatContext* format = s.format;
    if (avformat_open_input(&format, s.ioContext ? nullptr : path.c_str(), nullptr, nullptr) < 0)
    {
        s.format = nullptr; // freed by avformat_open_input
        return fail("The clip cannot be opened.");
    }
    s.format = format;
    if (avformat_find_stream_info(s.format, nullptr) < 0)
        return fail("The clip's streams cannot be read.");
    if (s.format->nb_streams > kMaxStreams)
        return fail("The clip has too many streams.");

    MediaProperties& props = decoder->m_Properties;
    double duration = 0.0;
    if (s.format->duration != AV_NOPTS_VALUE && s.format->duration > 0)
        duration = static_cast<double>(s.format->duration) / AV_TIME_BASE;
    bool anyDecodable = false;
    for (unsigned i = 0; i < s.format->nb_streams; ++i)
    {
        const AVStream* st = s.format->streams[i];
        const AVCodecParameters* par = st->codecpar;
        // Skipped streams still use up an index, so streamIndex is the container's index and not a
        // position in props.tracks.
        if (par->codec_type != AVMEDIA_TYPE_VIDEO && par->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (!PositiveRational(st->time_base))
            return fail("A stream has no positive time scale.");
        auto track = std::make_shared<AssetTrack>();
        // A stream without a positive id gets its index plus one, so the track ID is never 0.
        track->trackID = st->id > 0 ? st->id : static_cast<int>(i) + 1;
        track->streamIndex = static_cast<int>(i);
        // A base of 1/90000 gives 90000, and 1001/30000 gives 29 by integer division. A base
        // longer than a second, such as 2/1, gives 0 and is refused below.
        track->naturalTimeScale = st->time_base.num == 1 ? st->time_base.den : static_cast<int32_t>(st->time_base.den / st->time_base.num);
        if (track->naturalTimeScale <= 0)
            return fail("A stream has no positive time scale.");
        // The container's duration stands in when the stream has none of its own; that may be 0
        // when both are unknown.
        double trackSeconds = duration;
        if (st->duration != AV_NOPTS_VALUE && st->duration >= 0)
            trackSeconds = static_cast<double>(st->duration) * av_q2d(st->time_base);
        if (!std::isfinite(trackSeconds) || trackSeconds < 0.0 || trackSeconds > kMaxDurationSeconds)
            return fail("A stream has no finite duration.");
        track->timeRangeDuration = CMTimeMakeWithSeconds(trackSeconds, track->naturalTimeScale);
        track->estimatedDataRate = par->bit_rate > 0 ? static_cast<float>(par->bit_rate) : 0.0f;
        // "und" is the standard code for an undetermined language, so languageCode is left as it
        // was.
        if (const AVDictionaryEntry* language = av_dict_get(st->metadata, "language", nullptr, 0))
            if (std::strcmp(language->value, "und") != 0)
                track->languageCode = language->value;
        FormatDescription description;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            if (par->width < 1 || par->height < 1 || par->width > kMaxSide || par->height > kMaxSide)
                return fail("A video stream has sides outside 1 to 16384.");
            // The average rate is preferred, with FFmpeg's estimated base rate as the fallback. If
            // neither is positive, fps is 0 and the whole clip is refused, not just this stream.
            AVRational rate = PositiveRational(st->avg_frame_rate) ? st->avg_frame_rate : st->r_frame_rate;
            const double fps = PositiveRational(rate) ? av_q2d(rate) : 0.0;
            if (!(fps > 0.0 && fps <= 10000.0))
                return fail("A video stream has no positive frame rate.");
            track->mediaType = AVMediaTypeVideo;
            track->nominalFrameRate = static_cast<float>(fps);
            track->naturalSize.width = par->width;
            track->naturalSize.height = par->height;
            description.mediaSubType = VideoSubType(par);
            description.presentationWidth = par->width;
            description.presentationHeight = par->height;
            if (par->bits_per_coded_sample > 0)
            {
                description.hasDepthExtension = true;
                description.depth = par->bits_per_coded_sample;
            }
            // The first video stream with a decoder wins; later ones are still listed as tracks
            // but are not decoded.
            if (s.videoStream < 0 && avcodec_find_decoder(par->codec_id))
            {
                s.videoStream = static_cast<int>(i);
                s.timeBase = st->time_base;
                s.frameRate = fps;
            }
        }
        else
        {
            const int channels = par->ch_layout.nb_channels;
            if (channels < 1 || channels > 64 || par->sample_rate < 1 || par->sample_rate > 768000)
                return fail("An audio stream has no valid channel count or rate.");
            track->mediaType = AVMediaTypeAudio;
            description.mediaSubType = par->codec_tag != 0 ? BigEndianTag(par->codec_tag) : 0;
            description.channelsPerFrame = static_cast<uint32_t>(channels);
            description.sampleRate = par->sample_rate;
        }
        // One decodable stream of either kind makes the clip playable, so an audio-only clip
        // counts.
        anyDecodable |= avcodec_find_decoder(par->codec_id) != nullptr;
        track->formatDescriptions.push_back(description);
        props.tracks.push_back(track);
    }
    if (!std::isfinite(duration) || duration > kMaxDurationSeconds)
        return fail("The clip has no finite duration.");
    props.duration = CMTimeMakeWithSeconds(duration, 600000);
    props.playable = anyDecodable;

    if (s.videoStream >= 0)
    {
        const AVCodecParameters* par = s.format->streams[s.videoStream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        s.codec = avcodec_alloc_context3(codec);
        if (!s.codec || avcodec_parameters_to_context(s.codec, par) < 0)
            return fail("The video decoder cannot be made.");
        // A single thread rules out frame threading, which would hold back extra frames before the
        // first output.
        s.codec->thread_count = 1;
        if (avcodec_open2(s.codec, codec, nullptr) < 0)
            return fail("The video decoder cannot be opened.");
        s.packet = av_packet_alloc();
        s.current = av_frame_alloc();
        s.pending = av_frame_alloc();
        if (!s.packet || !s.current || !s.pending)
            return fail("Out of memory.");
    }
    return decoder;
}


// Audio has its own codec and packet, but no demuxer: it advances the one in State.
struct MediaDecoder::AudioState
{
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int channels = 0;
    AVRational timeBase{1, 1};
    // Converted frames not yet handed out, one plane a channel.
    std::vector<std::vector<float>> pending;
    // Counts the samples at the front of each plane that were already handed out. pendingStart is
    // the time of index 0 of the planes, not of this offset.
    size_t pendingOffset = 0;
    double pendingStart = 0.0;
    bool demuxEnded = false;
    bool decoderEnded = false;

    ~AudioState()
    {
        swr_free(&swr);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }
};

// Defined here because State and AudioState must be complete types where their owning pointers are
// destroyed.
MediaDecoder::~MediaDecoder() = default;

// Everything is built in a local object and installed last, so a failure keeps any earlier
// selection working. Success replaces it and drops its undelivered samples, but does not move the
// demuxer.
bool MediaDecoder::SelectAudioStream(int streamIndex)
{
    State& s = *m_State;
    if (streamIndex < 0 || static_cast<unsigned>(streamIndex) >= s.format->nb_streams)
        return false;
    const AVStream* st = s.format->streams[streamIndex];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return false;
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return false;
    auto audio = std::make_unique<AudioState>();
    audio->codec = avcodec_alloc_context3(codec);
    if (!audio->codec || avcodec_parameters_to_context(audio->codec, st->codecpar) < 0 || avcodec_open2(audio->codec, codec, nullptr) < 0)
        return false;
    audio->channels = audio->codec->ch_layout.nb_channels;
    if (audio->channels < 1 || audio->channels > 64 || audio->codec->sample_rate < 1)
        return false;
    // Layout and rate are the same on both sides, so only the sample format changes, to one float
    // plane per channel.
    if (swr_alloc_set_opts2(&audio->swr, &audio->codec->ch_layout, AV_SAMPLE_FMT_FLTP, audio->codec->sample_rate, &audio->codec->ch_layout,
                            audio->codec->sample_fmt, audio->codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(audio->swr) < 0)
        return false;
    audio->packet = av_packet_alloc();
    audio->frame = av_frame_alloc();
    if (!audio->packet || !audio->frame)
        return false;
    audio->stream = streamIndex;
    audio->timeBase = st->time_base;
    audio->pending.resize(static_cast<size_t>(audio->channels));
    m_Audio = std::move(audio);
    return true;
}

// Returns how many samples were written to each plane, which falls short of frames when the stream
// ends or the packet limit is reached. Without a selected stream it returns 0 and leaves
// startSeconds alone.
uint32_t MediaDecoder::DecodeAudio(float* const* planes, uint32_t channels, uint32_t frames, double& startSeconds)
{
    if (!m_Audio)
        return 0;
    AudioState& a = *m_Audio;
    State& s = *m_State;
    // Fill the pending planes until they hold the frames asked for or the
    // stream ends.
    for (int packets = 0; packets < kMaxPacketsPerFrame && a.pending[0].size() - a.pendingOffset < frames && !a.decoderEnded; ++packets)
    {
        const int r = avcodec_receive_frame(a.codec, a.frame);
        if (r == 0)
        {
            // The planes are emptied and the start time reset only once all samples are handed
            // out. Otherwise new samples are appended and their time follows from the sample
            // count.
            if (a.pendingOffset == a.pending[0].size())
            {
                for (auto& plane : a.pending)
                    plane.clear();
                a.pendingOffset = 0;
                const int64_t ts = a.frame->best_effort_timestamp;
                if (ts != AV_NOPTS_VALUE)
                    a.pendingStart = static_cast<double>(ts) * av_q2d(a.timeBase);
            }
            // This is an upper bound, so the planes grow to it first and are cut back to the
            // converted count afterwards. All planes keep the same length, which lets pending[0]
            // stand for every channel.
            const int outCount = swr_get_out_samples(a.swr, a.frame->nb_samples);
            if (outCount <= 0 || outCount > (1 << 20))
            {
                a.decoderEnded = true;
                break;
            }
            std::vector<uint8_t*> out(static_cast<size_t>(a.channels));
            const size_t base = a.pending[0].size();
            for (int c = 0; c < a.channels; ++c)
            {
                a.pending[c].resize(base + static_cast<size_t>(outCount));
                out[c] = reinterpret_cast<uint8_t*>(a.pending[c].data() + base);
            }
            const int converted = swr_convert(a.swr, out.data(), outCount, const_cast<const uint8_t**>(a.frame->extended_data), a.frame->nb_samples);
            for (int c = 0; c < a.channels; ++c)
                a.pending[c].resize(base + static_cast<size_t>(converted > 0 ? converted : 0));
            av_frame_unref(a.frame);
            continue;
        }
        if (r != AVERROR(EAGAIN))
        {
            a.decoderEnded = true;
            break;
        }
        if (a.demuxEnded)
        {
            a.decoderEnded = true;
            break;
        }
        if (av_read_frame(s.format, a.packet) < 0)
        {
            a.demuxEnded = true;
            avcodec_send_packet(a.codec, nullptr);
            continue;
        }
        // Packets of other streams are dropped here, just as ReceiveNext drops audio packets.
        // Decoding audio and video in turn on one decoder would therefore lose data from both.
        if (a.packet->stream_index == a.stream)
            avcodec_send_packet(a.codec, a.packet);
        av_packet_unref(a.packet);
    }
    const size_t available = a.pending[0].size() - a.pendingOffset;
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(available, frames));
    const double rate = a.codec->sample_rate;
    // With pendingStart at 1.0 and 24000 samples already handed out at 48000 Hz, the block starts
    // at 1.5 s.
    startSeconds = a.pendingStart + static_cast<double>(a.pendingOffset) / rate;
    for (uint32_t c = 0; c < channels; ++c)
    {
        // If the caller wants more channels than the clip has, the last one is repeated, so mono
        // fills both stereo planes. If it wants fewer, the remaining channels are left out.
        const std::vector<float>& plane = a.pending[std::min<size_t>(c, a.pending.size() - 1)];
        std::memcpy(planes[c], plane.data() + a.pendingOffset, n * sizeof(float));
    }
    a.pendingOffset += n;
    return n;
}

// Finds the last frame that starts at or before the time. At 25 frames a second, 0.05 s passes
// 0.00, takes 0.04 and stops at 0.08, which stays pending for the next call; frameIndex is 1.
bool MediaDecoder::DecodeVideoAt(double seconds, CVPixelBuffer& out, int64_t& frameIndex)
{
    State& s = *m_State;
    if (s.videoStream < 0 || !std::isfinite(seconds))
        return false;
    // Times outside the clip ask for its first or last frame.
    seconds = std::min(std::max(seconds, 0.0), kMaxDurationSeconds);
    // Half a percent of a frame, 0.0002 s at 25 frames a second, so a time that rounding left just
    // under a frame's start still selects that frame.
    const double epsilon = 0.5 / std::max(s.frameRate, 1.0) * 0.01;
    // Decoding only runs forward, so an earlier time needs a seek. A gap of up to two seconds is
    // decoded through instead, and a longer one is skipped by seeking.
    if (s.hasCurrent && (seconds + epsilon < s.currentSeconds || seconds > s.currentSeconds + 2.0))
        s.SeekTo(seconds);
    else if (!s.hasCurrent && (s.decoderEnded || seconds > 2.0))
        s.SeekTo(seconds);
    for (;;)
    {
        if (!s.hasPending && !s.ReceiveNext())
            break;
        if (s.pendingSeconds > seconds + epsilon && s.hasCurrent)
            break;
        std::swap(s.current, s.pending);
        av_frame_unref(s.pending);
        s.currentSeconds = s.pendingSeconds;
        s.hasCurrent = true;
        s.hasPending = false;
        // The first frame decoded may already lie after the requested time; it is then used as the
        // nearest one there is.
        if (s.currentSeconds > seconds + epsilon)
            break;
    }
    // Running out of frames is no failure while a current frame exists, so a time past the end
    // shows the last frame.
    if (!s.hasCurrent || !ConvertCurrent(out))
        return false;
    frameIndex = SaturatingCount(std::floor(s.currentSeconds * s.frameRate + 0.5));
    return true;
}

bool MediaDecoder::ConvertCurrent(CVPixelBuffer& out)
{
    State& s = *m_State;
    const AVFrame* f = s.current;
    if (f->width < 1 || f->height < 1 || f->width > kMaxSide || f->height > kMaxSide)
        return false;
    // The cached context is rebuilt only when the frame's size or pixel format changes. Source and
    // target sizes match, so only the pixel format is converted.
    s.sws = sws_getCachedContext(s.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height, AV_PIX_FMT_BGRA,
                                 SWS_POINT, nullptr, nullptr, nullptr);
    if (!s.sws)
        return false;
    out.width = static_cast<uint32_t>(f->width);
    out.height = static_cast<uint32_t>(f->height);
    out.bytesPerRow = out.width * 4;
    out.pixelFormat = kCVPixelFormatType_32BGRA;
    out.presentationSeconds = s.currentSeconds;
    out.bytes.assign(static_cast<size_t>(out.bytesPerRow) * out.height, 0);
    uint8_t* planes[4] = {out.bytes.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(out.bytesPerRow), 0, 0, 0};
    if (sws_scale(s.sws, f->data, f->linesize, 0, f->height, planes, strides) != f->height)
        return false;
    return true;
}

// Starts with the frame DecodeVideoAt left pending, if there is one, so reading continues right
// after the frame that call returned. If conversion fails, the position has already moved on and
// the next call takes the following frame.
bool MediaDecoder::DecodeNextVideoFrame(CVPixelBuffer& out)
{
    State& s = *m_State;
    if (s.videoStream < 0)
        return false;
    if (!s.hasPending && !s.ReceiveNext())
        return false;
    std::swap(s.current, s.pending);
    av_frame_unref(s.pending);
    s.currentSeconds = s.pendingSeconds;
    s.hasCurrent = true;
    s.hasPending = false;
    return ConvertCurrent(out);
}
} // namespace avf
