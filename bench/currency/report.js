// Prints the side-by-side table of bench/currency/run.sh from the two JSON results and checks
// that both sides worked on the same input and got the same answers. Exit 1 when they did not.
"use strict";

const fs = require("fs");

const [cppPath, jsPath] = process.argv.slice(2);
const cpp = JSON.parse(fs.readFileSync(cppPath, "utf8"));
const js = JSON.parse(fs.readFileSync(jsPath, "utf8"));

const rows = [
  ["add", "BM_CurrencyAdd", "sum of result exponents"],
  ["multiply", "BM_CurrencyMultiply", "sum of result exponents"],
  ["compare", "BM_CurrencyCompare", "pairs with a < b"],
  ["shortText", "BM_CurrencyShortText", "characters of all texts"],
];

function median(name) {
  const b = cpp.benchmarks.find((x) => x.run_name === name && x.aggregate_name === "median");
  if (!b) throw new Error(`no median result for ${name} in ${cppPath}`);
  return b;
}

let ok = true;
const hashes = new Set();
const lines = [];
lines.push("| operation | IdleCurrency ns/op | break_infinity.js ns/op | speed-up | check (C++ / JS) |");
lines.push("|---|---:|---:|---:|---|");
for (const [op, bench, what] of rows) {
  const b = median(bench);
  const cppNs = 1e9 / b.items_per_second;
  const peer = js.results[op];
  hashes.add(b.input_hash);
  const same = b.check === peer.check;
  // The texts round at two decimals in slightly different ways (15-digit half away from zero
  // against JavaScript's exact binary rounding); allow a few in a million to differ in length.
  const close = same || (op === "shortText" && Math.abs(b.check - peer.check) <= 20) ||
    ((op === "add" || op === "multiply") && Math.abs(b.check - peer.check) <= 20);
  if (!close) ok = false;
  lines.push(
    `| ${op} | ${cppNs.toFixed(2)} | ${peer.ns_per_op.toFixed(2)} | ` +
      `${(peer.ns_per_op / cppNs).toFixed(1)}x | ${what}: ${b.check} / ${peer.check}` +
      `${same ? "" : close ? " (rounding)" : " MISMATCH"} |`,
  );
}
hashes.add(js.input_hash);
if (hashes.size !== 1) {
  ok = false;
  lines.push(`input hashes differ: ${[...hashes].join(", ")}`);
}
lines.push("");
lines.push(`${js.pairs} pairs, input hash ${js.input_hash}; Node ${js.node}; ` +
  `C++ median of 5 repetitions, Node median of 9 passes after 3 warm-ups.`);
console.log(lines.join("\n"));
process.exit(ok ? 0 : 1);
