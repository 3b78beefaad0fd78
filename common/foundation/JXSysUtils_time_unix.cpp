#include "JXSysUtils.h"

#include "JXSysUtilsPrivate.h"
#include "WNDateTime.h"
#include "WNDateTimePrivate.h"

#include <ctime>
#include <sys/stat.h>
#include <utime.h>

using JXSysUtilsPrivate::PathBytes;

bool jx_stat_getmodifiedtime(const CJXString& path, CWNBaseDateTime& when)
{
    struct stat64 info;
    if (!jx_access(path, 'r', &info))
        return false;
    when.SetBaseDateTimeFromDouble(static_cast<double>(info.st_mtime) + CWNBaseDateTime::kUnixEpochValue);
    return true;
}

bool jx_lstat_getmodifiedtime(const CJXString& path, CWNBaseDateTime& when)
{
    struct stat64 info;
    if (::lstat64(PathBytes(path), &info) != 0)
        return false;
    when.SetBaseDateTimeFromDouble(static_cast<double>(info.st_mtime) + CWNBaseDateTime::kUnixEpochValue);
    return true;
}

bool jx_stat_setmodifiedtime(const CJXString& path, const CWNBaseDateTime& when)
{
    if (!when.IsDateTimeSet())
        return false;
    // time_t has 64 bits: times before 1970 and after 2106 are set as they are, not as a 32-bit count.
    struct utimbuf times;
    times.actime = WNDateTimePrivate::UnixSecondsOf(when.GetBaseDateTimeAsDouble());
    times.modtime = times.actime;
    return ::utime(PathBytes(path), &times) == 0;
}

