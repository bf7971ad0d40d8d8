#pragma once

// The content filter that keeps a view offline. Inside platform/ only.

#include "platform/core/Error.h"

#include <webkit2/webkit2.h>

namespace platform::browser {

// The rules refusing every http(s) and ws(s) request. Compiled once per
// process (a bounded wait while events run); the same filter serves every view.
ErrorOr<WebKitUserContentFilter*> offline_filter();

// The rules as given to the filter compiler.
char const* offline_rules();

}
