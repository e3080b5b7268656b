#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the whole test suite,
# then builds again with the address and undefined-behaviour sanitizers and
# runs the suite once more. Extra arguments go to ctest (for example -R model).
# XQ_SKIP_SANITIZE=1 skips the sanitizer pass.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup-deps.sh"

jobs="$(nproc)"
build="${XQ_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${XQ_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$jobs"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" "$@")

if [ "${XQ_SKIP_SANITIZE:-0}" != "1" ]; then
    asan="${XQ_SANITIZE_BUILD_DIR:-$here/build-sanitize}"
    cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DXQ_SANITIZE=address,undefined -DXQ_BUILD_BENCH=OFF ${XQ_CMAKE_ARGS:-}
    cmake --build "$asan" --parallel "$jobs"
    # Sanitized programs run several times slower; a test that only ran out of
    # time gets one more try, while a sanitizer report fails it both times.
    (cd "$asan" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" \
         --repeat until-pass:2 "$@")
fi
