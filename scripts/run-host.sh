#!/usr/bin/env bash
# Installs the dependencies, builds and installs the library into _install/,
# builds the example host against the installed package, generates sample
# media in ~/XqVideoEditor Samples and starts the host with them added.
# Without a display the host runs under Xvfb. Extra arguments go to the host.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup-deps.sh"

build="${XQ_BUILD_DIR:-$here/build}"
prefix="$here/_install"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${XQ_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -S "$here/examples/host" -B "$build/host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build/host" --parallel "$(nproc)"

samples="${XQ_SAMPLES_DIR:-$HOME/XqVideoEditor Samples}"
"$here/scripts/make-samples.sh" "$samples"

host=("$build/host/xqhost" --skin "$prefix/share/xqvideoeditor/skin/default.qss" "$@"
      "$samples/Sample Video.mp4" "$samples/Sample Clip.mkv" "$samples/Sample Song.mp3"
      "$samples/Sample Album.cue")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "${host[@]}"
fi
exec "${host[@]}"
