#!/usr/bin/env bash
# Builds the release plug-ins, installs them for this user (~/.lv2, ~/.vst3)
# and starts the full edition's Standalone.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTORIK_TESTS=OFF -DVANTORIK_BENCH=OFF
cmake --build build-release -j"$(nproc)"
mkdir -p "$HOME/.lv2" "$HOME/.vst3"
for edition in VantorikFull VantorikLite; do
    artefacts="build-release/plugin/${edition}_artefacts/Release"
    for bundle in "$artefacts"/LV2/*.lv2; do
        rm -rf "$HOME/.lv2/$(basename "$bundle")"
        cp -r "$bundle" "$HOME/.lv2/"
    done
    for bundle in "$artefacts"/VST3/*.vst3; do
        rm -rf "$HOME/.vst3/$(basename "$bundle")"
        cp -r "$bundle" "$HOME/.vst3/"
    done
done
echo "Installed into $HOME/.lv2 and $HOME/.vst3"
standalone="build-release/plugin/VantorikFull_artefacts/Release/Standalone/VANTORIK"
if [ -z "${DISPLAY:-}" ]; then
    # JUCE's Standalone window needs an X display; without one it runs on a
    # virtual screen (the sound still goes to the sound card).
    echo "No display: starting the Standalone on a virtual screen"
    exec xvfb-run -a "$standalone"
fi
exec "$standalone"
