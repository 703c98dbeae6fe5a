#!/usr/bin/env bash
# Writes the demo media into demo/media/: short pieces of our own, synthesised
# with sox and encoded with GStreamer, each kept small (mono, modest rates).
#   chords.ogg    a calm chord progression   (~20 s, Vorbis)
#   melody.mp3    a little plucked melody    (~15 s, MP3)
#   arpeggio.flac a bright arpeggio          (~10 s, FLAC)
#   sweep.wav     a soft tone sweep          (~8 s, 22 kHz mono PCM)
#   chime.opus    a short chime              (~4 s, Opus)
# Needs sox and gst-launch-1.0 (scripts/setup.sh installs both).
set -euo pipefail
cd "$(dirname "$0")"
OUT=media
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

RATE=22050
SOX=(sox -R -q)  # repeatable: the plucked strings' noise is the same each run

# Notes are semitones from A4 (440 Hz), as sox's "%N" takes them.

# voices OUT SECONDS WAVE SEMITONE...: the notes sounded together, in mono.
voices() {
  local out=$1 seconds=$2 wave=$3
  shift 3
  local synth=()
  for semitone in "$@"; do synth+=("$wave" "%$semitone"); done
  "${SOX[@]}" -n -r $RATE -c $# -t sox - synth "$seconds" "${synth[@]}" |
    "${SOX[@]}" -t sox - -c 1 "$out" remix - fade q 0.005 "$seconds" 0.05
}

# sequence OUT SECONDS_PER_BEAT WAVE NOTE:BEATS...: one note after the other.
sequence() {
  local out=$1 beat=$2 wave=$3
  shift 3
  local parts=() index=0
  for item in "$@"; do
    local part="$WORK/part_$index.wav"
    voices "$part" "$(awk -v beats="${item#*:}" -v beat="$beat" 'BEGIN { print beats * beat }')" "$wave" "${item%:*}"
    parts+=("$part")
    index=$((index + 1))
  done
  "${SOX[@]}" "${parts[@]}" "$out"
  rm -f "${parts[@]}"
}

# encode WAV OUT ENCODER: GStreamer encodes the WAV into OUT as 16-bit mono.
encode() {
  gst-launch-1.0 -q filesrc location="$1" ! wavparse ! audioconvert ! audio/x-raw,channels=1 \
    ! audioconvert ! audioresample ! $3 \
    ! filesink location="$2"
}

# A calm progression, C Am F G C Em F G, soft organ-like chords swelling
# in and out.
make_chords() {
  local chords=("-21 -9 -5 -2 2" "-24 -12 -9 -5 -2" "-28 -16 -12 -9 -5" "-26 -14 -10 -7 -2"
                "-21 -9 -5 -2 3" "-17 -5 -2 2 7" "-28 -16 -12 -9 -4" "-26 -14 -10 -7 -2")
  local parts=() index=0
  for chord in "${chords[@]}"; do
    local part="$WORK/chord_$index.wav"
    # shellcheck disable=SC2086
    voices "$WORK/raw.wav" 2.5 triangle $chord
    "${SOX[@]}" "$WORK/raw.wav" "$part" fade q 0.7 2.5 1.1 tremolo 5 8
    parts+=("$part")
    index=$((index + 1))
  done
  "${SOX[@]}" "${parts[@]}" "$WORK/chords.wav" gain -6 reverb 60 gain -n -5
  encode "$WORK/chords.wav" "$OUT/chords.ogg" "vorbisenc quality=0.1 ! oggmux"
}

# A little tune in C over a plucked bass line, eight bars of four beats.
make_melody() {
  sequence "$WORK/tune.wav" 0.45 pluck \
    -5:1 -2:1 0:1 -2:1   -5:1 -7:1 -9:2   -7:1 -5:1 -2:1 -5:1   -7:4 \
    -5:1 -2:1 0:1 3:1    5:1 3:1 0:2      -2:1 -5:1 -7:1 -5:1   -9:4
  sequence "$WORK/bass.wav" 0.45 pluck \
    -33:4 -36:4 -26:4 -26:4 -33:4 -28:4 -33:2 -26:2 -33:4
  "${SOX[@]}" -m -v 0.5 "$WORK/tune.wav" -v 0.35 "$WORK/bass.wav" "$WORK/melody.wav" gain -6 reverb 30 gain -n -3
  encode "$WORK/melody.wav" "$OUT/melody.mp3" "lamemp3enc target=bitrate bitrate=48 cbr=true"
}

# Plucked notes running up and down C, Am, F and G over two octaves.
make_arpeggio() {
  local chords=("-9 -5 -2 3 7 10 15" "-12 -9 -5 0 3 7 12" "-16 -12 -9 -4 0 3 8" "-14 -10 -7 -2 2 5 10")
  local pattern=(0 1 2 3 4 5 6 5 4 3 2 1 0 1 2 3 4 5 6 4)
  local notes=() bass=()
  for chord in "${chords[@]}"; do
    local tones
    read -r -a tones <<<"$chord"
    for step in "${pattern[@]}"; do notes+=("${tones[$step]}:1"); done
    bass+=("$((tones[0] - 12)):20")
  done
  sequence "$WORK/run.wav" 0.125 pluck "${notes[@]}"
  sequence "$WORK/low.wav" 0.125 pluck "${bass[@]}"
  "${SOX[@]}" -m -v 0.5 "$WORK/run.wav" -v 0.3 "$WORK/low.wav" "$WORK/arpeggio.wav" \
    gain -8 treble 3 reverb 25 fade q 0 10 0.8 gain -n -3
  encode "$WORK/arpeggio.wav" "$OUT/arpeggio.flac" "audio/x-raw,format=S16LE ! flacenc quality=8"
}

# A sine gliding up an octave and a half and back, gently wavering.
make_sweep() {
  "${SOX[@]}" -n -r $RATE -c 1 "$WORK/up.wav" synth 4 sine 220-660
  "${SOX[@]}" -n -r $RATE -c 1 "$WORK/down.wav" synth 4 sine 660-220
  "${SOX[@]}" "$WORK/up.wav" "$WORK/down.wav" -b 16 "$OUT/sweep.wav" \
    tremolo 3 25 fade q 1 8 1.5 gain -n -14
}

# Three bell strikes, G, E and C, each a few partials dying away.
make_chime() {
  local strikes=("10 0" "7 0.45" "3 0.9") mixed=()
  for strike in "${strikes[@]}"; do
    local semitone=${strike% *} delay=${strike#* }
    local file="$WORK/bell_$semitone.wav"
    "${SOX[@]}" -n -r $RATE -c 3 -t sox - synth 3.2 sine "%$semitone" sine "%$((semitone + 12))" \
      sine "%$((semitone + 19))" |
      "${SOX[@]}" -t sox - -c 1 "$file" remix 1v0.6,2v0.25,3v0.12 fade t 0.003 3.2 3.19 pad "$delay"
    mixed+=("$file")
  done
  "${SOX[@]}" -m "${mixed[@]}" "$WORK/chime.wav" trim 0 4 reverb 40 fade q 0 4 0.5 gain -n -4
  encode "$WORK/chime.wav" "$OUT/chime.opus" "opusenc bitrate=24000 ! oggmux"
}

make_chords
make_melody
make_arpeggio
make_sweep
make_chime
ls -l "$OUT"
