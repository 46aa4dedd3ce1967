// break_infinity.js side of the side-by-side currency benchmark. Makes the same million pairs
// as bench/currency_bench.cpp (same 32-bit LCG, same doubles) and times one pass of add,
// multiply, compare and short suffix text over them; prints JSON with the median ns per
// operation and the same per-pass check sums as the C++ side.
"use strict";

const Decimal = require("break_infinity.js");

const PAIRS = 1000000;
const WARMUP_PASSES = 3;
const TIMED_PASSES = 9;

// ---- the shared input ----
const POW10 = [];
for (let k = 0; k < 300; k++) POW10.push(Number("1e" + k));

let state = 20240611;
function next() {
  state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
  return state;
}
function nextAmount() {
  const u = next() / 4294967296;
  const m = 1 + 9 * u;
  return m * POW10[next() % 300];
}

const raw = new Float64Array(2 * PAIRS);
for (let i = 0; i < PAIRS; i++) {
  raw[2 * i] = nextAmount();
  raw[2 * i + 1] = nextAmount();
}
// FNV-1a over the doubles' 32-bit halves, low half first (little-endian, as the C++ side).
const words = new Uint32Array(raw.buffer);
let inputHash = 2166136261;
for (let i = 0; i < words.length; i++) {
  inputHash = Math.imul((inputHash ^ words[i]) >>> 0, 16777619) >>> 0;
}

const a = new Array(PAIRS);
const b = new Array(PAIRS);
for (let i = 0; i < PAIRS; i++) {
  a[i] = new Decimal(raw[2 * i]);
  b[i] = new Decimal(raw[2 * i + 1]);
}

// ---- short suffix text, the same rules as the game's formatter ----
const PRIMITIVE = ["K", "M", "B", "T"];
const LETTERS = "abcdefghijklmnopqrstuvwxyz";

// "#.##": two decimals at most, no trailing zeros, no leading zero.
function hashPattern(x) {
  let s = x.toFixed(2);
  if (s.endsWith(".00")) s = s.slice(0, -3);
  else if (s.endsWith("0")) s = s.slice(0, -1);
  if (s.startsWith("0.")) s = s.slice(1);
  else if (s === "0") s = "";
  return s;
}

function shortText(d) {
  const m = d.mantissa;
  const e = d.exponent;
  if (m === 0) return "0";
  if (e < 3) {
    const v = m * POW10[e];
    return v < 0.001 ? "0" : hashPattern(v);
  }
  const r = e % 3;
  const de = e - r;
  const s = hashPattern(m * POW10[r]);
  if (de <= 12) return s + PRIMITIVE[de / 3 - 1];
  const q = de - 15;
  if (q > 467) return s + "+e" + de;
  return s + LETTERS[(q / 78) | 0] + LETTERS[((q % 78) / 3) | 0];
}

// ---- the timed passes ----
const ops = {
  add() {
    let sum = 0;
    for (let i = 0; i < PAIRS; i++) sum += a[i].add(b[i]).exponent;
    return sum;
  },
  multiply() {
    let sum = 0;
    for (let i = 0; i < PAIRS; i++) sum += a[i].mul(b[i]).exponent;
    return sum;
  },
  compare() {
    let less = 0;
    for (let i = 0; i < PAIRS; i++) if (a[i].cmp(b[i]) < 0) less++;
    return less;
  },
  shortText() {
    let chars = 0;
    for (let i = 0; i < PAIRS; i++) chars += shortText(a[i]).length;
    return chars;
  },
};

const results = {};
for (const [name, pass] of Object.entries(ops)) {
  let check = 0;
  for (let i = 0; i < WARMUP_PASSES; i++) check = pass();
  const times = [];
  for (let i = 0; i < TIMED_PASSES; i++) {
    const t0 = process.hrtime.bigint();
    check = pass();
    const t1 = process.hrtime.bigint();
    times.push(Number(t1 - t0) / PAIRS);
  }
  times.sort((x, y) => x - y);
  results[name] = { ns_per_op: times[(times.length - 1) >> 1], check };
}

process.stdout.write(
  JSON.stringify({ node: process.version, input_hash: inputHash, pairs: PAIRS, results }, null, 2) +
    "\n",
);
