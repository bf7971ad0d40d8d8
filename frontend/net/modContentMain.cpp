// The content download on the front end's own state.
#include "frontend/modMain.h"
#include "frontend/net/modContent.h"

namespace modContent {

std::string fContentServer()
{
    // Read from the installation key once the registry helpers are linked in.
    return kDefaultContentServer;
}

ContentSettings fContentSettings() { return { modMain::ProgramFolder, fContentServer() }; }

void LoadContentCache()
{
    ContentState state;
    LoadContentCache(fContentSettings(), state);
    modMain::ContentVersion = state.ContentVersion;
    modMain::CommercialBlock = state.CommercialBlock;
}

void RefreshContent()
{
    ContentState state { modMain::ContentVersion, modMain::CommercialBlock };
    RefreshContent(fContentSettings(), state);
}

void UnpackExtraFiles() { UnpackExtraFiles(fContentSettings(), modMain::ThemeFolder); }

}
