// INTERIM: stand-ins for the core types until the foundation's core lands; removed then.
#include "core/interim_geo_types.h"
namespace hud {
static int d(const std::wstring& t, size_t s, size_t n) { int v = 0; for (size_t i = s; i < s + n; ++i) { if (t[i] < L'0' || t[i] > L'9') return -1; v = v * 10 + (t[i] - L'0'); } return v; }
uint64_t parseIsoUtc(const std::wstring& t) {
    if (t.size() < 20 || t[4] != L'-' || t[7] != L'-' || t[10] != L'T' || t[13] != L':' || t[16] != L':') return 0;
    size_t p = 19;
    if (t[p] == L'.') { ++p; size_t q = p; while (p < t.size() && iswdigit(t[p])) ++p; if (p == q) return 0; }
    std::wstring rest = t.substr(p);
    if (rest != L"Z" && rest != L"+00:00") return 0;
    SYSTEMTIME st{}; st.wYear = WORD(d(t,0,4)); st.wMonth = WORD(d(t,5,2)); st.wDay = WORD(d(t,8,2)); st.wHour = WORD(d(t,11,2)); st.wMinute = WORD(d(t,14,2)); st.wSecond = WORD(d(t,17,2));
    FILETIME ft; if (!SystemTimeToFileTime(&st, &ft)) return 0;
    return ((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000000ull;
}
uint32_t metricRefreshSeconds(Metric m) {
    switch (m) { case 23: case 24: case 29: return 86400; case 27: return 300; case 42: case 61: return 3600; case 51: return 21600; case 57: case 58: case 59: return 2; case 67: return 10; case 68: return 60; case 70: return 900; }
    return 0;
}
}
