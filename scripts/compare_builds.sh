#!/usr/bin/env bash
# One planet on every build: renders and bakes a fixed set of scenes as float maps (PFM) with
# each build named, in both module flavours, and requires every build to write the same bytes
# as the first one. Builds on the same C library must also print the same checksums of the
# exact 64-bit values, which a float map rounds to 32 bits: a fused multiply-add changes those
# in the last places. The Windows stand-in host's math library (mingw-w64) rounds pow, sin,
# atan2 and the like differently from glibc in the last place, and the host's noise, gradient,
# camera and sphere use them, so its exact values differ for reasons outside the module.
#   compare_builds.sh WORK_FOLDER BUILD...   (BUILD: default, windows or linux-arm64)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(realpath -m -- "$1")
shift
# Relative: the Windows command line takes an argument that starts with '/' for an option.
cd "$root"
scenes=scripts/identity_scenes

# The command that runs BUILD's verdanta.
Runner() {
  case $1 in
    windows) echo "$root/scripts/wine_run.sh $root/build/windows/wine-prefix" \
      "$root/build/windows/standin/verdanta.exe" ;;
    linux-arm64) echo "$root/scripts/qemu_run.sh $root/build/linux-arm64/standin/verdanta" ;;
    *) echo "$root/build/$1/standin/verdanta" ;;
  esac
}

MathLibrary() {
  case $1 in
    windows) echo mingw ;;
    *) echo glibc ;;
  esac
}

# Each scene: a name, then the command's arguments; OUT stands for the folder of the results.
Scenes() {
  local size=(--width 64 --height 48)
  echo "default render ${size[*]} -o OUT/default.pfm"
  echo "every-parameter render ${size[*]} --preset $scenes/every_parameter.json" \
    "-o OUT/every-parameter.pfm"
  echo "moved-sphere render $scenes/moved_sphere.json ${size[*]} -o OUT/moved-sphere.pfm"
  echo "bump-channel render ${size[*]} --channel bump -o OUT/bump-channel.pfm"
  echo "displacement-channel render ${size[*]} --channel displacement" \
    "-o OUT/displacement-channel.pfm"
  echo "displaced render ${size[*]} --displacement --preset $scenes/every_parameter.json" \
    "-o OUT/displaced.pfm"
  echo "bake bake --width 64 --height 32 --preset $scenes/every_parameter.json" \
    "--colour-map OUT/bake-colour.pfm --height-map OUT/bake-height.pfm"
}

rm -rf "$work"
failures=0
for build in "$@"; do
  for flavour in windows macos; do
    out=$work/$build/$flavour
    mkdir -p "$out"
    while read -r name arguments; do
      # shellcheck disable=SC2086 # the runner and the arguments are word lists
      if ! $(Runner "$build") ${arguments//OUT/$out} --threads 2 --checksum \
        --plugins "$root/build/$build/flavours/$flavour" >"$out/$name.checksum" \
        2>"$out/$name.log"; then
        echo "compare_builds: $build ($flavour flavour) failed on $name:" >&2
        cat "$out/$name.log" >&2
        failures=$((failures + 1))
      fi
    done < <(Scenes)
  done
done

first=$1
for build in "${@:2}"; do
  for flavour in windows macos; do
    exact=()
    if [ "$(MathLibrary "$build")" = "$(MathLibrary "$first")" ]; then
      exact=("$work/$first/$flavour"/*.checksum)
    fi
    for image in "$work/$first/$flavour"/*.pfm "${exact[@]}"; do
      other=$work/$build/$flavour/${image##*/}
      if [ ! -f "$other" ]; then
        echo "compare_builds: $build ($flavour flavour) wrote no ${image##*/}" >&2
        failures=$((failures + 1))
      elif ! cmp -s "$image" "$other"; then
        bytes=$(cmp -l "$image" "$other" | wc -l || true)
        echo "compare_builds: ${image##*/} ($flavour flavour): $build differs from $first" \
          "in $bytes bytes" >&2
        if [[ $image == *.checksum ]]; then diff "$image" "$other" >&2 || true; fi
        failures=$((failures + 1))
      fi
    done
  done
done

images=$(find "$work/$first" -name '*.pfm' | wc -l)
checksums=$(cat "$work/$first"/*/*.checksum | wc -l)
exactly=$(for build in "$@"; do
  if [ "$(MathLibrary "$build")" = "$(MathLibrary "$first")" ]; then echo "$build"; fi
done | xargs)
if [ "$failures" -gt 0 ]; then
  echo "compare_builds: $failures differences or failures" >&2
  exit 1
fi
echo "compare_builds: $images float maps bit for bit the same on $*;" \
  "$checksums checksums of the exact values the same on $exactly"
