#!/usr/bin/env node
// The same work as tests/bench/sky_benchmark.cpp with astronomy-engine under node: one full
// set of Sun, Moon, planets, day-and-night and meteor-shower readings, and a year of daily
// sunrise searches at the same place.
'use strict';
const A = require('astronomy-engine');

const place = { latitude: 51.4779, longitude: -0.0015 };
const startDays = 8845.0; // 2024-03-20 12:00 UT
const showers = [
    [283.15, 230, 49], [32.32, 271, 34], [45.5, 338, -1], [127, 340, -16], [140, 48, 58],
    [208, 95, 16], [235.27, 152, 22], [262.2, 112, 33], [270.7, 217, 76],
];
const planets = ['Mercury', 'Venus', 'Earth', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune'];

function bodyHorizon(body, time, observer) {
    const e = A.Equator(body, time, observer, true, true);
    return A.Horizon(time, observer, e.ra, e.dec, 'normal');
}

function skyReadings() {
    const time = A.MakeTime(startDays);
    const observer = new A.Observer(place.latitude, place.longitude, 0);
    const out = [];
    out.push(A.MoonPhase(time), A.GeoMoon(time).Length());
    out.push(A.SearchRiseSet('Moon', observer, +1, time, 1.2, 0), A.SearchRiseSet('Moon', observer, -1, time, 1.2, 0));
    out.push(bodyHorizon('Moon', time, observer));
    out.push(bodyHorizon('Sun', time, observer));
    out.push(A.SearchAltitude('Sun', observer, +1, time, 1.0, -6.0), A.SearchRiseSet('Sun', observer, +1, time, 1.0, 0));
    out.push(A.SearchRiseSet('Sun', observer, -1, time, 1.0, 0), A.SearchAltitude('Sun', observer, -1, time, 1.0, -6.0));
    const sun = A.Equator('Sun', time, observer, true, true);
    out.push(sun.ra - A.SiderealTime(time));
    for (const p of planets) {
        const s = A.HelioState(p, time);
        out.push(A.Ecliptic(new A.Vector(s.x, s.y, s.z, time)));
    }
    const L = A.SunPosition(time).elon;
    for (const [peak, ra, dec] of showers) {
        let ahead = (peak - L) % 360;
        if (ahead < 0) ahead += 360;
        const start = time.AddDays(ahead < 20 ? -0.01 : (ahead - 20) / 1.02);
        out.push(A.SearchSunLongitude(peak, start, 60.0));
        out.push(A.Horizon(time, observer, ra / 15, dec, 'normal'));
    }
    return out.length;
}

function sunrises() {
    const observer = new A.Observer(place.latitude, place.longitude, 0);
    let n = 0;
    for (let day = 0; day < 365; ++day)
        if (A.SearchRiseSet('Sun', observer, +1, A.MakeTime(startDays - 0.5 + day), 1.0, 0)) ++n;
    return n;
}

function millisecondsPerRun(runs, work) {
    work();
    const start = process.hrtime.bigint();
    for (let i = 0; i < runs; ++i) work();
    return Number(process.hrtime.bigint() - start) / 1e6 / runs;
}

console.log(`JavaScript computeSkyReadings: ${millisecondsPerRun(200, skyReadings).toFixed(3)} ms`);
console.log(`JavaScript 365 daily sunrise searches: ${millisecondsPerRun(10, sunrises).toFixed(3)} ms`);
