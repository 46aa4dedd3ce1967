#!/usr/bin/env bash
# Side-by-side currency benchmark: IdleCurrency (Google Benchmark, in marrow_bench) against
# break_infinity.js under Node, on the same million pairs of amounts. Builds marrow_bench in an
# optimised tree (RelWithDebInfo, as `make build`), installs the peer from the committed lock
# file with `npm ci`, runs both and prints one table with ns per operation and the ratio.
#
#   bash bench/currency/run.sh            (BUILD_DIR=... to use another build tree, JOBS=N)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
jobs=${JOBS:-4}

command -v node >/dev/null || { echo "run.sh: node is not installed" >&2; exit 1; }
command -v npm >/dev/null || { echo "run.sh: npm is not installed" >&2; exit 1; }

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
mkdir -p "$build"
log="$build/currency-build.log"
if ! { cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMARROW_BENCH=ON && cmake --build "$build" --target marrow_bench -j "$jobs"; } \
        >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "run.sh: building marrow_bench failed (full log: $log)" >&2
    exit 1
fi

# The peer lives in the build tree so that node_modules never lands in the work tree.
peer="$build/currency-peer"
mkdir -p "$peer"
cp "$here/package.json" "$here/package-lock.json" "$here/peer.js" "$peer/"
if ! (cd "$peer" && npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
    echo "run.sh: npm ci of the peer failed" >&2
    exit 1
fi

cpp_json="$build/currency-cpp.json"
js_json="$build/currency-js.json"
if ! "$build/bench/marrow_bench" --benchmark_filter='^BM_Currency' --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true --benchmark_out="$cpp_json" \
        --benchmark_out_format=json >"$build/currency-cpp.log" 2>&1; then
    cat "$build/currency-cpp.log" >&2
    echo "run.sh: marrow_bench failed" >&2
    exit 1
fi
node "$peer/peer.js" >"$js_json"
node "$here/report.js" "$cpp_json" "$js_json"
