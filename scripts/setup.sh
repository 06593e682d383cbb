#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quick when all are present.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ clang lld llvm
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libcli11-dev nlohmann-json3-dev
  # Windows x64: the cross compiler (posix threads, for std::thread), Wine to run the tests
  # (with its preloader, without which a start fails now and then: "failed to map the shared
  # user data"), and GoogleTest's sources to build for it. macOS arm64 needs clang, lld, llvm.
  g++-mingw-w64-x86-64-posix wine64 wine64-preloader googletest
  # The studio: its web server, and the browser its page is tested in.
  libcpp-httplib-dev pkgconf chromium
)
# npm for the browser tests' driver, unless the machine has its own Node.js already.
if ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
  else
    sudo=
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# The npm packages of package-lock.json, when they are not installed as locked. The tests use
# Debian's Chromium: no browser is downloaded.
if ! cmp -s package-lock.json node_modules/.installed-lock.json 2>/dev/null; then
  echo "setup: installing the npm packages of package-lock.json" >&2
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >&2
  cp package-lock.json node_modules/.installed-lock.json
fi
