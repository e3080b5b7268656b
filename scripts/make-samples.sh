#!/usr/bin/env bash
# Generates a few small sample media files for the example host:
# a video with audio, an audio file, a CUE sheet with its audio, a DVD folder and,
# when XQ_MAKE_BDMV names the project's Blu-ray folder writer (xq_make_bdmv, built
# with the tests), a Blu-ray folder.
# Usage: make-samples.sh <folder>. Existing samples are kept.
set -euo pipefail
dir="${1:?folder}"
mkdir -p "$dir"
# ff OUT ARGS...: writes OUT through a partial file beside it, so that an interrupted
# run leaves no truncated sample that the next run would take as made.
ff() {
    local out="$1"; shift
    local part
    part="$(dirname "$out")/.partial-$(basename "$out")"
    ffmpeg -hide_banner -loglevel error -nostdin -y "$@" "$part"
    mv -f "$part" "$out"
}

if [ ! -s "$dir/Sample Video.mp4" ]; then
    ff "$dir/Sample Video.mp4" -f lavfi -i "testsrc2=duration=8:size=640x360:rate=25" \
       -f lavfi -i "sine=frequency=440:duration=8:sample_rate=48000" \
       -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k -shortest
fi
if [ ! -s "$dir/Sample Clip.mkv" ]; then
    ff "$dir/Sample Clip.mkv" -f lavfi -i "smptebars=duration=5:size=320x240:rate=30" \
       -f lavfi -i "sine=frequency=660:duration=5" \
       -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a libvorbis -shortest
fi
if [ ! -s "$dir/Sample Song.mp3" ]; then
    ff "$dir/Sample Song.mp3" -f lavfi -i "sine=frequency=330:duration=6" -c:a libmp3lame \
       -b:a 128k -metadata title="Sample Song"
fi
if [ ! -s "$dir/Sample Album.flac" ]; then
    ff "$dir/Sample Album.flac" -f lavfi -i "sine=frequency=220:duration=9" -c:a flac
fi
# The sheet is written on its own test: a run stopped after the audio still gets it.
if [ ! -s "$dir/Sample Album.cue" ]; then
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
# A DVD folder: two titles (the first in three chapters) in English AC-3 and French MPEG
# audio, authored with dvdauthor.
if [ ! -s "$dir/Sample DVD/VIDEO_TS/VIDEO_TS.IFO" ] && command -v dvdauthor >/dev/null; then
    work="$dir/.partial-dvd"
    rm -rf "$work" && mkdir -p "$work"
    for t in 1:9 2:4; do
        n="${t%%:*}"; seconds="${t##*:}"
        ff "$work/title$n.mpg" -f lavfi -i "testsrc2=duration=$seconds:size=352x240:rate=30000/1001" \
           -f lavfi -i "sine=frequency=440:duration=$seconds:sample_rate=48000" \
           -f lavfi -i "sine=frequency=660:duration=$seconds:sample_rate=48000" \
           -map 0:v -map 1:a -map 2:a -c:v mpeg2video -b:v 2000k -aspect 4:3 \
           -c:a:0 ac3 -c:a:1 mp2 -b:a 128k -ac 2 -f dvd
    done
    cat > "$work/dvd.xml" <<XML
<dvdauthor dest="$work/disc">
 <vmgm />
 <titleset><titles>
  <video format="ntsc" aspect="4:3" resolution="352x240"/>
  <audio lang="en" format="ac3"/><audio lang="fr" format="mp2"/>
  <pgc><vob file="$work/title1.mpg" chapters="0,3,6"/></pgc>
  <pgc><vob file="$work/title2.mpg"/></pgc>
 </titles></titleset>
</dvdauthor>
XML
    VIDEO_FORMAT=NTSC dvdauthor -x "$work/dvd.xml" >/dev/null 2>&1
    rm -rf "$dir/Sample DVD" && mv "$work/disc" "$dir/Sample DVD" && rm -rf "$work"
fi

# A Blu-ray folder: playlists of 12 s and 10 s (and shorter ones the loader passes over)
# over five stream files.
if [ ! -s "$dir/Sample Blu-ray/BDMV/index.bdmv" ] && [ -x "${XQ_MAKE_BDMV:-}" ]; then
    work="$dir/.partial-bluray"
    rm -rf "$work"
    disc="$("$XQ_MAKE_BDMV" "$work")"
    rm -rf "$dir/Sample Blu-ray" && mv "$disc" "$dir/Sample Blu-ray" && rm -rf "$work"
fi
