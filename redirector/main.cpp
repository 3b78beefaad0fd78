#include "CJXApplicationSpecifics.h"
#include "CJXURLRedirectorApp.h"
#include "CWNQtDlg.h"

#include <QIcon>
#include <QPixmap>

int main(int argc, char** argv)
{
    // Registers itself for the whole process: names, field codes and the configuration path.
    CJXApplicationSpecifics applicationSpecifics;
    CJXURLRedirectorApp::SetPluginLibraryPaths();
    {
        CJXURLRedirectorApp app(argc, argv);
        // Read as the PNG it is: an icon from a name without a suffix makes Qt ask the MIME database and
        // load every image plug-in to learn the format, a cost on every run though few runs show a dialog.
        CWNQtDlg::mgAppIcon = QIcon(QPixmap(QStringLiteral(":/jxurlredirector"), "PNG"));
        app.HandleHLink();
    }
    return 0;
}
