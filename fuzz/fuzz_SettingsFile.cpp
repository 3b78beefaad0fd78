// A settings file of any bytes: what the settings store and the redirector's preferences read from
// it is what they read again once they have saved it.
#include "CJXRUserPrefs.h"
#include "CJXString.h"
#include "RegistryUnix.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// A scratch folder (in memory where there is one, as every save syncs) that is also HOME.
std::string g_folder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

// No offered client: what is read depends on the file alone.
class FileOnlyPrefs : public CJXRUserPrefs
{
protected:
    CJXString GetFallbackClientPath() const override { return CJXString(); }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string Bytes(const CJXString& text)
{
    const unsigned char* p = text.GetBufferPtr();
    return p ? std::string(reinterpret_cast<const char*>(p), text.GetLength()) : std::string();
}

Pairs CacheOf(const CJXRegistryInd& store)
{
    Pairs pairs;
    const AssocArray& cache = store.GetCache();
    for (uint32_t i = 1; i <= cache.GetCount(); ++i)
    {
        NamedPair* pair = nullptr;
        if (cache.GetNamedPairAtIndex(i, &pair) && pair)
            pairs.emplace_back(Bytes(pair->GetKey()), Bytes(pair->GetValue()));
    }
    return pairs;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, out) != size)
        std::abort();
    if (std::fclose(out) != 0)
        std::abort();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/jxfuzzsettings.XXXXXX");
    if (!::mkdtemp(pattern.data()))
        std::abort();
    g_folder = pattern;
    std::atexit(RemoveFolder);
    ::setenv("HOME", g_folder.c_str(), 1);
    if (::mkdir((g_folder + "/.wendmar").c_str(), 0755) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;

    // The store: loaded (with the text-encoding detection), saved whole, loaded again.
    const std::string path = g_folder + "/settings.conf";
    WriteFile(path, data, size);
    Pairs read;
    {
        CJXRegistry store(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
        store.Init();
        read = CacheOf(store);
        if (!store.SaveProperties())
            std::abort();
    }
    CJXRegistry again(CJXRegistryInd::kClientCGI, CJXRegistryInd::kLocationSystem, path.c_str());
    again.Init();
    if (CacheOf(again) != read)
        std::abort();

    // The redirector's preferences from the same bytes, flushed and loaded again.
    WriteFile(g_folder + "/.wendmar/jxurlredirector.conf", data, size);
    FileOnlyPrefs loaded;
    loaded.InitFromReg();
    if (!loaded.FlushToReg(nullptr))
        std::abort();
    FileOnlyPrefs reloaded;
    reloaded.InitFromReg();
    if (!CJXRUserPrefs::IsEqualTo(loaded, reloaded))
        std::abort();
    return 0;
}
