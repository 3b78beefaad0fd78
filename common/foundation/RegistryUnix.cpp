#include "RegistryUnix.h"

#include "CJXFile.h"
#include "CJXMemFile.h"
#include "JXPathUtils.h"
#include "JXSysUtils.h"
#include "JXSysUtilsPrivate.h"
#include "LArray.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using JXSysUtilsPrivate::MakePath;
using JXSysUtilsPrivate::PathBytes;
using JXSysUtilsPrivate::PathString;
using JXSysUtilsPrivate::SaveWholeFile;
using JXSysUtilsPrivate::SetRaw;
using JXSysUtilsPrivate::StDescriptor;

const char* const CJXRegistryInd::kDefaultMaxNumTRsToGen = "5000";
const char* const CJXRegistryInd::kDefaultMaxNumTCsToGenForResults = "1000";

namespace {

const char kTextNameMissing[] =
    "There was an error initializing the configuration file. The configuration file name was missing.";
const char kTextCouldNotRead[] = "Could not read configuration file: ";
const char kTextBlank[] = " could not be read or is blank.\n";
const char kTextNotAFile[] = " (not a regular file)\n";
const char kTextNotCreatedStart[] = "The configuration file <";
const char kTextNotCreatedEnd[] = "> did not exist and could not be created.";
const char kTextFileErrorStart[] = "Configuration file error [";
const char kTextFileErrorEnd[] = "]: ";
const char kTextUnableToSet[] = "Unable to set property with key ";
const char kTextUnableToDelete[] = "Unable to delete property with key ";
const char kTextLineEnd[] = ".\n";
const char kTextUnstorable[] =
    ": a key or value cannot hold a line break, and a key cannot hold \":\".\n";

const char kFormsPathPrefix[] = "FormsPath.";
const char kHTMLPathPrefix[] = "HTMLPath.";
const char kWendmarFolder[] = ".wendmar";
const char kSystemFolder[] = "/etc/";
const char kProjectsFolder[] = "/.wendmar/projects/";

constexpr unsigned int kSaveBytesPerPair = 30;

struct FileTableEntry
{
    int id;
    const char* name;
    CJXRegistryInd::RegKeyLocation location;
};

const FileTableEntry kFileTable[] = {
    {0, "jxstudio.conf", CJXRegistryInd::kLocationSystem},
    {7, "jxstudio.conf", CJXRegistryInd::kLocationSystem},
    {15, "jxstudio.conf", CJXRegistryInd::kLocationSystem},
    {1, ".wendmar/jxclient.conf", CJXRegistryInd::kLocationPerUser},
    {2, ".wendmar/jxmainclient.conf", CJXRegistryInd::kLocationPerUser},
    {3, ".wendmar/jxadminclient.conf", CJXRegistryInd::kLocationPerUser},
    {8, ".wendmar/jxurlredirector.conf", CJXRegistryInd::kLocationPerUser},
    {9, ".wendmar/wnscmdialogs.conf", CJXRegistryInd::kLocationPerUser},
    {10, "wnscm.conf", CJXRegistryInd::kLocationSystem},
    {16, "wnscm.conf", CJXRegistryInd::kLocationSystem},
    {11, "wnscmproxy.conf", CJXRegistryInd::kLocationSystem},
    {12, "jxcgi.conf", CJXRegistryInd::kLocationSystem},
    {13, ".wendmar/wnscmbrowsepaths.conf", CJXRegistryInd::kLocationPerUser},
    {17, ".wendmar/wnscmbookmarks.conf", CJXRegistryInd::kLocationPerUser},
    {20, "wnscmindexing.conf", CJXRegistryInd::kLocationSystem},
    {21, ".wendmar/cvtrputil.conf", CJXRegistryInd::kLocationSystem},
    {23, ".wendmar/wnscmclient.conf", CJXRegistryInd::kLocationPerUser},
};

const int kCreatedWhenMissing[] = {1, 2, 3, 6, 8, 14};

// The home directory: HOME, else the account's entry.
std::string HomeDirectory()
{
    CJXString home;
    if (jx_getenv("HOME", home))
        return PathString(home);
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::string();
}

CJXString Stripped(const char* bytes, size_t length)
{
    CJXString text;
    SetRaw(text, bytes, length);
    text.StripWhiteSpace();
    return text;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

void AppendIndex(LList* indexList, const std::string& key, const char* prefix)
{
    const std::string digits = key.substr(std::strlen(prefix));
    const long value = std::strtol(digits.c_str(), nullptr, 10);
    const int32_t index = static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
    indexList->InsertItemsAt(1, 0x7FFFFFFF, &index, sizeof index);
}

std::string Decimal(int n)
{
    return std::to_string(n);
}

CJXString Text(const std::string& bytes)
{
    return MakePath(bytes);
}

const char kByteOrderMarkUTF8[] = "\xEF\xBB\xBF";

// Whether text that starts so would be read back as a byte-order mark (UTF-8, UTF-16 either way).
bool StartsLikeAMark(const std::string& text)
{
    return StartsWith(text, kByteOrderMarkUTF8) || StartsWith(text, "\xFF\xFE") || StartsWith(text, "\xFE\xFF");
}

// The file's bytes, or false with errno set. A pipe, device or folder is refused before it is read,
// as reading one could wait for ever or never end.
bool ReadSettingsBytes(const std::string& path, std::string& bytes, bool& notRegular)
{
    notRegular = false;
    StDescriptor fd(::open64(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat64 info;
    if (fd.Get() < 0 || ::fstat64(fd.Get(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode)) {
        notRegular = true;
        return false;
    }
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (bytes.size() + static_cast<size_t>(got) > JXSysUtilsPrivate::kLargestTextFile) {
            errno = EFBIG;
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

// A settings file is bytes: a value another program wrote in another encoding must come back as
// it was. Only a file whose mark tells another form is decoded as every text file of the system is
// (UTF-16; UTF-32 is refused and reads as blank).
std::string SettingsText(const std::string& bytes)
{
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned int n = static_cast<unsigned int>(bytes.size());
    if (n == 0 || CJXString::IsLegalUTF8String(raw, n))
        return bytes;
    CJXMemFile memory;
    memory.Open(CJXFile::kOpenCreate);
    memory.Write(static_cast<const void*>(raw), n);
    memory.Close();
    const int mark = memory.GetFileBOM();
    if (mark == CJXFile::kBOMNone || mark == CJXFile::kBOMUTF8)
        return bytes;
    CJXString decoded;
    decoded.LoadFromFile(memory, nullptr, nullptr);
    return PathString(decoded);
}

NamedPair* PairAt(const AssocArray& cache, uint32_t position)
{
    NamedPair* pair = nullptr;
    if (!cache.GetNamedPairAtIndex(position, &pair))
        return nullptr;
    return pair;
}

}  // namespace

// ---- CJXRegistryInd ----

CJXRegistryInd::CJXRegistryInd(ClientID id, RegKeyLocation location, const char* fileName)
    : m_cache(true),
      m_clientID(id),
      m_location(location),
      m_filePath(fileName ? fileName : ""),
      m_cacheOnly(false),
      m_dirty(false)
{
}

CJXRegistryInd::~CJXRegistryInd() = default;

bool CJXRegistryInd::Init()
{
    return CommonInit(nullptr);
}

bool CJXRegistryInd::Init(LList* indexList)
{
    return CommonInit(indexList);
}

bool CJXRegistryInd::CommonInit(LList* indexList)
{
    InitRegState();
    return ProtectedInit(indexList);
}

bool CJXRegistryInd::IsStorableKey(const CJXString& key)
{
    const std::string bytes = PathString(key);
    return bytes.find_first_of("\r\n:") == std::string::npos;
}

bool CJXRegistryInd::IsStorableValue(const CJXString& value)
{
    const std::string bytes = PathString(value);
    return bytes.find_first_of("\r\n") == std::string::npos;
}

bool CJXRegistryInd::UpdatePropertyInCache(const CJXString& key, const CJXString& value)
{
    if (key.GetLength() == 0)
        return false;
    if (!m_cache.SetValue(key, value))
        return false;
    m_dirty = true;
    return true;
}

void CJXRegistryInd::CopyForUnitTests(CJXRegistryInd& other)
{
    if (&other == this)
        return;
    TEmptyListAndDeleteContents<NamedPair>(other.m_cache);
    other.m_clientID = m_clientID;
    other.m_location = m_location;
    other.m_filePath = m_filePath;
    other.m_cacheOnly = m_cacheOnly;
    other.m_dirty = m_dirty;
    other.m_lastError = m_lastError;
    const uint32_t count = m_cache.GetCount();
    for (uint32_t i = 1; i <= count; ++i) {
        NamedPair* pair = PairAt(m_cache, i);
        if (pair)
            other.m_cache.NewPair(pair->GetKey(), pair->GetValue());
    }
    TEmptyListAndDeleteContents<NamedPair>(m_cache);
    m_lastError.Empty(1);
    m_filePath.Empty(1);
    m_cacheOnly = false;
    m_dirty = false;
}

void CJXRegistryInd::SetOnlyWriteSettingsToCache(bool cacheOnly)
{
    m_cacheOnly = cacheOnly;
}

bool CJXRegistryInd::GetOnlyWriteSettingsToCache()
{
    return m_cacheOnly;
}

// ---- CJXRegistry ----

CJXRegistry::CJXRegistry(ClientID id, RegKeyLocation location, const char* fileName)
    : CJXRegistryInd(id, location, fileName)
{
}

CJXRegistry::~CJXRegistry()
{
    if (m_cacheOnly && m_dirty)
        SaveProperties();
}

bool CJXRegistry::IsCreatedWhenMissing(ClientID id)
{
    for (int created : kCreatedWhenMissing)
        if (created == static_cast<int>(id))
            return true;
    return false;
}

CJXString CJXRegistry::FullKey(const char* key, int index)
{
    std::string full = key ? key : "";
    if (index != 0)
        full += "." + Decimal(index);
    return Text(full);
}

void CJXRegistry::InitRegState()
{
    const std::string given = PathString(m_filePath);
    if (!given.empty()) {
        if (m_clientID == kClientProjects) {
            SetRaw(m_filePath, HomeDirectory() + kProjectsFolder + given);
        } else if (m_location == kLocationDefault) {
            m_location = kLocationSystem;
        }
        return;
    }
    for (const FileTableEntry& entry : kFileTable) {
        if (entry.id != static_cast<int>(m_clientID))
            continue;
        m_location = entry.location;
        if (m_location == kLocationPerUser)
            SetRaw(m_filePath, HomeDirectory() + "/" + entry.name);
        else
            SetRaw(m_filePath, std::string(kSystemFolder) + entry.name);
        return;
    }
    // No file of its own: the path stays empty and Init reports nothing read.
}

bool CJXRegistry::CreateMissingFile()
{
    const std::string path = PathString(m_filePath);
    const bool inWendmar = path.find(kWendmarFolder) != std::string::npos;
    if (inWendmar) {
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash != 0) {
            const CJXString folder = Text(path.substr(0, slash));
            if (!jx_access(folder, 'w', nullptr))
                jx_mkdir(folder, false);
        }
    }
    if (jx_access(m_filePath, 'e', nullptr))
        return true;

    CJXFile created(m_filePath);
    bool ok = false;
    CJXString fileName;
    GetFilenameFromFullFilePathname(m_filePath, fileName);
    const std::string name = PathString(fileName);
    const CJXString homeCopy = Text(HomeDirectory() + "/" + name);
    if (inWendmar && jx_isfile(homeCopy, 'r')) {
        CJXFile source(homeCopy);
        ok = created.CreateFromFile(source, nullptr);
    } else {
        ok = created.Open(CJXFile::kOpenCreate);
        if (created.Close() != 0)
            ok = false;
    }
    if (!ok) {
        m_lastError = Text(kTextNotCreatedStart + path + kTextNotCreatedEnd);
        return false;
    }
    return true;
}

bool CJXRegistry::ProtectedInit(LList* indexList)
{
    if (m_filePath.GetLength() == 0)
        return false;
    if (IsCreatedWhenMissing(m_clientID) && !CreateMissingFile())
        return false;
    return InitFromFile(m_filePath, indexList);
}

bool CJXRegistry::InitFromFile(const CJXString& path, LList* indexList)
{
    return InitFromFile(path, m_cache, indexList);
}

bool CJXRegistry::InitFromFile(const CJXString& path, AssocArray& cache, LList* indexList)
{
    const std::string name = PathString(path);
    if (name.empty()) {
        m_lastError = kTextNameMissing;
        return false;
    }
    std::string bytes;
    bool notRegular = false;
    if (!ReadSettingsBytes(name, bytes, notRegular)) {
        m_lastError = Text(kTextCouldNotRead + name + (notRegular ? kTextNotAFile : "\n"));
        return false;
    }
    std::string text = SettingsText(bytes);
    // A byte-order mark belongs to the file, not to the first key.
    if (StartsWith(text, kByteOrderMarkUTF8))
        text.erase(0, 3);
    if (text.empty()) {
        m_lastError = Text(name + kTextBlank);
        return false;
    }

    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        // A NUL byte (a torn or padded file) ends a pair as a line feed does, so the pairs behind it stay.
        size_t lineEnd = text.find_first_of(std::string("\n\0", 2), lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        const size_t colon = line.find(':');
        const CJXString key = Stripped(line.data(), colon == std::string::npos ? line.size() : colon);
        if (key.GetLength() == 0)
            continue;
        const CJXString value = colon == std::string::npos
            ? CJXString()
            : Stripped(line.data() + colon + 1, line.size() - colon - 1);
        cache.SetValue(key, value);
        if (indexList) {
            const std::string keyBytes = PathString(key);
            if (StartsWith(keyBytes, kFormsPathPrefix))
                AppendIndex(indexList, keyBytes, kFormsPathPrefix);
            else if (StartsWith(keyBytes, kHTMLPathPrefix))
                AppendIndex(indexList, keyBytes, kHTMLPathPrefix);
        }
    }
    return cache.GetCount() != 0;
}

bool CJXRegistry::GetProperty(const char* key, CJXString& value, int index) const
{
    if (m_cache.GetCount() == 0)
        return false;
    const CJXString full = FullKey(key, index);
    if (full.GetLength() == 0)
        return false;
    CJXString found;
    if (!m_cache.GetValue(full, found))
        return false;
    value = found;
    return true;
}

bool CJXRegistry::GetProperty(const char* key, CJXString& value, const CJXString& fallback, int index) const
{
    if (GetProperty(key, value, index))
        return true;
    value = fallback;
    return false;
}

bool CJXRegistry::SetProperty(const char* key, const char* value, int index)
{
    const CJXString full = FullKey(key, index);
    // The bytes as given: a path need not be UTF-8.
    const CJXString newValue = Text(value ? value : "");
    if (!IsStorableKey(full) || !IsStorableValue(newValue)) {
        m_lastError = Text(kTextUnableToSet + PathString(full) + kTextUnstorable);
        return false;
    }
    CJXString oldValue;
    const bool existed = full.GetLength() != 0 && m_cache.GetValue(full, oldValue);
    const bool wasDirty = m_dirty;
    if (!UpdatePropertyInCache(full, newValue)) {
        m_lastError = Text(kTextUnableToSet + PathString(full) + kTextLineEnd);
        return false;
    }
    if (m_cacheOnly)
        return true;
    if (SaveProperties())
        return true;
    // The file still holds what it held: so must the cache.
    if (existed)
        m_cache.SetValue(full, oldValue);
    else
        m_cache.DeletePair(full);
    m_dirty = wasDirty;
    return false;
}

bool CJXRegistry::DeleteProperty(const CJXString& key, bool noSave)
{
    CJXString oldValue;
    if (key.GetLength() == 0 || !m_cache.GetValue(key, oldValue)) {
        m_lastError = Text(kTextUnableToDelete + PathString(key) + kTextLineEnd);
        return false;
    }
    m_cache.DeletePair(key);
    m_dirty = true;
    if (noSave || m_cacheOnly)
        return true;
    if (SaveProperties())
        return true;
    m_cache.SetValue(key, oldValue);
    return false;
}

bool CJXRegistry::DeleteProperty(const char* key, bool noSave)
{
    return DeleteProperty(CJXString(key ? key : ""), noSave);
}

bool CJXRegistry::DeleteCGIOverride(int n)
{
    const std::string forms = kFormsPathPrefix + Decimal(n);
    if (!DeleteProperty(Text(forms), false)) {
        m_lastError = Text(kTextUnableToDelete + forms);
        return false;
    }
    const std::string html = kHTMLPathPrefix + Decimal(n);
    if (!DeleteProperty(Text(html), false)) {
        m_lastError = Text(kTextUnableToDelete + html);
        return false;
    }
    return true;
}

bool CJXRegistry::SaveProperties()
{
    return SaveProperties(m_cache);
}

bool CJXRegistry::SaveProperties(const AssocArray& cache)
{
    const uint32_t count = cache.GetCount();
    std::string text;
    text.reserve(static_cast<size_t>(count) * kSaveBytesPerPair);
    for (uint32_t i = count; i >= 1; --i) {
        const NamedPair* pair = PairAt(cache, i);
        if (!pair)
            continue;
        text += PathString(pair->GetKey());
        text += ':';
        text += PathString(pair->GetValue());
        text += '\n';
    }
    // A first key that begins like a byte-order mark gets a real one before it, which the reader drops.
    if (StartsLikeAMark(text))
        text.insert(0, kByteOrderMarkUTF8);
    const std::string path = PathString(m_filePath);
    std::string error;
    bool openFailed = false;
    if (SaveWholeFile(path, text.data(), text.size(), error, openFailed)) {
        m_dirty = false;
        return true;
    }
    if (openFailed)
        m_lastError = Text(kTextFileErrorStart + path + kTextFileErrorEnd + error);
    else
        m_lastError = Text(error);
    return false;
}
