#!/usr/bin/env bash
# Installs what is missing, builds Zentrel, installs the bundle into ~/.vst3 and renders a
# demonstration through it in a real VST3 host: a spoken phrase over a drum-and-bass loop in
# passages of 2 s, quiet and loud by turns, at three settings, with a level summary per passage
# and a picture of the levels over time (levels.png).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZENTREL_BUILD_DIR:-$root/build}"
out="$build/demo"
bash "$root/tools/install-user.sh"
cmake --build "$build" -j"$(nproc)" --target zentrel-host
bundle="$HOME/.vst3/Zentrel.vst3"
host="$build/tools/host/zentrel-host"
mkdir -p "$out"

# Program material: a spoken phrase over a kick, a hi-hat and a bass line, 44.1 kHz stereo, 8 s,
# then the passages: 0-2 s and 4-6 s 24 dB down, 2-4 s and 6-8 s at full level.
espeak-ng -s 150 -w "$out/voice.wav" \
  "Zentrel is a vari mu compressor. Listen to the level of the drums and the voice settle as it works." 2>/dev/null
sox -n -r 44100 -c 1 "$out/kick.wav" synth 0.25 sine 120-45 fade q 0.002 0.25 0.2 gain -3
sox -V1 -n -r 44100 -c 1 "$out/hat.wav" synth 0.06 whitenoise highpass 7000 fade q 0.001 0.06 0.05 gain -14
sox -n -r 44100 -c 1 "$out/bass.wav" synth 8 sine 55 sine 82.5 tremolo 2 60 gain -16
sox "$out/kick.wav" -p pad 0 0.25 repeat 15 | sox - -r 44100 -c 1 "$out/kicks.wav"
sox "$out/hat.wav" -p pad 0.125 0.065 repeat 31 | sox - -r 44100 -c 1 "$out/hats.wav"
sox "$out/voice.wav" -r 44100 -c 1 "$out/voice44.wav" pad 0.5 gain -2
sox -m "$out/kicks.wav" "$out/hats.wav" "$out/bass.wav" "$out/voice44.wav" -c 2 "$out/loop.wav" \
  remix 1 1 trim 0 8 gain -n -3
for passage in 0 1 2 3; do
  gain=$(( passage % 2 == 0 ? -24 : 0 ))
  sox "$out/loop.wav" "$out/passage$passage.wav" trim $(( passage * 2 )) 2 gain "$gain"
done
sox "$out"/passage{0,1,2,3}.wav -e floating-point -b 32 "$out/input.wav"

"$host" info "$bundle" | grep -E "^(name|manufacturer|latency samples):|^parameter" | cut -f1-5,10

render() {
  local name="$1"; shift
  "$host" render "$bundle" "$out/input.wav" "$out/$name.wav" "$@" > "$out/$name.txt"
  local settings
  settings="$(sed -n 's/^set //p' "$out/$name.txt" | paste -sd ';' | sed 's/;/; /g')"
  echo "$name: ${settings:-every parameter at its default}"
}
echo
render default
render heavy --set "Input Gain=-6 dB" --set Threshold=5 --set "Time Constant=0.4ms - 2sec"
render half-mix --set Threshold=6 --set "Mix=50 %"
echo
# Debian's own interpreter: the one that sees Debian's numpy and matplotlib.
/usr/bin/python3 "$root/tools/demo_levels.py" "$out/input.wav" 4 "$out/levels.png" "$out"/{default,heavy,half-mix}.wav
echo "Input, results and levels.png in $out (input.wav, default.wav, heavy.wav, half-mix.wav)."
