#include "platform/browser/gtk/OfflineFilter.h"

#include "platform/browser/WebView.h"

#include <glib/gstdio.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

namespace platform::browser {

namespace {

struct Compile {
    bool done = false;
    WebKitUserContentFilter* filter = nullptr;
    std::string error;
};

void on_saved(GObject* store, GAsyncResult* result, gpointer data)
{
    auto* compile = static_cast<Compile*>(data);
    GError* error = nullptr;
    compile->filter = webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
    if (error) {
        compile->error = error->message ? error->message : "filter not compiled";
        g_error_free(error);
    }
    compile->done = true;
}

gboolean wake_up(gpointer)
{
    return G_SOURCE_CONTINUE;
}

}

char const* offline_rules()
{
    return R"([
  {"trigger": {"url-filter": "^https?:"}, "action": {"type": "block"}},
  {"trigger": {"url-filter": "^wss?:"}, "action": {"type": "block"}},
  {"trigger": {"url-filter": "^ftp:"}, "action": {"type": "block"}}
])";
}

ErrorOr<WebKitUserContentFilter*> offline_filter()
{
    static WebKitUserContentFilter* filter = nullptr;
    if (filter)
        return filter;

    // The compiler writes its output to a folder; a private temporary one,
    // removed as soon as the filter is loaded (the views keep it in memory).
    GError* error = nullptr;
    char* folder = g_dir_make_tmp("kit-browser-XXXXXX", &error);
    if (!folder) {
        std::string message = error ? error->message : "no temporary folder";
        if (error)
            g_error_free(error);
        return Error { BrowserError::Script, message };
    }
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder);
    GBytes* rules = g_bytes_new_static(offline_rules(), strlen(offline_rules()));
    // Heap-held: a late answer after a time-out must find it.
    auto* compile = new Compile;
    webkit_user_content_filter_store_save(store, "offline", rules, nullptr, on_saved, compile);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    guint ticker = g_timeout_add(10, wake_up, nullptr);
    while (!compile->done && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(ticker);
    g_bytes_unref(rules);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    g_free(folder);

    if (!compile->done)
        return Error { BrowserError::TimedOut, "the offline filter was not compiled in time" }; // compile leaks on purpose
    g_object_unref(store);
    filter = compile->filter;
    std::string message = compile->error;
    delete compile;
    if (!filter)
        return Error { BrowserError::Script, "offline filter: " + message };
    return filter;
}

}
