#!/bin/sh
# Renders the PNG icons the package installs beside the scalable ones, from the SVGs
# in this folder. Run it after changing an SVG and commit the results (the build does
# not need the renderer). Needs rsvg-convert (Debian package librsvg2-bin).
set -eu
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null 2>&1 || {
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }
for svg in *.svg; do
  for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert -w "$size" -h "$size" -o "${size}x${size}/${svg%.svg}.png" "$svg"
  done
done
