#include "CJXApplicationSpecifics.h"
#include "CJXURLRedirectorApp.h"
#include "StCryptoLibraryWarmUp.h"

int main(int argc, char** argv)
{
    // Registers itself for the whole process: names, field codes and the configuration path.
    CJXApplicationSpecifics applicationSpecifics;
    CJXURLRedirectorApp::SetPluginLibraryPaths();
    // The cipher library builds its tables while Qt connects to the display, not after.
    const StCryptoLibraryWarmUp cryptoWarmUp(CJXURLRedirectorApp::WillAskServer(argc, argv));
    {
        CJXURLRedirectorApp app(argc, argv);
        app.SetAppIcon();
        app.HandleHLink();
    }
    return 0;
}
