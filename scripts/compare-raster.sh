#!/usr/bin/env bash
# Compares the player's BMP, ICO, GIF and JPEG decoding with ImageMagick's,
# pixel for pixel, on pictures no one here made:
#   scripts/compare-raster.sh [--variants] [FOLDER|FILE]...
# Default folders: /usr/share and /usr/lib (pictures shipped by Debian
# packages). With --variants, each picture found is also written again by
# ImageMagick as an odd-width run-length BMP, an interlaced GIF and an icon
# with a 256-pixel PNG image and bitmap images, and those are compared too.
# Builds bench_raster_compare (scripts/setup.sh) first; prints a line per
# file that differs or that only one side decodes, then a count per kind.
set -euo pipefail
cd "$(dirname "$0")/.."
variants=false
if [[ ${1:-} == --variants ]]; then
  variants=true
  shift
fi
roots=("$@")
((${#roots[@]})) || roots=(/usr/share /usr/lib)

BUILD_TARGETS=bench_raster_compare scripts/setup.sh >/dev/null
build=${BUILD_DIR:-build}

list=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$list" "$work"' EXIT
find "${roots[@]}" -type f \( -iname '*.bmp' -o -iname '*.ico' -o -iname '*.gif' -o -iname '*.jpg' \
  -o -iname '*.jpeg' \) -print0 2>/dev/null | sort -z >"$list"
echo "$(tr -cd '\0' <"$list" | wc -c) pictures under ${roots[*]}"

if $variants; then
  n=0
  while IFS= read -r -d '' file; do
    n=$((n + 1))
    # One frame, at most 255 pixels a side (icons hold no more), odd-sized.
    base="$work/v$n"
    if ! convert "$file[0]" -resize '255x255>' "$base.miff" 2>/dev/null; then
      rm -f "$base.miff"
      continue
    fi
    convert "$base.miff" -colors 200 -type Palette -compress RLE "bmp3:$base-rle8.bmp" 2>/dev/null || true
    convert "$base.miff" -interlace GIF "$base-interlaced.gif" 2>/dev/null || true
    convert "$base.miff" -define icon:auto-resize=256,48,16 "$base-png.ico" 2>/dev/null || true
    rm -f "$base.miff"
  done <"$list"
  find "$work" -type f -print0 | sort -z >>"$list"
  echo "and $(find "$work" -type f | wc -l) variants written by ImageMagick"
fi

"$build/bench/bench_raster_compare" - <"$list"
