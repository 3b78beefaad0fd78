#pragma once

#include <clocale>
#include <string>

namespace JXTest
{
// Sets the C library's locale (one category or all) for one scope; reports whether the machine has it.
class StCLocale
{
public:
    explicit StCLocale(const char* name, int category = LC_ALL) : m_category(category)
    {
        const char* old = std::setlocale(category, nullptr);
        m_old = old ? old : "C";
        m_ok = std::setlocale(category, name) != nullptr;
    }
    ~StCLocale() { std::setlocale(m_category, m_old.c_str()); }
    StCLocale(const StCLocale&) = delete;
    StCLocale& operator=(const StCLocale&) = delete;
    bool IsAvailable() const { return m_ok; }

private:
    int m_category;
    std::string m_old;
    bool m_ok = false;
};
} // namespace JXTest
