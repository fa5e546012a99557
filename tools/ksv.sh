#!/usr/bin/env bash
# Set up a Debian machine for this project, build it, then run the main
# program ("run") or the whole test suite ("test"). The test suite is run by
# ctest, then each test binary once more in shuffled order; then the logic
# tests are built and run again with the address and undefined-behaviour
# sanitizers (build-san/), and each fuzz target runs for KSV_FUZZ_SECONDS
# (default 15) seconds from a fixed mutation seed (KSV_FUZZ_SEED, default 1).
set -euo pipefail
what=${1:-run}
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6printsupport6 libgl-dev
  libfreeimage-dev libzip-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 python3-pyftpdlib fonts-dejavu-core xdg-utils
  gdal-bin geotiff-bin clang libclang-rt-14-dev)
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
    failed=()
    (cd build && ctest --output-on-failure -j "$jobs" --timeout 600) || failed+=(ctest)

    # Each test binary once more as a whole, its tests in shuffled order (the
    # binaries ctest knows, so that none left over from an earlier build runs).
    rm -rf build/shuffled && mkdir -p build/shuffled
    shuffled_ok=true
    ctest --test-dir build --show-only=json-v1 |
      python3 -c 'import json, sys
print("\n".join(sorted({t["command"][0] for t in json.load(sys.stdin)["tests"] if t.get("command")})))' |
      xargs -d '\n' -n 1 -P "$jobs" sh -c 'n=$(basename "$1"); cd build &&
        KSV_BIN_DIR="$PWD/bin" timeout 900 "$1" --gtest_shuffle --gtest_brief=1 \
          >"shuffled/$n.log" 2>&1 || echo "$n" >>shuffled/failed' sh || true
    ls build/shuffled/*.log >/dev/null 2>&1 || { echo "No test binary found for the shuffled runs"; shuffled_ok=false; }
    if [ -s build/shuffled/failed ]; then
      shuffled_ok=false
      for t in $(sort build/shuffled/failed); do
        echo "=== shuffled run failed: $t"
        tail -n 30 "build/shuffled/$t.log"
      done
    fi
    $shuffled_ok && echo "Shuffled runs: every test binary passed" || failed+=(shuffled)

    # The sanitizer build: logic libraries, their tests and the fuzz targets.
    CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKSV_SANITIZE=ON -DKSV_BUILD_BENCH=OFF
    cmake --build build-san -j "$jobs" --target ksv_sanitize_checks
    (cd build-san && ctest --output-on-failure -j "$jobs" --timeout 600) || failed+=(sanitizers)

    # Each fuzz target for a bounded time, from its committed seeds; new
    # inputs and any crashing input stay in build-san/fuzz-runs/<name>/. The
    # mutation seed is fixed (KSV_FUZZ_SEED) so a run can be repeated exactly.
    seconds=${KSV_FUZZ_SECONDS:-15}
    fuzzseed=${KSV_FUZZ_SEED:-1}
    rm -rf build-san/fuzz-runs && mkdir -p build-san/fuzz-runs
    find build-san/bin -maxdepth 1 -name 'fuzz_*' -type f -executable -printf '%f\n' | sort |
      sed 's/^fuzz_//' |
      xargs -P "$jobs" -I{} sh -c 'mkdir -p build-san/fuzz-runs/{}/found &&
        build-san/bin/fuzz_{} -max_total_time='"$seconds"' -seed='"$fuzzseed"' -timeout=60 -rss_limit_mb=2048 \
          -artifact_prefix=build-san/fuzz-runs/{}/ build-san/fuzz-runs/{}/found fuzz/corpus/{} \
          >build-san/fuzz-runs/{}.log 2>&1 || echo {} >>build-san/fuzz-runs/failed' || true
    if [ -s build-san/fuzz-runs/failed ]; then
      for t in $(sort build-san/fuzz-runs/failed); do
        echo "=== fuzz target failed: fuzz_$t"
        tail -n 60 "build-san/fuzz-runs/$t.log"
      done
      failed+=(fuzz)
    else
      echo "Fuzz targets: every target ran ${seconds} s without a finding"
    fi

    if [ ${#failed[@]} -gt 0 ]; then
      echo "Failed steps: ${failed[*]}" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
