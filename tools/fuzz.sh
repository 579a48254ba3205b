#!/bin/sh
# Builds one fuzz target and runs it for a bounded time.
#   tools/fuzz.sh TARGET SECONDS [LIBFUZZER OPTIONS...]
# TARGET is a tests/fuzz/fuzz_TARGET.cpp (parse, regex, sprintf, ...). The
# build tree is build-fuzz (clang, TARN_FUZZ=ON); the corpus grows in
# build-fuzz/corpus/TARGET, seeded from the script tests, and crash inputs
# land in build-fuzz/findings/TARGET. TARN_FUZZ_JOBS sets the build's -j
# (4 by default).
set -eu
if [ $# -lt 2 ]; then
  echo "usage: tools/fuzz.sh TARGET SECONDS [LIBFUZZER OPTIONS...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARN_FUZZ_BUILD:-$root/build-fuzz}
if [ ! -f "$root/tests/fuzz/fuzz_$target.cpp" ]; then
  echo "tools/fuzz.sh: no fuzz target $target" >&2
  exit 2
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=
  if command -v ccache >/dev/null 2>&1; then launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache; fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS=-O1 -DTARN_FUZZ=ON -DTARN_BENCH=OFF $launcher >/dev/null
fi
cmake --build "$build" -j"${TARN_FUZZ_JOBS:-4}" --target "fuzz_$target"
corpus=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$corpus" "$findings"
if [ -z "$(ls -A "$corpus")" ]; then
  python3 "$root/tools/fuzz_seeds.py" "$target" "$corpus"
fi
dict=
if [ -f "$root/tests/fuzz/$target.dict" ]; then
  dict=-dict=$root/tests/fuzz/$target.dict
fi
# The bytecode loader keeps every value a stream made (its table holds a
# count on each), so one process grows without bound: that target runs in
# a forked job that is restarted when it reaches the memory limit.
extra=
if [ "$target" = bytecode ]; then extra="-fork=1 -ignore_ooms=1"; fi
# The interpreter recurses on the native stack; give it room.
ulimit -s 1048576 2>/dev/null || true
cd "$findings"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} \
  "$build/tests/fuzz/fuzz_$target" $dict -max_total_time="$seconds" -timeout=20 \
  -rss_limit_mb=4096 -max_len=4096 -close_fd_mask=1 -artifact_prefix="$findings/" $extra "$@" "$corpus"
