#!/usr/bin/env bash
# Generates a few small sample media files for the example host:
# a video with audio, an audio file, and a CUE sheet with its audio.
# Usage: make-samples.sh <folder>. Existing samples are kept.
set -euo pipefail
dir="${1:?folder}"
mkdir -p "$dir"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

if [ ! -s "$dir/Sample Video.mp4" ]; then
    ff -f lavfi -i "testsrc2=duration=8:size=640x360:rate=25" \
       -f lavfi -i "sine=frequency=440:duration=8:sample_rate=48000" \
       -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k -shortest \
       "$dir/Sample Video.mp4"
fi
if [ ! -s "$dir/Sample Clip.mkv" ]; then
    ff -f lavfi -i "smptebars=duration=5:size=320x240:rate=30" \
       -f lavfi -i "sine=frequency=660:duration=5" \
       -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a libvorbis -shortest \
       "$dir/Sample Clip.mkv"
fi
if [ ! -s "$dir/Sample Song.mp3" ]; then
    ff -f lavfi -i "sine=frequency=330:duration=6" -c:a libmp3lame -b:a 128k \
       -metadata title="Sample Song" "$dir/Sample Song.mp3"
fi
if [ ! -s "$dir/Sample Album.flac" ]; then
    ff -f lavfi -i "sine=frequency=220:duration=9" -c:a flac "$dir/Sample Album.flac"
    cat > "$dir/Sample Album.cue" <<'CUE'
PERFORMER "Sample Band"
TITLE "Sample Album"
FILE "Sample Album.flac" WAVE
  TRACK 01 AUDIO
    TITLE "First Track"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Second Track"
    INDEX 01 00:03:00
  TRACK 03 AUDIO
    TITLE "Third Track"
    INDEX 01 00:06:00
CUE
fi
