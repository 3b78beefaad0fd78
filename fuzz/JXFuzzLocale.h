// The C library's locale for the local 8-bit encoding, switched only when an input asks for another one.
#pragma once

#include <clocale>

namespace JXFuzz
{
inline void UseLocale(bool utf8Locale)
{
    static bool current = false;
    if (utf8Locale == current)
        return;
    if (std::setlocale(LC_CTYPE, utf8Locale ? "C.UTF-8" : "C") == nullptr)
        __builtin_trap();
    current = utf8Locale;
}
} // namespace JXFuzz
