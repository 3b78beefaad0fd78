#include "CJXApplicationSpecifics.h"
#include "CJXURLRedirectorApp.h"

int main(int argc, char** argv)
{
    // Registers itself for the whole process: names, field codes and the configuration path.
    CJXApplicationSpecifics applicationSpecifics;
    CJXURLRedirectorApp::SetPluginLibraryPaths();
    {
        CJXURLRedirectorApp app(argc, argv);
        app.SetAppIcon();
        app.HandleHLink();
    }
    return 0;
}
