#include "CJXURLRedirectorApp.h"

#include "CJXHyperlink.h"
#include "AssocArray.h"
#include "CJXBackend.h"
#include "CJXRequestConnect.h"
#include "CJXRequestGen.h"
#include "CJXApplicationSpecifics.h"
#include "CJXQtConfigDlg.h"
#include "CJXQtMessageBox.h"
#include "CJXStringList.h"
#include "CWNQtDlg.h"
#include "CWNProcess.h"
#include "JXPathUtils.h"
#include "JXSysUtils.h"
#include "RegistryUnix.h"
#include "WNQtLazyIcon.h"

#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QStringList>

#include <cstdlib>
#include <unistd.h>

const char g_JXURLRedirectorSharedMemKey[] = "fmnvggkwzmvqral_706284";

namespace
{
const char kAppName[] = "Corvanta URL Redirector";
const char kAppIconResource[] = ":/jxurlredirector";
const char kReleaseText[] = "7.2.1 Build 01 (Linux/x64)";
const char kRightsNotice[] = "Copyright (c) 2026 Corvanta. All rights reserved.";
const char kPrefsLocation[] = ".wendmar/jxurlredirector.conf";
const char kUnexpectedError[] = "An unexpected error occurred.";
const char kMailboxWriteFailed[] = "Could not write to the shared memory segment. ";
const char kClientStartFailed[] = "Could not start the native client at: %0\n%1";
const char kHyperlinkParseFailed[] = "There was an error parsing the hyperlink.";
const char kBrowserStartFailed[] = "The browser could not be launched to handle the requested Web page.";
// The command links: what they ask for is done without a server.
const char kConfigLink[] = "jxstudio://config";
const char kPrintVersionLink[] = "jxstudio://print_version";
const char kPrintDebugLink[] = "jxstudio://print_debug";
// The client type this program announces in the connect request.
const unsigned short kRedirectorClientType = 35;
// Link text the mailbox has room for, its NUL included.
const unsigned int kMailboxPayloadBytes = 4096;
// The system settings file has no client id of its own in the store's table; its path is given.
const int kSystemSettingsClientId = 5;

QString ToQString(const CJXString& text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text.GetBufferPtr()), static_cast<int>(text.GetLength()));
}

// "%0" and "%1" filled in one pass, so that a "%1" inside the first text stays as it is.
QString FillPlaceholders(const QString& pattern, const QString& first, const QString& second)
{
    QString out;
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size()
            && (pattern[i + 1] == QLatin1Char('0') || pattern[i + 1] == QLatin1Char('1'))) {
            out += pattern[i + 1] == QLatin1Char('0') ? first : second;
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

// The message boxes of the dialog toolkit ask for the application's name through this hook.
QString AppNameFor(const QCoreApplication* application)
{
    if (auto* app = qobject_cast<const CJXURLRedirectorApp*>(application))
        return app->GetAppName();
    return QString();
}
}

CJXURLRedirectorApp::CJXURLRedirectorApp(int& argc, char** argv)
    : QApplication(argc, argv), m_handOff(m_sharedMem)
{
    m_sharedMem.SetKey(QString::fromLatin1(g_JXURLRedirectorSharedMemKey) + QLatin1Char('_') + QString::number(getuid()));
    CJXQtMessageBox::SetAppNameHook(&AppNameFor);
    m_prefs.InitFromReg();
    ExtractArgumentsFromCommandLine(argc, argv);
}

CJXURLRedirectorApp::~CJXURLRedirectorApp()
{
    if (m_sharedMem.IsAttached())
        m_sharedMem.Close();
    CJXQtMessageBox::SetAppNameHook(nullptr);
}

void CJXURLRedirectorApp::SetAppIcon()
{
    // Read when a window first shows it, and as the PNG it is: a name without a suffix leaves Qt to guess
    // the format by loading every image plug-in, a cost on every run though few runs show a window.
    const QIcon icon = WNQtLazyIcon(QString::fromLatin1(kAppIconResource), "PNG");
    CWNQtDlg::mgAppIcon = icon;
    setWindowIcon(icon);
}

void CJXURLRedirectorApp::ExtractArgumentsFromCommandLine(int& argc, char** argv)
{
    if (argc > 1 && argv[1])
        m_link = CJXString(argv[1]);
}

bool CJXURLRedirectorApp::LinkMatchesCommand(const CJXString& link, const QString& commandLink)
{
    const QString text = ToQString(link);
    return text == commandLink || text == commandLink + QLatin1Char('/');
}

bool CJXURLRedirectorApp::BrowserIndHLinkMatch(const QString& commandLink) const
{
    return LinkMatchesCommand(m_link, commandLink);
}

bool CJXURLRedirectorApp::WillAskServer(int argc, char** argv)
{
    if (argc < 2 || argv == nullptr || argv[1] == nullptr)
        return false;
    const CJXString link(argv[1]);
    for (const char* command : {kConfigLink, kPrintVersionLink, kPrintDebugLink})
        if (LinkMatchesCommand(link, QString::fromLatin1(command)))
            return false;
    CJXRUserPrefs prefs;
    prefs.InitFromReg();
    return prefs.GetLinkOpenPref() == CJXRUserPrefs::kOpenPrefWebBrowser && prefs.HasValidBrowserPath();
}

QString CJXURLRedirectorApp::GetAppName() const
{
    return QString::fromLatin1(kAppName);
}

void CJXURLRedirectorApp::GetVersionStr(QString& out)
{
    out = QString::fromLatin1(kReleaseText) + QLatin1Char('\n') + QString::fromLatin1(kRightsNotice);
}

void CJXURLRedirectorApp::DisplayVersionInfo()
{
    QString text;
    GetVersionStr(text);
    QMessageBox::information(QApplication::activeWindow(), GetAppName(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void CJXURLRedirectorApp::DisplayDebugInfo()
{
    QString text;
    GetVersionStr(text);
    text += QStringLiteral("\n\nCurrent path: ") + QDir::currentPath();
    text += QStringLiteral("\nApp path: ") + QCoreApplication::applicationFilePath();
    text += QStringLiteral("\nSettings location: ") + QString::fromLatin1(kPrefsLocation);
    if (const char* user = getenv("USER"))
        text += QStringLiteral("\nUser: ") + QString::fromLocal8Bit(user);
    text += QStringLiteral("\nMem key name: ") + GetSharedMemKey();
    text += QStringLiteral("\nLink: ") + ToQString(m_link);
    QMessageBox::information(QApplication::activeWindow(), GetAppName(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void CJXURLRedirectorApp::DisplayErrorToUser(const QString& text) const
{
    const QString shown = text.isEmpty() ? QString::fromLatin1(kUnexpectedError) : text;
    const QByteArray utf8 = shown.toUtf8();
    CJXQtMessageBox::JXCriticalBoxOk(QApplication::activeWindow(), CJXString::fromUTF8(utf8.constData(), utf8.size()));
}

void CJXURLRedirectorApp::HandleHLink()
{
    if (BrowserIndHLinkMatch(QString::fromLatin1(kConfigLink))) {
        DisplayConfiguration(true);
        return;
    }
    if (BrowserIndHLinkMatch(QString::fromLatin1(kPrintVersionLink))) {
        DisplayVersionInfo();
        return;
    }
    if (BrowserIndHLinkMatch(QString::fromLatin1(kPrintDebugLink))) {
        DisplayDebugInfo();
        return;
    }
    CJXString linkError;
    if (!CJXHyperlink::isValidHyperlink(m_link, linkError)) {
        DisplayErrorToUser(ToQString(linkError));
        return;
    }
    if (!m_prefs.IsValid(nullptr) && !DisplayConfiguration(true))
        return;
    // Blanks travel as "%20" on both roads; nothing else in the link is changed.
    m_link.ReplaceCharSequence(" ", "%20");
    if (m_prefs.GetLinkOpenPref() == CJXRUserPrefs::kOpenPrefNativeClient) {
        HandleNativeClientLink();
        return;
    }
    CJXString address;
    if (HandleGetWebURL(m_link, address))
        OpenBrowserToAddress(address);
}

bool CJXURLRedirectorApp::DisplayConfiguration(bool mayChangeOpenPref)
{
    CJXQtConfigDlg dialog(QApplication::activeWindow(), mayChangeOpenPref);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_prefs.InitFromReg();
    return true;
}

void CJXURLRedirectorApp::HandleNativeClientLink()
{
    if (!m_sharedMem.CreateIfNeeded(kMailboxPayloadBytes)) {
        DisplayErrorToUser(m_sharedMem.GetLastError());
        return;
    }
    m_handOff.SetClientTimeout(CJXRUserPrefs::BoundClientTimeout(m_prefs.GetDefaultClientTimeout()));
    if (!m_handOff.Post(ToQString(m_link))) {
        DisplayErrorToUser(QString::fromLatin1(kMailboxWriteFailed) + m_sharedMem.GetLastError());
        return;
    }
    switch (m_handOff.AwaitClaim()) {
    case CJXLinkHandOff::kOutcomeClaimed:
        return;
    case CJXLinkHandOff::kOutcomeFailed:
        DisplayErrorToUser(QString::fromLatin1(kMailboxWriteFailed) + m_sharedMem.GetLastError());
        return;
    case CJXLinkHandOff::kOutcomeNotClaimed:
        slotHLinkPostTimeout();
        return;
    }
}

void CJXURLRedirectorApp::slotHLinkPostTimeout()
{
    // Only a client's claim counts as taken; a link another redirector wrote over is started here.
    switch (m_handOff.Withdraw()) {
    case CJXLinkHandOff::kOutcomeClaimed:
        return;
    case CJXLinkHandOff::kOutcomeFailed:
        DisplayErrorToUser(QString::fromLatin1(kMailboxWriteFailed) + m_sharedMem.GetLastError());
        return;
    case CJXLinkHandOff::kOutcomeNotClaimed:
        break;
    }
    if (!m_prefs.HasValidClientPath() && !DisplayConfiguration(false))
        return;

    // The client gets exactly "-link" and the link: no command line is re-split, so quotes and blanks in
    // the link reach it unchanged.
    CJXStringList arguments;
    arguments.AddStringToList("-link");
    arguments.AddStringToList(m_link);
    CWNProcess process;
    process.SetProgramAndArguments(m_prefs.GetClientPath(), arguments);
    process.AddCurrentProcessEnvToEnvList();
    const QByteArray appDir = QCoreApplication::applicationDirPath().toUtf8();
    process.SetApplicationDirectory(CJXString::fromUTF8(appDir.constData(), static_cast<unsigned int>(appDir.size())));
    if (!process.Exec()) {
        DisplayErrorToUser(FillPlaceholders(QString::fromLatin1(kClientStartFailed), ToQString(m_prefs.GetClientPath()),
                                            ToQString(process.GetProcessOutput())));
    }
}

CJXString& CJXURLRedirectorApp::GetApplicationDirectory(CJXString& out)
{
    const CJXString configPath = g_wnApplicationSpecifics ? g_wnApplicationSpecifics->GetConfigFilePath()
                                                          : CJXString("/etc/jxclient.conf");
    return GetApplicationDirectoryFrom(configPath, out);
}

CJXString& CJXURLRedirectorApp::GetApplicationDirectoryFrom(const CJXString& configPath, CJXString& out)
{
    // The system file is only read: a missing file or key gives an empty directory.
    const char* path = reinterpret_cast<const char*>(configPath.GetBufferPtr());
    CJXRegistry settings(static_cast<CJXRegistryInd::ClientID>(kSystemSettingsClientId), CJXRegistryInd::kLocationSystem, path);
    settings.InitRegState();
    settings.ProtectedInit(nullptr);
    CJXString directory;
    settings.GetProperty("ApplicationDirectory", directory);
    GetDirectoryFromFullFilePathname(directory, out, '/');
    return out;
}

void CJXURLRedirectorApp::SetPluginLibraryPaths()
{
    CJXString directory;
    GetApplicationDirectory(directory);
    CJXQtSetPluginLibraryPath::SetPluginLibraryPath(ToQString(directory));
}

void CJXQtSetPluginLibraryPath::SetPluginLibraryPath(QString directory)
{
    // A system-wide Qt has no "qtplugins/64" of ours; making a missing folder the only library path
    // would leave Qt without its platform plug-in, so Qt keeps its own paths then.
    const QString path = QDir::cleanPath(directory + QStringLiteral("qtplugins/64"));
    if (QDir(path).exists())
        QCoreApplication::setLibraryPaths(QStringList{path});
}

// ---- the web road ----

namespace
{
void ShowConnectionError(const CJXURLRedirectorApp& app, const CJXBackendServer& backend)
{
    CJXString message;
    backend.GetErrorMsg(message);
    app.DisplayErrorToUser(ToQString(message));
}

QString ParseFailure(const CJXString& detail)
{
    return QString::fromLatin1(kHyperlinkParseFailed) + QLatin1Char(' ') + ToQString(detail);
}
} // namespace

bool CJXURLRedirectorApp::HandleGetWebURL(const CJXString& link, CJXString& address)
{
    CJXHyperlink::eLinkType kind = CJXHyperlink::kLinkTypeNone;
    CJXString user;
    CJXString password;
    CJXString server;
    int port = 0;
    CJXString project;
    unsigned int itemType = 0;
    AssocArray parameters(true);
    CJXString error;
    if (!CJXHyperlink::Parse(link, kind, user, password, server, port, project, itemType, parameters, error, false)) {
        DisplayErrorToUser(ParseFailure(error));
        return false;
    }

    // Destroying the connection object sends the disconnect and closes the connection.
    CJXBackendServer backend;
    if (!backend.Initialize(true) || !backend.Connect(server, static_cast<unsigned int>(port), CJXString())) {
        ShowConnectionError(*this, backend);
        return false;
    }

    CJXRequestExtensibleConnect connect;
    connect.SetClientType(kRedirectorClientType);
    connect.SetConnectionId(-1);
    CJXRequestResponse* connectResponse = nullptr;
    const bool connected = backend.SendRequest(&connect, &connectResponse, nullptr) && connectResponse != nullptr;
    delete connectResponse;
    if (!connected) {
        ShowConnectionError(*this, backend);
        return false;
    }

    CJXRequestGetCGIURL request;
    request.SetConnectionId(backend.GetConnectionId());
    request.SetText1(project);
    CJXRequestResponse* response = nullptr;
    if (!backend.SendRequest(&request, &response, nullptr) || response == nullptr) {
        delete response;
        ShowConnectionError(*this, backend);
        return false;
    }
    auto* webAddress = dynamic_cast<CJXRequestGetCGIURLResp*>(response);
    if (webAddress == nullptr) {
        delete response;
        DisplayErrorToUser(QString());
        return false;
    }
    const bool converted = CJXHyperlink::ConvertJXStudioToHTTP(link, webAddress->GetWebBaseAddress(), address, error,
                                                               webAddress->GetProjectId());
    delete response;
    if (!converted) {
        DisplayErrorToUser(ParseFailure(error));
        return false;
    }
    return true;
}

bool CJXURLRedirectorApp::OpenBrowserToAddress(const CJXString& address)
{
    // Detached: a browser writing into a pipe of ours would die of SIGPIPE once we exit.
    if (m_prefs.HasValidBrowserPath()
        && WNStartDetached(ToQString(m_prefs.GetBrowserPath()), QStringList{ToQString(address)}))
        return true;
    DisplayErrorToUser(QString::fromLatin1(kBrowserStartFailed));
    return false;
}
