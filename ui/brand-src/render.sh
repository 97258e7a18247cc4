#!/usr/bin/env bash
# Renders Quillion's brand images and the app's icon from the SVG sources beside this
# script. The results are committed, so building the page needs none of these tools;
# run this again only after changing a source. Needs rsvg-convert (librsvg2-bin) and
# icotool (icoutils).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
brand="$repo/ui/public/brand"
icons="$repo/packaging/icons/hicolor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in rsvg-convert icotool; do
  command -v "$tool" >/dev/null || {
    echo "render.sh: $tool is missing; install librsvg2-bin and icoutils" >&2
    exit 1
  }
done

render() { # source, size, output
  rsvg-convert --width "$2" --height "$2" --keep-aspect-ratio --output "$3" "$1"
}

mkdir -p "$brand"
cp "$here/orvale-logo.svg" "$brand/orvale-logo.svg"

# The page's raster logos and its favicon show the blue-folder picture.
for size in 16 24 32 48 64 128 180 192 256 512; do
  render "$here/vandry-logo.svg" "$size" "$brand/vandry-logo-$size.png"
done
# 16 to 128 as 32-bit bitmaps; 256 stored as PNG, which is how icons of that size are kept.
icotool --create --bit-depth=32 --output="$brand/favicon.ico" \
  "$brand/vandry-logo-16.png" "$brand/vandry-logo-32.png" "$brand/vandry-logo-48.png" \
  "$brand/vandry-logo-128.png" --raw="$brand/vandry-logo-256.png"

# The window and desktop icon is the vector logo.
for size in 16 24 32 48 64 128 256 512; do
  mkdir -p "$icons/${size}x${size}/apps"
  render "$here/orvale-logo.svg" "$size" "$icons/${size}x${size}/apps/app.quillion.Quillion.png"
done
mkdir -p "$icons/scalable/apps"
cp "$here/orvale-logo.svg" "$icons/scalable/apps/app.quillion.Quillion.svg"
echo "Rendered into $brand and $icons"
