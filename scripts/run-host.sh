#!/usr/bin/env bash
# Installs the dependencies, builds and installs the library into _install/,
# builds the example host against the installed package (build/host/xqhost),
# generates sample media in ~/XqVideoEditor Samples and starts the host with
# them added. Only the libraries and the host are built, not the tests and the
# benchmarks. Without a display the host runs in a hidden virtual display
# (Xvfb) and the script says so. Extra arguments go to the host, before the
# samples: --screenshot FILE renders the window to FILE and exits.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup-deps.sh"

build="${XQ_BUILD_DIR:-$here/build}"
prefix="$here/_install"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${XQ_CMAKE_ARGS:-}
# The host needs the installed libraries only; the tests and benchmarks are
# built by scripts/run-tests.sh.
cmake --build "$build" --target XqVideoEditor --parallel "$(nproc)"
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -S "$here/examples/host" -B "$build/host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build/host" --parallel "$(nproc)"

samples="${XQ_SAMPLES_DIR:-$HOME/XqVideoEditor Samples}"
# The Blu-ray sample is written by the project's own BDMV writer (a test tool).
if cmake --build "$build" --target xq_make_bdmv --parallel "$(nproc)" >/dev/null 2>&1; then
    export XQ_MAKE_BDMV="$build/tests/support/xq_make_bdmv"
fi
"$here/scripts/make-samples.sh" "$samples"

host=("$build/host/xqhost" --skin "$prefix/share/xqvideoeditor/skin/default.qss" "$@"
      "$samples/Sample Video.mp4" "$samples/Sample Clip.mkv" "$samples/Sample Song.mp3"
      "$samples/Sample Album.cue" "$samples/Sample DVD")
[ -d "$samples/Sample Blu-ray" ] && host+=("$samples/Sample Blu-ray")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
    screenshot=no
    for arg in "$@"; do
        [ "$arg" = "--" ] && break
        case "$arg" in --screenshot|--screenshot=*) screenshot=yes ;; esac
    done
    if [ "$screenshot" = yes ]; then
        echo "run-host: no display here; rendering the host in a virtual display (Xvfb)."
    else
        echo "run-host: no display here (DISPLAY is not set), so the host runs in a hidden"
        echo "virtual display (Xvfb): nothing appears on this screen, and it runs until you"
        echo "stop it with Ctrl+C. To see the window, run this on a desktop. To get a picture"
        echo "of the window instead, run:  $0 --screenshot host.png"
    fi
    exec xvfb-run -a -s "-screen 0 1280x800x24" "${host[@]}"
fi
exec "${host[@]}"
