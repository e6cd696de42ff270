#!/usr/bin/env bash
# Makes the media loader's test clips with Debian's ffmpeg: test patterns and
# tones only.
#
#   Tools/make_video_clips.sh OUTPUT_FOLDER
#
# h264_aac.mp4          160x120 H.264 at 25 fps, 2 s, AAC stereo 48 kHz
#                       (440 Hz left, 880 Hz right), language "eng"
# h264_silent.mp4       the same picture without audio
# prores4444.mov        ProRes 4444 with alpha (depth 32), 64x48 at 24 fps, 1 s
# raw_bgra.mov          raw BGRA, 32x24 at 10 fps, 1 s
# raw_bgra_192.mov      raw BGRA, 192x192 at 10 fps, 1 s (1 MiB read chunks)
# two_audio.mp4         H.264 with two AAC tracks: stereo "eng", mono "fra"
# two_video.mp4         two H.264 tracks (160x120 and 96x64), no audio
# audio_only.m4a        AAC stereo, no video
# big_h264.mp4          1280x720 H.264 at 30 fps, 1 s
# subtitles_only.mp4    two timed text lines, 2 s: no picture, no sound
set -euo pipefail
out="${1:?output folder}"
mkdir -p "$out"
ff=(ffmpeg -hide_banner -loglevel error -y -nostdin)
cd "$out"
tone="sine=frequency=440:sample_rate=48000:duration=2"
tone2="sine=frequency=880:sample_rate=48000:duration=2"
"${ff[@]}" -f lavfi -i "testsrc=size=160x120:rate=25:duration=2" -f lavfi -i "$tone" -f lavfi -i "$tone2" \
  -filter_complex "[1:a][2:a]join=inputs=2:channel_layout=stereo[a]" -map 0:v -map "[a]" \
  -c:v libx264 -pix_fmt yuv420p -g 25 -c:a aac -b:a 96k -metadata:s:a:0 language=eng -movflags +faststart h264_aac.mp4
"${ff[@]}" -f lavfi -i "testsrc=size=160x120:rate=25:duration=2" -c:v libx264 -pix_fmt yuv420p -g 25 h264_silent.mp4
"${ff[@]}" -f lavfi -i "testsrc=size=64x48:rate=24:duration=1,format=yuva444p10le" \
  -c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le -alpha_bits 16 prores4444.mov
"${ff[@]}" -f lavfi -i "testsrc=size=32x24:rate=10:duration=1" -c:v rawvideo -pix_fmt bgra raw_bgra.mov
"${ff[@]}" -f lavfi -i "testsrc=size=192x192:rate=10:duration=1" -c:v rawvideo -pix_fmt bgra raw_bgra_192.mov
"${ff[@]}" -f lavfi -i "testsrc=size=160x120:rate=25:duration=2" -f lavfi -i "$tone" -f lavfi -i "$tone2" \
  -filter_complex "[1:a]asplit=2[l][m];[l][2:a]join=inputs=2:channel_layout=stereo[s]" \
  -map 0:v -map "[s]" -map "[m]" -c:v libx264 -pix_fmt yuv420p -c:a aac -b:a 64k \
  -metadata:s:a:0 language=eng -metadata:s:a:1 language=fra two_audio.mp4
"${ff[@]}" -f lavfi -i "testsrc=size=160x120:rate=25:duration=2" -f lavfi -i "testsrc2=size=96x64:rate=25:duration=2" \
  -map 0:v -map 1:v -c:v libx264 -pix_fmt yuv420p two_video.mp4
"${ff[@]}" -f lavfi -i "$tone" -ac 2 -c:a aac -b:a 64k audio_only.m4a
"${ff[@]}" -f lavfi -i "testsrc=size=1280x720:rate=30:duration=1" -c:v libx264 -pix_fmt yuv420p -preset ultrafast big_h264.mp4
printf '1\n00:00:00,000 --> 00:00:01,000\nA line.\n\n2\n00:00:01,000 --> 00:00:02,000\nAnother line.\n' > subtitles.srt
"${ff[@]}" -i subtitles.srt -c:s mov_text subtitles_only.mp4
rm -f subtitles.srt
