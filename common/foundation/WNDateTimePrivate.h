#pragma once

// Helpers shared by the date-time sources of the foundation; not for use elsewhere.

#include <cstddef>
#include <ctime>
#include <string>

class CWNDateTime;

namespace WNDateTimePrivate {

// The local clock's offset from GMT in seconds (east positive) at a GMT value, and the local zone's
// abbreviation there when asked for; false when the C library cannot break the instant down.
bool LocalOffsetAt(double gmtValue, int& offsetSeconds, std::string* abbreviation = nullptr);

// The local reading of a GMT value and the offset it was moved by (0 and local unset when there is
// none); the zone's abbreviation there when asked for.
int LocalReadingOf(const CWNDateTime& gmt, CWNDateTime& local, std::string* abbreviation = nullptr);

// Whole seconds since the Unix epoch of a value, rounded down; time_t has 64 bits, so every value fits.
time_t UnixSecondsOf(double value);

enum ZoneSuffix { kNoZone, kZone, kBadZone };

// Reads the zone that begins at text: "Z", or a sign with hh, hhmm or hh:mm. A sign without two
// digits behind it is no zone; hours above 23 or minutes above 59 are a bad one. The offset is the
// local reading minus GMT, in seconds.
ZoneSuffix ReadZoneSuffix(const char* text, size_t length, int& offsetSeconds);

} // namespace WNDateTimePrivate
