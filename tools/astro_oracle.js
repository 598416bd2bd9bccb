#!/usr/bin/env node
// Writes tests/data/astro/golden.txt: reference values from the pinned npm package
// astronomy-engine for the astronomy library's comparison tests. Run once; the output is
// committed. Each line is a record kind followed by its inputs and the expected outputs,
// separated by spaces; "null" marks a search that found nothing.
//
// Usage: node tools/astro_oracle.js
'use strict';
const fs = require('fs');
const path = require('path');
const A = require('astronomy-engine');

const outPath = path.join(__dirname, '..', 'tests', 'data', 'astro', 'golden.txt');
const lines = [];
const f = x => (typeof x === 'number' ? x.toPrecision(17) : String(x));
function emit(...fields) { lines.push(fields.map(f).join(' ')); }

// Deterministic spread of inputs.
let seed = 0x5eed1234;
function random() {
    seed = (seed + 0x6D2B79F5) | 0;
    let t = seed;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}

const bodyCodes = { Mercury: 0, Venus: 1, Earth: 2, Mars: 3, Jupiter: 4, Saturn: 5, Uranus: 6, Neptune: 7, Sun: 9, Moon: 10 };
const planets = ['Mercury', 'Venus', 'Earth', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune'];
const skyBodies = ['Sun', 'Moon', 'Mercury', 'Venus', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune'];

const places = [
    [51.4779, -0.0015],   // Greenwich
    [40.7128, -74.006],   // New York
    [-33.8688, 151.2093], // Sydney
    [0.0, 0.0],
    [35.6762, 139.6503],  // Tokyo
    [-54.8019, -68.303],  // Ushuaia
    [64.1466, -21.9426],  // Reykjavik
    [69.6492, 18.9553],   // Tromso
    [78.2232, 15.6267],   // Longyearbyen
    [-77.846, 166.676],   // McMurdo
    [19.8968, -155.5828], // Hawaii
    [-1.2921, 36.8219],   // Nairobi
    [89.9, 0.0],
];

// UT days since J2000: a spread from 1990 to 2050 plus fixed dates of interest.
const times = [];
for (let i = 0; i < 40; ++i) times.push(-3650 + random() * 21900);
times.push(0, 8766.25, 9100.5, 9305.75, 9307.0, 9483.6, 9479.1, 10000.123456);

function ut(t) { return A.MakeTime(t); }

for (const t of times) {
    const time = ut(t);
    emit('time', t, time.tt);
    const d = time.date;
    emit('utc', t, d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate(), d.getUTCHours(), d.getUTCMinutes(),
        d.getUTCSeconds() + d.getUTCMilliseconds() / 1000);
    emit('sidereal', t, A.SiderealTime(time));
    for (const b of skyBodies) {
        for (const ab of [true, false]) {
            const v = A.GeoVector(b, time, ab);
            emit('geo', bodyCodes[b], t, ab ? 1 : 0, v.x, v.y, v.z);
        }
    }
    for (const b of planets) {
        const s = A.HelioState(b, time);
        emit('helio', bodyCodes[b], t, s.x, s.y, s.z, s.vx, s.vy, s.vz);
        const e = A.Ecliptic(new A.Vector(s.x, s.y, s.z, time));
        emit('ecliptic', bodyCodes[b], t, e.elon, e.elat);
    }
    const sp = A.SunPosition(time);
    emit('sunpos', t, sp.elon, sp.elat);
    emit('phase', t, A.MoonPhase(time));
    for (const b of skyBodies) {
        const il = A.Illumination(b, time);
        emit('illum', bodyCodes[b], t, il.mag, il.phase_angle, il.helio_dist, il.ring_tilt === undefined ? 0 : il.ring_tilt);
    }
    const jm = A.JupiterMoons(time);
    emit('jupmoons', t, ...[jm.io, jm.europa, jm.ganymede, jm.callisto].flatMap(s => [s.x, s.y, s.z, s.vx, s.vy, s.vz]));
    const ax = A.RotationAxis('Jupiter', time);
    emit('axis', t, ax.ra, ax.dec, ax.spin, ax.north.x, ax.north.y, ax.north.z);
    const place = places[Math.floor(random() * places.length)];
    const obs = new A.Observer(place[0], place[1], 0);
    for (const b of skyBodies) {
        for (const ofdate of [true, false]) {
            const e = A.Equator(b, time, obs, ofdate, true);
            emit('equator', bodyCodes[b], t, place[0], place[1], ofdate ? 1 : 0, e.ra, e.dec, e.dist);
        }
        const e = A.Equator(b, time, obs, true, true);
        for (const refr of ['normal', 'jplhor', null]) {
            const h = A.Horizon(time, obs, e.ra, e.dec, refr || undefined);
            emit('horizon', t, place[0], place[1], e.ra, e.dec, refr === 'normal' ? 1 : refr === 'jplhor' ? 2 : 0,
                h.azimuth, h.altitude, h.ra, h.dec);
        }
    }
    for (const ofdate of [true, false]) {
        const v = A.ObserverVector(time, obs, ofdate);
        emit('obsvec', t, place[0], place[1], ofdate ? 1 : 0, v.x, v.y, v.z);
    }
    const rot = A.Rotation_EQJ_HOR(time, obs);
    emit('rotation', t, place[0], place[1], ...rot.rot.flat());
    // A few star directions through the horizon rotation and back to angles.
    for (let k = 0; k < 3; ++k) {
        const sphere = new A.Spherical(random() * 180 - 90, random() * 360, 1);
        const v = A.RotateVector(rot, A.VectorFromSphere(sphere, time));
        const h = A.HorizonFromVector(v, 'normal');
        emit('star', t, place[0], place[1], sphere.lat, sphere.lon, h.lat, h.lon);
    }
}

function searchLine(kind, args, result) {
    emit(kind, ...args, result ? result.ut : 'null');
}

// Rise, set and twilight searches over places and dates.
for (const t of times.slice(0, 30)) {
    for (const place of places) {
        const obs = new A.Observer(place[0], place[1], 0);
        const start = ut(t);
        for (const b of ['Sun', 'Moon']) {
            for (const dir of [+1, -1]) {
                searchLine('riseset', [bodyCodes[b], place[0], place[1], dir, t, 1.2, 0],
                    A.SearchRiseSet(b, obs, dir, start, 1.2, 0));
            }
        }
        for (const dir of [+1, -1]) {
            searchLine('altitude', [9, place[0], place[1], dir, t, 1.0, -6.0], A.SearchAltitude('Sun', obs, dir, start, 1.0, -6.0));
        }
    }
    const place = places[Math.floor(random() * 7)];
    const obs = new A.Observer(place[0], place[1], 0);
    for (const b of ['Mercury', 'Venus', 'Mars', 'Jupiter', 'Saturn']) {
        searchLine('riseset', [bodyCodes[b], place[0], place[1], +1, t, 2.0, 0], A.SearchRiseSet(b, obs, +1, ut(t), 2.0, 0));
    }
    searchLine('riseset', [9, place[0], place[1], +1, t, 1.0, 100], A.SearchRiseSet('Sun', obs, +1, ut(t), 1.0, 100));
    searchLine('altitude', [10, place[0], place[1], -1, t, 2.0, 20.0], A.SearchAltitude('Moon', obs, -1, ut(t), 2.0, 20.0));
}

// Polar summer and night, and searches that run past their limit.
const polarSummer = 8937.5;  // 2024-06-20 00:00 UT
const polarNight = 9121.5;   // 2024-12-21 00:00 UT
for (const [lat, lon] of [[78.2232, 15.6267], [69.6492, 18.9553], [-77.846, 166.676], [89.9, 0.0]]) {
    const obs = new A.Observer(lat, lon, 0);
    for (const t of [polarSummer, polarNight]) {
        for (const dir of [+1, -1]) {
            searchLine('riseset', [9, lat, lon, dir, t, 1.0, 0], A.SearchRiseSet('Sun', obs, dir, ut(t), 1.0, 0));
            searchLine('altitude', [9, lat, lon, dir, t, 1.0, -6.0], A.SearchAltitude('Sun', obs, dir, ut(t), 1.0, -6.0));
            searchLine('riseset', [10, lat, lon, dir, t, 1.2, 0], A.SearchRiseSet('Moon', obs, dir, ut(t), 1.2, 0));
        }
    }
}
{
    const obs = new A.Observer(51.4779, -0.0015, 0);
    for (const limit of [0.05, 0.2, 0.5]) {
        searchLine('riseset', [9, 51.4779, -0.0015, +1, 9000.25, limit, 0], A.SearchRiseSet('Sun', obs, +1, ut(9000.25), limit, 0));
        searchLine('altitude', [9, 51.4779, -0.0015, -1, 9000.25, limit, -6.0], A.SearchAltitude('Sun', obs, -1, ut(9000.25), limit, -6.0));
    }
}

// Solar longitude searches: the meteor-shower peaks from many dates, and short limits.
const peaks = [283.15, 32.32, 45.5, 127, 140, 208, 235.27, 262.2, 270.7];
for (let i = 0; i < 60; ++i) {
    const t = -1000 + random() * 18000;
    const target = peaks[i % peaks.length];
    searchLine('sunlon', [target, t, 370], A.SearchSunLongitude(target, ut(t), 370));
}
for (const target of peaks) {
    // Starting a little before and a little after each peak of 2024.
    const peak = A.SearchSunLongitude(target, ut(8766), 370);
    for (const offset of [-10, -3, -1, -0.2, 0.3, 1, 3]) {
        const t = peak.ut + offset;
        searchLine('sunlon', [target, t, 370], A.SearchSunLongitude(target, ut(t), 370));
    }
}
for (const limit of [5, 20, 40]) {
    searchLine('sunlon', [30, 8766, limit], A.SearchSunLongitude(30, ut(8766), limit));
}

fs.mkdirSync(path.dirname(outPath), { recursive: true });
const header = [
    `# Reference values from astronomy-engine ${JSON.parse(fs.readFileSync(path.join(__dirname, 'node_modules', 'astronomy-engine', 'package.json'), 'utf8')).version} (MIT),`,
    '# written by tools/astro_oracle.js; do not edit.',
];
fs.writeFileSync(outPath, header.concat(lines).join('\n') + '\n');
console.log(`wrote ${outPath}: ${lines.length} records`);
