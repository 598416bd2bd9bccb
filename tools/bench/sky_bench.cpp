// Benchmark: propagates a synthetic but realistic active catalogue (12,000
// element sets: LEO constellations and other LEO, MEO navigation, GEO, Molniya,
// GTO) to one instant, re-initialising the propagator for every set as the sky
// scan does. Prints the time per set and for the whole catalogue.
//
//   sky_bench [--write-csv FILE] [--write-positions FILE] [--rounds N]
//
// --write-csv writes the catalogue in the element CSV format so another
// propagator can do the same work (tools/bench/run.sh).
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sky/orbit.h"
#include "sky/sgp4.h"

namespace {

constexpr int kCatalogueSize = 12000;
// The instant: 2025-06-01 00:00:00 UTC in seconds since 1601.
constexpr uint64_t kInstant = 13393209600ULL;

struct Generated {
    hud::OrbitElements elements;
    int64_t epochMicros;  // epoch fraction in microseconds, so the CSV text is exact
};

class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    double uniform(double lo, double hi) {
        return lo + (hi - lo) * (static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0));
    }
    double angle() { return uniform(0.0, 360.0); }
    template <size_t N>
    double pick(const double (&values)[N]) {
        return values[static_cast<size_t>(uniform(0.0, static_cast<double>(N))) % N];
    }

private:
    std::mt19937_64 engine_;
};

struct Family {
    const char* prefix;
    int count;
};

std::vector<Generated> makeCatalogue() {
    Random rnd(20250601);
    std::vector<Generated> out;
    out.reserve(kCatalogueSize);
    int32_t norad = 10000;
    auto add = [&](const char* prefix, double n, double e, double i, double argp, double bstar) {
        Generated g;
        hud::OrbitElements& el = g.elements;
        char name[64];
        std::snprintf(name, sizeof name, "%s-%d", prefix, norad);
        el.name.assign(name, name + std::strlen(name));
        el.noradId = norad++;
        const uint64_t wholeEpoch = kInstant - static_cast<uint64_t>(rnd.uniform(600.0, 3.0 * 86400.0));
        g.epochMicros = static_cast<int64_t>(rnd.uniform(0.0, 999999.0));
        el.epoch = static_cast<double>(wholeEpoch) + static_cast<double>(g.epochMicros) * 1e-6;
        el.meanMotion = n;
        el.eccentricity = e;
        el.inclination = i;
        el.raan = rnd.angle();
        el.argOfPerigee = argp;
        el.meanAnomaly = rnd.angle();
        el.bstar = bstar;
        out.push_back(g);
    };

    const double starlinkInclinations[] = {43.0, 53.0, 53.2, 70.0, 97.6};
    for (int k = 0; k < 7000; ++k)
        add("STARLINK", rnd.uniform(15.02, 15.10), rnd.uniform(0.0001, 0.0003),
            rnd.pick(starlinkInclinations) + rnd.uniform(-0.05, 0.05), rnd.angle(), rnd.uniform(1e-4, 1e-3));
    const double leoInclinations[] = {97.5, 98.2, 51.64, 65.0, 82.5, 74.0, 28.5, 99.0, 86.4, 35.0};
    for (int k = 0; k < 3300; ++k) {
        // Perigee kept above 250 km.
        const double n = rnd.uniform(13.5, 16.0);
        const double aKm = std::cbrt(398600.8 / std::pow(n * 2.0 * 3.141592653589793 / 86400.0, 2.0));
        const double eMax = std::min(0.08, 1.0 - (6378.135 + 250.0) / aKm);
        add("LEO", n, rnd.uniform(0.0, 1.0) < 0.9 ? rnd.uniform(0.0, std::min(0.02, eMax)) : rnd.uniform(0.0, eMax),
            rnd.pick(leoInclinations) + rnd.uniform(-1.5, 1.5), rnd.angle(), rnd.uniform(1e-5, 5e-4));
    }
    for (int k = 0; k < 600; ++k)
        add("ONEWEB", rnd.uniform(13.10, 13.20), rnd.uniform(0.0001, 0.0004), 87.9 + rnd.uniform(-0.1, 0.1), rnd.angle(),
            rnd.uniform(-1e-4, 3e-4));
    const double meoMotion[] = {2.0056, 2.1315, 1.7048, 1.8617};
    const double meoInclination[] = {55.0, 64.8, 56.0, 55.5};
    for (int k = 0; k < 300; ++k) {
        const int which = k % 4;
        add("MEO", meoMotion[which] + rnd.uniform(-0.0005, 0.0005), rnd.uniform(0.0005, 0.02),
            meoInclination[which] + rnd.uniform(-2.0, 2.0), rnd.angle(), rnd.uniform(-1e-4, 1e-4));
    }
    for (int k = 0; k < 600; ++k)
        add("GEO", rnd.uniform(1.0024, 1.0030), rnd.uniform(0.0, 0.001), rnd.uniform(0.0, 1.0) < 0.7 ? rnd.uniform(0.0, 0.1) : rnd.uniform(0.1, 15.0),
            rnd.angle(), rnd.uniform(-1e-4, 1e-4));
    for (int k = 0; k < 100; ++k)
        add("MOLNIYA", rnd.uniform(2.0050, 2.0070), rnd.uniform(0.68, 0.74), 63.4 + rnd.uniform(-1.0, 1.0),
            270.0 + rnd.uniform(-10.0, 10.0), rnd.uniform(1e-5, 2e-4));
    for (int k = 0; k < 100; ++k) {
        // Transfer orbits: perigee 200..1000 km, apogee 20,000..40,000 km.
        const double perigee = 6378.135 + rnd.uniform(200.0, 1000.0);
        const double apogee = 6378.135 + rnd.uniform(20000.0, 40000.0);
        const double aKm = 0.5 * (perigee + apogee);
        const double n = std::sqrt(398600.8 / (aKm * aKm * aKm)) * 86400.0 / (2.0 * 3.141592653589793);
        add("GTO", n, (apogee - perigee) / (apogee + perigee), rnd.uniform(5.0, 30.0), rnd.angle(),
            rnd.uniform(1e-5, 1e-3));
    }
    return out;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool writeCsv(const char* path, const std::vector<Generated>& catalogue) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
                    "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,"
                    "REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n");
    for (const Generated& g : catalogue) {
        const hud::OrbitElements& e = g.elements;
        const int64_t unix = static_cast<int64_t>(std::floor(e.epoch)) - static_cast<int64_t>(hud::kUnixEpochSeconds1601);
        int y, m, d;
        civilFromDays(unix / 86400, y, m, d);
        const int64_t s = unix % 86400;
        const std::string name(e.name.begin(), e.name.end());
        std::fprintf(f, "%s,2025-%03dA,%04d-%02d-%02dT%02d:%02d:%02d.%06" PRId64 ",%.8f,%.7f,%.4f,%.4f,%.4f,%.4f,0,U,%d,999,1000,%.5e,0,0\n",
                     name.c_str(), e.noradId % 1000, y, m, d, static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                     static_cast<int>(s % 60), g.epochMicros, e.meanMotion, e.eccentricity, e.inclination, e.raan,
                     e.argOfPerigee, e.meanAnomaly, e.noradId, e.bstar);
    }
    return std::fclose(f) == 0;
}

// Rounds the generated values the way the CSV text does, so both sides propagate
// exactly the same numbers.
void roundLikeCsv(std::vector<Generated>& catalogue) {
    auto round = [](double v, int digits) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", digits, v);
        return std::strtod(text, nullptr);
    };
    for (Generated& g : catalogue) {
        hud::OrbitElements& e = g.elements;
        e.meanMotion = round(e.meanMotion, 8);
        e.eccentricity = round(e.eccentricity, 7);
        e.inclination = round(e.inclination, 4);
        e.raan = round(e.raan, 4);
        e.argOfPerigee = round(e.argOfPerigee, 4);
        e.meanAnomaly = round(e.meanAnomaly, 4);
        char text[64];
        std::snprintf(text, sizeof text, "%.5e", e.bstar);
        e.bstar = std::strtod(text, nullptr);
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const char* csvPath = nullptr;
    const char* positionsPath = nullptr;
    int rounds = 40;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--write-csv")) csvPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--write-positions")) positionsPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[i + 1]));
    }

    std::vector<Generated> catalogue = makeCatalogue();
    roundLikeCsv(catalogue);
    if (csvPath && !writeCsv(csvPath, catalogue)) {
        std::fprintf(stderr, "cannot write %s\n", csvPath);
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> position(3 * catalogue.size());
    std::vector<double> fullRounds, propagateRounds;
    int failures = 0;
    double checksum = 0;

    // Initialise and propagate every set, as the sky scan does.
    for (int r = 0; r < rounds; ++r) {
        failures = 0;
        const auto start = Clock::now();
        for (size_t k = 0; k < catalogue.size(); ++k) {
            double speed = 0;
            if (!hud::propagateElements(catalogue[k].elements, kInstant, &position[3 * k], &speed)) ++failures;
            checksum += speed;
        }
        fullRounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }

    // Propagation alone, records initialised beforehand.
    std::vector<hud::Sgp4Record> records(catalogue.size());
    std::vector<double> minutes(catalogue.size());
    for (size_t k = 0; k < catalogue.size(); ++k) {
        const hud::OrbitElements& e = catalogue[k].elements;
        hud::Sgp4Elements s;
        s.epochDays = hud::julianDateOf(e.epoch) - 2433281.5;
        s.bstar = e.bstar;
        s.meanMotion = e.meanMotion * 0.004363323129985824;
        s.eccentricity = e.eccentricity;
        s.inclination = e.inclination * hud::kDegreesToRadians;
        s.raan = e.raan * hud::kDegreesToRadians;
        s.argOfPerigee = e.argOfPerigee * hud::kDegreesToRadians;
        s.meanAnomaly = e.meanAnomaly * hud::kDegreesToRadians;
        hud::sgp4init(s, records[k]);
        minutes[k] = (static_cast<double>(kInstant) - e.epoch) / 60.0;
    }
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        for (size_t k = 0; k < catalogue.size(); ++k) {
            double p[3], v[3];
            hud::sgp4(records[k], minutes[k], p, v);
            checksum += p[0];
        }
        propagateRounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }

    if (positionsPath) {
        FILE* f = std::fopen(positionsPath, "wb");
        if (f) {
            for (size_t k = 0; k < catalogue.size(); ++k)
                std::fprintf(f, "%d %.9f %.9f %.9f\n", catalogue[k].elements.noradId, position[3 * k],
                             position[3 * k + 1], position[3 * k + 2]);
            std::fclose(f);
        }
    }

    const double n = static_cast<double>(catalogue.size());
    const double bestFull = *std::min_element(fullRounds.begin(), fullRounds.end());
    const double bestPropagate = *std::min_element(propagateRounds.begin(), propagateRounds.end());
    std::printf("sky_bench: %zu element sets, %d rounds, %d failed, checksum %.3f\n", catalogue.size(), rounds,
                failures, checksum);
    std::printf("  init + propagate  total %8.3f ms (median %8.3f)   per set %7.3f us\n", bestFull, median(fullRounds),
                bestFull * 1000.0 / n);
    std::printf("  propagate only    total %8.3f ms (median %8.3f)   per set %7.3f us\n", bestPropagate,
                median(propagateRounds), bestPropagate * 1000.0 / n);
    return 0;
}
