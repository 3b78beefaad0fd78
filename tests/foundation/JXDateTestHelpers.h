#pragma once

#include "WNDateTime.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>

namespace JXDateTest {

// Sets TZ for one scope and restores it afterwards.
class StTimeZone
{
public:
    explicit StTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~StTimeZone()
    {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    StTimeZone(const StTimeZone&) = delete;
    StTimeZone& operator=(const StTimeZone&) = delete;

private:
    bool m_hadOld = false;
    std::string m_old;
};

// Central Europe: +01:00 in winter, +02:00 from the last Sunday of March.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
// Eastern North America: -05:00 in winter, -04:00 in summer.
constexpr const char* kEasternUS = "EST5EDT,M3.2.0,M11.1.0";

// Whether the system's time-zone database holds a zone such as "America/New_York"; a test that
// needs one skips without it.
inline bool HasZoneFile(const std::string& zone)
{
    struct stat info;
    return ::stat(("/usr/share/zoneinfo/" + zone).c_str(), &info) == 0;
}

// "YYYY-MM-DD hh:mm:ss" of the GMT value, or "unset".
inline std::string Ymd(const CWNBaseDateTime& value)
{
    JXtmStruct tm;
    if (!value.ConvertToJXTmStructGMT(tm))
        return "unset";
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

} // namespace JXDateTest
