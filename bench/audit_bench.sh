#!/usr/bin/env bash
# The archive audit against cat, against itself on one thread, and through an up-to-date database:
#   bench/audit_bench.sh [BUILD] [FILES] [ROUNDS]
# Writes FILES key files (default 100,000; bench/make_key_archive.cpp) into a temporary folder,
# warms the page cache with them, then runs ROUNDS (default 3) alternating rounds of:
#   cat     xargs -0 cat over the archive's files (the list made beforehand) > /dev/null
#   jobs2   clavora-info --audit --json --jobs 2 archive > /dev/null
#   jobs1   the same with --jobs 1
#   first   --jobs 2 --json --db keys.db with no database yet
#   again   the same command at once again (every file up to date)
# and prints each run's wall time and peak resident memory, then the median ratios.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
files=${2:-100000}
rounds=${3:-3}
info="$build/tools/clavora-info"
work=$(mktemp -d /tmp/clavora-audit-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "writing $files key files into $work/archive"
"$build/bench/make-key-archive" archive "$files"
find archive -type f -print0 | sort -z > files.list
xargs -0 cat < files.list > /dev/null  # warm

# run NAME COMMAND...: wall seconds, CPU seconds (user + system) and peak KB of the command,
# appended to NAME.times.
run() {
  local name=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o usage.txt "$@" > /dev/null 2> /dev/null || true
  local figures
  figures=$(tail -1 usage.txt | awk '{ printf "%.3f %.3f %d", $1, $2 + $3, $4 }')
  echo "$figures" >> "$name.times"
  echo "$figures" | awk -v name="$name" '{ printf "  %-6s wall %7.3f s  cpu %7.3f s  %7d KB\n", name, $1, $2, $3 }'
}

audit=("$info" --no-template --audit --json --today 2025-06-01)
for round in $(seq "$rounds"); do
  echo "round $round"
  run cat xargs -0 cat < files.list
  run jobs2 "${audit[@]}" --jobs 2 archive
  run jobs1 "${audit[@]}" --jobs 1 archive
  rm -f keys.db keys.db-wal keys.db-shm
  run first "${audit[@]}" --jobs 2 --db keys.db archive
  run again "${audit[@]}" --jobs 2 --db keys.db archive
done

# median NAME COLUMN: the median of a column of NAME.times (1 wall, 2 cpu, 3 peak KB).
median() { sort -n -k"$2" "$1.times" | awk -v c="$2" '{ a[NR] = $c } END { print a[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
echo
for column in 1 2; do
  label=$([ "$column" = 1 ] && echo wall || echo cpu)
  echo "$label medians: cat $(median cat $column) s, --jobs 2 $(median jobs2 $column) s," \
    "--jobs 1 $(median jobs1 $column) s, first --db $(median first $column) s," \
    "again $(median again $column) s"
done
echo "--jobs 2 / cat (wall):         $(ratio "$(median jobs2 1)" "$(median cat 1)")  (target <= 1.0)"
echo "--jobs 1 / --jobs 2 (wall):    $(ratio "$(median jobs1 1)" "$(median jobs2 1)")  (target >= 1.6)"
echo "re-audit / first audit (wall): $(ratio "$(median again 1)" "$(median first 1)")  (target <= 0.15)"
echo "re-audit / first audit (cpu):  $(ratio "$(median again 2)" "$(median first 2)")"
echo "peak memory (largest of the rounds): --jobs 2 $(sort -n -k3 jobs2.times | tail -1 | cut -d' ' -f3) KB," \
  "--jobs 1 $(sort -n -k3 jobs1.times | tail -1 | cut -d' ' -f3) KB," \
  "first --db $(sort -n -k3 first.times | tail -1 | cut -d' ' -f3) KB," \
  "again $(sort -n -k3 again.times | tail -1 | cut -d' ' -f3) KB  (target <= 150 MB)"
