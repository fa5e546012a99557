#!/usr/bin/env bash
# Set up a Debian machine for this project, build it, then run the main
# program ("run") or the whole test suite ("test"). The test suite is run by
# ctest, then each test binary as a whole in plain and in shuffled orders
# (seeds KSV_SHUFFLE_SEEDS, default "1 2 3", each shuffled run repeated
# twice); then the logic
# tests are built and run again with the address and undefined-behaviour
# sanitizers (build-san/), and each fuzz target runs for KSV_FUZZ_SECONDS
# (default 15) seconds from a fixed mutation seed (KSV_FUZZ_SEED, default 1).
set -euo pipefail
what=${1:-run}
caller=$PWD
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6printsupport6 libgl-dev qt6-translations-l10n
  libfreeimage-dev libzip-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 python3-pyftpdlib fonts-dejavu-core fonts-liberation2 xdg-utils
  gdal-bin geotiff-bin clang libclang-rt-14-dev lld)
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
echo "Time: build ${SECONDS} s"

case "$what" in
  run)
    # From the caller's folder: a relative path names the file it names there.
    cd "$caller"
    exec "$top/build/bin/ksvned" "${@:2}"
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    failed=()
    (cd build && ctest --output-on-failure -j "$jobs" --timeout 600) || failed+=(ctest)
    echo "Time: ctest ${SECONDS} s"

    # Each test binary once more as a whole (the binaries ctest knows, so that
    # none left over from an earlier build runs): in plain order, then shuffled
    # with each seed of KSV_SHUFFLE_SEEDS, each shuffled run repeated twice in
    # one process. ctest runs one test per process; these runs find tests that
    # depend on what an earlier one (or an earlier repetition) left behind.
    # Twice as many runs as cores: the batch and demonstration tests spend
    # most of their time waiting out the program's own pauses.
    # HOME is a fresh folder that must still be empty afterwards: tests write
    # only into their own temporary folders.
    rm -rf build/whole && mkdir -p build/whole
    seeds=${KSV_SHUFFLE_SEEDS:-"1 2 3"}
    testhome=$(mktemp -d "${TMPDIR:-/tmp}/ksv-test-home-XXXXXX")
    whole_ok=true
    ctest --test-dir build --show-only=json-v1 |
      python3 -c 'import json, sys
print("\n".join(sorted({t["command"][0] for t in json.load(sys.stdin)["tests"] if t.get("command")})))' \
      >build/whole/binaries
    [ -s build/whole/binaries ] || { echo "No test binary found for the whole runs"; whole_ok=false; }
    while read -r b; do
      echo "$b|plain"
      for s in $seeds; do echo "$b|$s"; done
    done <build/whole/binaries |
      HOME="$testhome" xargs -d '\n' -n 1 -P "$((jobs * 2))" sh -c 'b=${1%|*}; m=${1##*|}; n=$(basename "$b");
        if [ "$m" = plain ]; then order=; log="$n.plain"; else order="--gtest_shuffle --gtest_random_seed=$m --gtest_repeat=2"; log="$n.seed$m"; fi
        cd build && KSV_BIN_DIR="$PWD/bin" timeout 900 "$b" $order --gtest_brief=1 \
          >"whole/$log.log" 2>&1 || echo "$log" >>whole/failed' sh || true
    if [ -s build/whole/failed ]; then
      whole_ok=false
      for t in $(sort build/whole/failed); do
        echo "=== whole run failed: $t"
        tail -n 30 "build/whole/$t.log"
      done
    fi
    if [ -n "$(ls -A "$testhome")" ]; then
      whole_ok=false
      echo "=== tests wrote into HOME:"
      (cd "$testhome" && find . | head -n 40)
    fi
    rm -rf "$testhome"
    $whole_ok && echo "Whole runs: every test binary passed in plain order and shuffled twice over (seeds $seeds)" ||
      failed+=(whole)
    echo "Time: whole runs ${SECONDS} s"

    # The tests that measure text once more on a machine whose fontconfig
    # prefers another font: the program names its fonts, so they must pass.
    bash tools/fontcheck.sh || failed+=(fonts)
    echo "Time: font check ${SECONDS} s"

    # The sanitizer build: logic libraries, their tests and the fuzz targets.
    CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKSV_SANITIZE=ON -DKSV_BUILD_BENCH=OFF
    cmake --build build-san -j "$jobs" --target ksv_sanitize_checks
    echo "Time: sanitizer build ${SECONDS} s"
    (cd build-san && ctest --output-on-failure -j "$jobs" --timeout 1800) || failed+=(sanitizers)
    echo "Time: sanitizer tests ${SECONDS} s"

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
    echo "Time: fuzz targets ${SECONDS} s"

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
