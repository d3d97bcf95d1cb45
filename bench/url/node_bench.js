// Node's own WHATWG parser, `new URL()`, over the same corpus as url_bench. With a second
// argument (url_bench's JSON output) it prints both throughputs side by side.
'use strict';
const fs = require('fs');

const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l.length > 0);

function run(rounds) {
  let sink = 0;
  for (let r = 0; r < rounds; r++) {
    for (const line of lines) sink += new URL(line).href.length;
  }
  return sink;
}

run(20000);  // warm-up: let the JIT settle before timing
let rounds = 20000;
let seconds = 0;
let sink = 0;
while (true) {
  const start = process.hrtime.bigint();
  sink += run(rounds);
  seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (seconds >= 1) break;
  rounds *= 2;
}
const nodeRate = (rounds * lines.length) / seconds;
if (sink === 0) console.log('');  // keeps `sink` alive

const fmt = (n) => (n / 1e6).toFixed(2) + ' M URLs/s';
console.log(`node ${process.version} new URL():  ${fmt(nodeRate)}  (${lines.length} URLs)`);
if (process.argv[3]) {
  const report = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
  const parse = report.benchmarks.find((b) => b.name === 'ParseCorpus');
  const ours = parse.items_per_second;
  console.log(`tovel parse_url():        ${fmt(ours)}`);
  console.log(`ratio (tovel / node):     ${(ours / nodeRate).toFixed(2)}`);
  for (const b of report.benchmarks.filter((x) => x.name !== 'ParseCorpus')) {
    console.log(`${b.name}: ${b.real_time.toFixed(1)} ${b.time_unit} per call`);
  }
}
