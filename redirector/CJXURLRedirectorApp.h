#ifndef CJXURLREDIRECTORAPP_H
#define CJXURLREDIRECTORAPP_H

#include "CJXLinkHandOff.h"
#include "CJXRUserPrefs.h"
#include "CJXString.h"
#include "JXQtSharedMem.h"

#include <QApplication>
#include <QString>

// The process-wide base of the mailbox key; the user's numeric id follows behind an underscore.
extern const char g_JXURLRedirectorSharedMemKey[];

// The program's one application object: handles the one link of the command line in HandleHLink and
// never enters an event loop of its own (only modal boxes run one).
class CJXURLRedirectorApp : public QApplication
{
    Q_OBJECT
public:
    CJXURLRedirectorApp(int& argc, char** argv);
    ~CJXURLRedirectorApp() override;

    void HandleHLink();
    // The program's icon, on its own dialogs and, as the application's window icon, on every box.
    void SetAppIcon();

    bool BrowserIndHLinkMatch(const QString& commandLink) const;
    // Whether this command line takes the web road as far as asking the link's server: a link
    // that is none of the command links, and preferences that choose the web browser. Read before
    // the application object exists, to start the cipher library early; the answer decides nothing
    // else, and the application reads the preferences again itself.
    static bool WillAskServer(int argc, char** argv);
    QString GetAppName() const;
    void GetVersionStr(QString& out);
    void DisplayVersionInfo();
    void DisplayDebugInfo();
    void DisplayErrorToUser(const QString& text) const;
    void ExtractArgumentsFromCommandLine(int& argc, char** argv);

    const CJXString& GetLink() const { return m_link; }
    QString GetSharedMemKey() const { return m_sharedMem.GetKey(); }
    const CJXRUserPrefs& GetPrefs() const { return m_prefs; }
    CJXQtSharedMem& GetSharedMem() { return m_sharedMem; }

    bool DisplayConfiguration(bool mayChangeOpenPref);
    // The web road up to the address: the server of the link names its web base and project id.
    bool HandleGetWebURL(const CJXString& link, CJXString& address);
    // Starts the browser of the preferences with the address; it outlives the redirector.
    bool OpenBrowserToAddress(const CJXString& address);
    // The second half of the native road, once the client time-out has passed.
    void slotHLinkPostTimeout();

    static CJXString& GetApplicationDirectory(CJXString& out);
    // The same from a given system settings file.
    static CJXString& GetApplicationDirectoryFrom(const CJXString& configPath, CJXString& out);
    static void SetPluginLibraryPaths();

private:
    static bool LinkMatchesCommand(const CJXString& link, const QString& commandLink);
    // The native road: hand the link to a running client, or start one.
    void HandleNativeClientLink();

    CJXQtSharedMem m_sharedMem;
    CJXLinkHandOff m_handOff;
    CJXString m_link;
    CJXRUserPrefs m_prefs;
};

class CJXQtSetPluginLibraryPath
{
public:
    static void SetPluginLibraryPath(QString directory);
};

#endif
