// The content download on the front end's own state.
#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "frontend/net/modContent.h"

namespace modContent {

std::string fContentServer()
{
    std::string server = modGeneral::fRegReadString(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey,
        kContentServerValue, true, false);
    size_t first = server.find_first_not_of(' ');
    server = first == std::string::npos ? std::string {} : server.substr(first, server.find_last_not_of(' ') - first + 1);
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return server.empty() ? kDefaultContentServer : server;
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
