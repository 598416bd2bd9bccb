// The same work as sky_bench in satellite.js: every element set of the CSV
// initialised (json2satrec, improved mode) and propagated to one instant.
//   node satellite_bench.mjs CATALOGUE.csv [ROUNDS] [POSITIONS-OUT]
import { readFileSync, writeFileSync } from 'node:fs';
import { json2satrec, propagate } from 'satellite.js';

const [csvPath, roundsText, positionsPath] = process.argv.slice(2);
const rounds = Math.max(1, Number(roundsText || 40));
const lines = readFileSync(csvPath, 'utf8').split('\n').filter((l) => l.length > 0);
const header = lines[0].split(',');
const omms = lines.slice(1).map((line) => {
  const fields = line.split(',');
  const o = {};
  header.forEach((h, i) => { o[h] = fields[i]; });
  for (const k of ['MEAN_MOTION', 'ECCENTRICITY', 'INCLINATION', 'RA_OF_ASC_NODE', 'ARG_OF_PERICENTER',
                   'MEAN_ANOMALY', 'BSTAR', 'MEAN_MOTION_DOT', 'MEAN_MOTION_DDOT', 'NORAD_CAT_ID', 'ELEMENT_SET_NO']) {
    o[k] = Number(o[k]);
  }
  return o;
});
const instant = new Date(Date.UTC(2025, 5, 1, 0, 0, 0));
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

let checksum = 0;
let failures = 0;
const positions = new Array(omms.length);
const full = [];
for (let r = 0; r < rounds; r++) {
  failures = 0;
  const start = process.hrtime.bigint();
  for (let k = 0; k < omms.length; k++) {
    const satrec = json2satrec(omms[k], 'i');
    const pv = propagate(satrec, instant);
    if (!pv || !pv.position) { failures++; positions[k] = null; continue; }
    const v = pv.velocity;
    checksum += Math.hypot(v.x, v.y, v.z);
    positions[k] = pv.position;
  }
  full.push(Number(process.hrtime.bigint() - start) / 1e6);
}

const satrecs = omms.map((o) => json2satrec(o, 'i'));
const only = [];
for (let r = 0; r < rounds; r++) {
  const start = process.hrtime.bigint();
  for (let k = 0; k < satrecs.length; k++) {
    const pv = propagate(satrecs[k], instant);
    if (pv && pv.position) checksum += pv.position.x;
  }
  only.push(Number(process.hrtime.bigint() - start) / 1e6);
}

if (positionsPath) {
  writeFileSync(positionsPath, omms.map((o, k) => {
    const p = positions[k];
    return p ? `${o.NORAD_CAT_ID} ${p.x.toFixed(9)} ${p.y.toFixed(9)} ${p.z.toFixed(9)}` : `${o.NORAD_CAT_ID} failed`;
  }).join('\n') + '\n');
}

const n = omms.length;
const bestFull = Math.min(...full);
const bestOnly = Math.min(...only);
console.log(`satellite.js: ${n} element sets, ${rounds} rounds, ${failures} failed, checksum ${checksum.toFixed(3)}`);
console.log(`  init + propagate  total ${bestFull.toFixed(3).padStart(8)} ms (median ${median(full).toFixed(3).padStart(8)})   per set ${(bestFull * 1000 / n).toFixed(3).padStart(7)} us`);
console.log(`  propagate only    total ${bestOnly.toFixed(3).padStart(8)} ms (median ${median(only).toFixed(3).padStart(8)})   per set ${(bestOnly * 1000 / n).toFixed(3).padStart(7)} us`);
