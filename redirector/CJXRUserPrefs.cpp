#include "CJXRUserPrefs.h"

#include "JXSysUtils.h"
#include "RegistryUnix.h"

#include <QCoreApplication>
#include <QFileInfo>

const char* const CJXRUserPrefs::kLinkOpenPrefPropName = "openpref";
const char* const CJXRUserPrefs::kClientPathName = "clientloc";
const char* const CJXRUserPrefs::kDefaultClientTimeoutName = "defaultclienttimeout";
const char* const CJXRUserPrefs::kBrowserPathName = "browserloc";
const char* const CJXRUserPrefs::kDefaultClientPath = "/usr/bin/jxclient";
const char* const CJXRUserPrefs::kPrefsLocation = ".wendmar/jxurlredirector.conf";

namespace
{
const char kAppName[] = "Corvanta URL Redirector";
const char kNativeClientName[] = "Corvanta Client";
const char kSaveFailed[] = "There was a problem saving your preferences. ";
const char kChooseOpenPref[] = "Choose how the link should be handled.";
const char kChooseClient[] =
    "Choose a valid %JXNCN% executable to launch if there is no open client to handle the link.";
const char kChooseBrowser[] = "Choose to a valid Web browser to use to handle the http:// link.";

QString ToQString(const CJXString& text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text.GetBufferPtr()), static_cast<int>(text.GetLength()));
}

void SetFromQString(CJXString& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    out = CJXString::fromUTF8(utf8.constData(), static_cast<unsigned int>(utf8.size()));
}

// A folder is no program: only a file (or a link to one) will do.
bool FileExists(const CJXString& path)
{
    return path.GetLength() != 0 && QFileInfo(ToQString(path)).isFile();
}

const char* Bytes(const CJXString& text)
{
    return reinterpret_cast<const char*>(text.GetBufferPtr());
}
}

CJXRUserPrefs::CJXRUserPrefs()
    : m_linkOpenPref(kOpenPrefNotChosen),
      m_defaultClientTimeout(kDefaultClientTimeoutMs)
{
}

CJXRUserPrefs::~CJXRUserPrefs() = default;

CJXString CJXRUserPrefs::GetFallbackClientPath() const
{
    return CJXString(kDefaultClientPath);
}

int CJXRUserPrefs::BoundClientTimeout(long long milliseconds)
{
    if (milliseconds < kMinClientTimeoutMs)
        return kMinClientTimeoutMs;
    if (milliseconds > kMaxClientTimeoutMs)
        return kMaxClientTimeoutMs;
    return static_cast<int>(milliseconds);
}

bool CJXRUserPrefs::InitRegistry(CJXRegistry& store) const
{
    return store.Init();
}

void CJXRUserPrefs::InitFromReg()
{
    m_linkOpenPref = kOpenPrefNotChosen;
    m_clientPath.Empty();
    m_defaultClientTimeout = kDefaultClientTimeoutMs;
    m_browserPath.Empty();

    CJXRegistry store(CJXRegistryInd::kClientURLRedirector, CJXRegistryInd::kLocationPerUser, nullptr);
    if (InitRegistry(store))
    {
        CJXString value;
        if (store.GetProperty(kLinkOpenPrefPropName, value))
            m_linkOpenPref = value.AtoI();
        if (store.GetProperty(kDefaultClientTimeoutName, value))
            m_defaultClientTimeout = BoundClientTimeout(value.AtoI64());
        if (store.GetProperty(kBrowserPathName, value))
            m_browserPath = value;

        CJXString storedClient;
        store.GetProperty(kClientPathName, storedClient, CJXString::kEmptyString);
        const CJXString fallback = GetFallbackClientPath();
        if (storedClient.GetLength() != 0 && jx_access(storedClient, 'r', nullptr))
        {
            m_clientPath = storedClient;
        }
        else if (fallback.GetLength() != 0 && jx_access(fallback, 'r', nullptr))
        {
            m_clientPath = fallback;
            FlushToReg(nullptr);
        }
    }

    if (!HasValidOpenPref())
        m_linkOpenPref = kOpenPrefNativeClient;
}

bool CJXRUserPrefs::FlushToReg(CJXString* error)
{
    CJXRegistry store(CJXRegistryInd::kClientURLRedirector, CJXRegistryInd::kLocationPerUser, nullptr);
    InitRegistry(store);
    // One save for all four, so a run killed half-way leaves all old or all new values.
    store.SetOnlyWriteSettingsToCache(true);
    store.SetProperty(kLinkOpenPrefPropName, Bytes(CJXString::fromInt(m_linkOpenPref)), 0);
    store.SetProperty(kClientPathName, Bytes(m_clientPath), 0);
    store.SetProperty(kDefaultClientTimeoutName, Bytes(CJXString::fromInt(m_defaultClientTimeout)), 0);
    store.SetProperty(kBrowserPathName, Bytes(m_browserPath), 0);
    const bool saved = store.SaveProperties();
    // A failed save is not tried again when the store goes.
    store.SetOnlyWriteSettingsToCache(false);
    if (saved)
        return true;
    if (error != nullptr)
    {
        *error = kSaveFailed;
        if (store.GetLastError().GetLength() != 0)
            error->Append(store.GetLastError());
    }
    return false;
}

bool CJXRUserPrefs::IsValid(CJXString* error) const
{
    QString message;
    if (!HasValidOpenPref())
        message = QCoreApplication::translate("QObject", kChooseOpenPref);
    else if (m_linkOpenPref == kOpenPrefNativeClient && !HasValidClientPath())
        message = QCoreApplication::translate("QObject", kChooseClient)
                      .replace(QStringLiteral("%JXNCN%"), QString::fromLatin1(kNativeClientName));
    else if (m_linkOpenPref == kOpenPrefWebBrowser && !HasValidBrowserPath())
        message = QCoreApplication::translate("QObject", kChooseBrowser);
    else
        return true;
    if (error != nullptr)
        SetFromQString(*error, message);
    return false;
}

bool CJXRUserPrefs::HasValidOpenPref() const
{
    return m_linkOpenPref == kOpenPrefNativeClient || m_linkOpenPref == kOpenPrefWebBrowser;
}

bool CJXRUserPrefs::HasValidClientPath() const
{
    return FileExists(m_clientPath);
}

bool CJXRUserPrefs::HasValidBrowserPath() const
{
    return FileExists(m_browserPath);
}

CJXString& CJXRUserPrefs::GetPrefsLocStr(CJXString& out) const
{
    out = kPrefsLocation;
    return out;
}

QString CJXRUserPrefs::GetAppName() const
{
    return QString::fromLatin1(kAppName);
}

bool CJXRUserPrefs::IsEqualTo(const CJXRUserPrefs& a, const CJXRUserPrefs& b)
{
    return a.m_linkOpenPref == b.m_linkOpenPref && a.m_clientPath.Compare(b.m_clientPath, false) == 0
           && a.m_browserPath.Compare(b.m_browserPath, false) == 0
           && a.m_defaultClientTimeout == b.m_defaultClientTimeout;
}
