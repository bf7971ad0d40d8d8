#pragma once

// The content filter that keeps a view offline. Inside platform/ only.

#include "platform/core/Error.h"

#include <webkit2/webkit2.h>

#include <string>

namespace platform::browser {

// The rules refusing every http(s) and ws(s) request. Compiled once per
// process (a bounded wait while events run); the same filter serves every view.
ErrorOr<WebKitUserContentFilter*> offline_filter();

// The rules as given to the filter compiler.
char const* offline_rules();

// The rules refusing every file: address outside the page folder (all of
// them when the folder is empty). File loads go through WebKit's network
// process, which is outside the page's sandbox. Compiled once per folder.
ErrorOr<WebKitUserContentFilter*> folder_filter(std::string const& page_folder);
std::string folder_rules(std::string const& page_folder);

}
