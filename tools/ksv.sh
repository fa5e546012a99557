#!/usr/bin/env bash
# Set up a Debian machine for this project, build it, then run the main
# program ("run") or the whole test suite ("test").
set -euo pipefail
what=${1:-run}
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6printsupport6 libgl-dev
  libfreeimage-dev libzip-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 python3-pyftpdlib fonts-dejavu-core xdg-utils
  gdal-bin geotiff-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"

case "$what" in
  run)
    exec build/bin/ksvned "${@:2}"
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    cd build
    ctest --output-on-failure -j "$jobs" --timeout 600
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
