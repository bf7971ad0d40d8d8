// The content download on the front end's own state.
#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "frontend/net/modContent.h"
#include "platform/sys/SystemRoot.h"

namespace modContent {

std::string fContentServer()
{
    std::string server = modGeneral::fRegReadString(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey,
        kContentServerValue, true, false);
    server = modGeneral::fTrim(server);
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return server.empty() ? kDefaultContentServer : server;
}

std::string fContentCacheFolder() { return platform::sys::cache_folder() + "/Veltrano/MorvaneJoomla/"; }

ContentLimits fContentLimits()
{
    ContentLimits limits;
    auto read = [](char const* name, std::uint64_t& value) {
        auto number = modGeneral::fRegReadDword(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey, name, false);
        if (number > 0)
            value = static_cast<std::uint64_t>(number);
    };
    read(kContentMaxBlockValue, limits.maxBlock);
    read(kContentMaxFileValue, limits.maxFile);
    read(kContentMaxFilesValue, limits.maxFiles);
    return limits;
}

ContentSettings fContentSettings()
{
    return { fContentCacheFolder(), fContentServer(), fContentLimits(), modMain::ContentDeadline };
}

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
