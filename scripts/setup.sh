#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quick when all are present.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ clang lld llvm
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libcli11-dev nlohmann-json3-dev
  # libFuzzer, for the fuzz targets
  libclang-rt-dev
  # Exact height maps, and OpenEXR's own tools that the tests open them with.
  libopenexr-dev openexr
  # The split-bake recipe's job runner, which a test runs as the README shows it.
  parallel
  # Windows x64: the cross compiler (posix threads, for std::thread), Wine to run the tests
  # (with its preloader, without which a start fails now and then: "failed to map the shared
  # user data"), and GoogleTest's sources to build for it. macOS arm64 needs clang, lld, llvm.
  g++-mingw-w64-x86-64-posix wine64 wine64-preloader googletest
  # The studio: its web server, and the browser its page is tested in.
  libcpp-httplib-dev pkgconf chromium
  # Windows image output: zlib for mingw; libpng is built from Debian's sources (below).
  libz-mingw-w64-dev dpkg-dev
  # Linux arm64, built with clang and run under qemu: Debian's arm64 C and C++ libraries.
  qemu-user libc6-dev:arm64 libstdc++-12-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64
)
# npm for the browser tests' driver, unless the machine has its own Node.js already.
if ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

# `setup.sh planet` installs only what `make planet` needs: the module and `verdanta`, and what
# configuring the build asks for.
planet_packages=(
  cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libcli11-dev nlohmann-json3-dev libopenexr-dev libcpp-httplib-dev pkgconf
)
mode=${1:-all}
if [ "$mode" = planet ]; then
  packages=("${planet_packages[@]}")
fi

# Where the libpng sources for the Windows build are unpacked (cmake/toolchains/windows_x64.cmake).
png_sources=/usr/local/src/verdanta/libpng1.6

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi
export DEBIAN_FRONTEND=noninteractive

updated=false
Update() {
  if ! $updated; then
    $sudo apt-get update -qq
    updated=true
  fi
}

if [ "$mode" != planet ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "setup: adding the arm64 architecture" >&2
  $sudo dpkg --add-architecture arm64
fi

# Source packages, for the libraries Debian builds for Linux only.
source_list=/etc/apt/sources.list.d/verdanta-sources.sources
if [ "$mode" != planet ] && [ ! -f "$source_list" ]; then
  echo "setup: adding Debian's source packages to $source_list" >&2
  $sudo tee "$source_list" >/dev/null <<'LIST'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
  updated=false
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  Update
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

if [ "$mode" = planet ]; then
  exit 0
fi

if [ ! -f "$png_sources/png.h" ]; then
  echo "setup: unpacking libpng's sources into $png_sources" >&2
  Update
  unpack=$(mktemp -d)
  chmod 755 "$unpack"  # apt's download user writes there
  (cd "$unpack" && apt-get source -qq libpng1.6 >&2)
  $sudo mkdir -p "$(dirname "$png_sources")"
  $sudo rm -rf "$png_sources"
  $sudo mv "$unpack"/libpng1.6-*/ "$png_sources"
  rm -rf "$unpack"
fi

# The npm packages of package-lock.json, when they are not installed as locked. The tests use
# Debian's Chromium: no browser is downloaded.
if ! cmp -s package-lock.json node_modules/.installed-lock.json 2>/dev/null; then
  echo "setup: installing the npm packages of package-lock.json" >&2
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >&2
  cp package-lock.json node_modules/.installed-lock.json
fi
