#!/usr/bin/env bash
# Installs the Debian packages TARNIX needs to build and test, only those missing.
set -euo pipefail
packages=(g++ cmake make libgtest-dev libgmock-dev libcli11-dev qt6-base-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
