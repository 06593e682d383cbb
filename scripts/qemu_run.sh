#!/usr/bin/env bash
# Runs a Linux arm64 program under qemu-user: qemu_run.sh [PROGRAM [ARGUMENTS...]]
# The arm64 libraries come from Debian's multiarch packages, where the program looks for
# them. Without a program it only checks that qemu is there.
set -euo pipefail

qemu=$(command -v qemu-aarch64 || true)
if [ -z "$qemu" ]; then
  echo "qemu_run: qemu-aarch64 is missing (Debian's qemu-user)" >&2
  exit 1
fi
if [ $# -gt 0 ]; then
  exec "$qemu" "$@"
fi
