#include "CJXApplicationSpecifics.h"
#include "CJXURLRedirectorApp.h"
#include "CWNQtDlg.h"
#include "WNQtLazyIcon.h"

int main(int argc, char** argv)
{
    // Registers itself for the whole process: names, field codes and the configuration path.
    CJXApplicationSpecifics applicationSpecifics;
    CJXURLRedirectorApp::SetPluginLibraryPaths();
    {
        CJXURLRedirectorApp app(argc, argv);
        // Read when a dialog first shows it, and as the PNG it is: a name without a suffix leaves Qt to
        // guess the format by loading every image plug-in.
        CWNQtDlg::mgAppIcon = WNQtLazyIcon(QStringLiteral(":/jxurlredirector"), "PNG");
        app.HandleHLink();
    }
    return 0;
}
