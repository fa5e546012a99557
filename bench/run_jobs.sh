#!/bin/bash
# Times the batch runner on a job file, the whole process included (start-up,
# maps, plots, pictures, the program's own pauses). Each program given runs
# the job file in a fresh folder of its own (pictures left by a run would make
# the next one skip its jobs); the programs take turns, round after round, so
# that all of them see the same machine. Prints every run and, per program,
# the minimum and the median of the wall times.
#
#   bench/run_jobs.sh [-r rounds] [-c cpus] [-j jobfile] program...
#
#   program   the ksvned of a build, e.g. build/bin/ksvned
#   -r        rounds (default 5)
#   -c        CPU list for taskset (default: every CPU)
#   -j        job file (default bench/jobs/four_polar.txt: four polar plots
#             of 50 km at 90 m cells); its elevation folder "srtm3" is the
#             SRTM3 folder of the sample data ($KSV_TEST_DATA, default
#             tests/data of this repository)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rounds=5
cpus=
job=$here/jobs/four_polar.txt
while getopts "r:c:j:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    c) cpus=$OPTARG ;;
    j) job=$(realpath "$OPTARG") ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  echo "usage: $0 [-r rounds] [-c cpus] [-j jobfile] program..." >&2
  exit 2
fi
data=${KSV_TEST_DATA:-$here/../tests/data}
if [ ! -d "$data/srtm3" ]; then
  echo "no SRTM3 folder in $data (set KSV_TEST_DATA)" >&2
  exit 2
fi
programs=()
for p in "$@"; do programs+=("$(realpath "$p")"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

declare -A times
for ((r = 1; r <= rounds; r++)); do
  for i in "${!programs[@]}"; do
    run=$work/run
    rm -rf "$run"
    mkdir -p "$run/home"
    cp "$job" "$run/jobs.txt"
    ln -s "$data/srtm3" "$run/srtm3"
    start=$(date +%s.%N)
    status=0
    (cd "$run" && HOME=$run/home QT_QPA_PLATFORM=offscreen \
      "${pin[@]}" /usr/bin/time -f "%U %S" -o "$run/cpu" "${programs[$i]}" jobs.txt >"$run/out" 2>&1) || status=$?
    end=$(date +%s.%N)
    wall=$(echo "$end - $start" | bc)
    read -r user sys <"$run/cpu" || true
    summary=$(grep -a "jobs computed" "$run/out" | tail -n 1)
    printf 'round %d  %-50s %7.2f s wall  %7.2f s user  %6.2f s sys  %s\n' \
      "$r" "${programs[$i]}" "$wall" "$user" "$sys" "$summary"
    if [ "$status" -ne 0 ]; then
      echo "  exit status $status:" >&2
      tail -n 5 "$run/out" >&2
    fi
    times[$i]="${times[$i]:-} $wall"
  done
done
for i in "${!programs[@]}"; do
  sorted=$(echo ${times[$i]} | tr ' ' '\n' | sort -g)
  n=$(echo "$sorted" | wc -l)
  min=$(echo "$sorted" | head -n 1)
  median=$(echo "$sorted" | sed -n "$(((n + 1) / 2))p")
  printf '%-50s min %7.2f s  median %7.2f s  (%d rounds)\n' "${programs[$i]}" "$min" "$median" "$n"
done
