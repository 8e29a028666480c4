#!/bin/sh
# Makes the small pictures the image editor's tests read, with ImageMagick:
# one 4 x 3 picture (red, green, blue and white columns) in BMP, PNG, JPEG
# and ICO. Run from the checkout's top folder.
set -eu
out=tests/ui/controls/data
mkdir -p "$out"
make() {
  convert -size 1x3 xc:red -size 1x3 xc:lime -size 1x3 xc:blue -size 1x3 xc:white +append +repage "$@"
}
make -define bmp:format=bmp3 -type truecolor "BMP3:$out/picture.bmp"
make "PNG24:$out/picture.png"
make -quality 95 "$out/picture.jpg"
make "$out/picture.ico"
