#include "platform/browser/gtk/OfflineFilter.h"

#include "platform/browser/WebView.h"

#include <glib/gstdio.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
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

namespace {

// Compiles rules into a filter, waiting (bounded) while events run.
ErrorOr<WebKitUserContentFilter*> compile(std::string const& identifier, std::string const& rules_text)
{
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
    GBytes* rules = g_bytes_new(rules_text.data(), rules_text.size());
    // Heap-held: a late answer after a time-out must find it.
    auto* compile = new Compile;
    webkit_user_content_filter_store_save(store, identifier.c_str(), rules, nullptr, on_saved, compile);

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
        return Error { BrowserError::TimedOut, "the " + identifier + " filter was not compiled in time" }; // compile leaks on purpose
    g_object_unref(store);
    WebKitUserContentFilter* filter = compile->filter;
    std::string message = compile->error;
    delete compile;
    if (!filter)
        return Error { BrowserError::Script, identifier + " filter: " + message };
    return filter;
}

// A text matched literally by the filters' regular expressions.
std::string regex_literal(std::string const& text)
{
    std::string out;
    for (char c : text) {
        if (std::strchr(".*+?()[]{}|^$\\", c))
            out += '\\';
        out += c;
    }
    return out;
}

}

ErrorOr<WebKitUserContentFilter*> offline_filter()
{
    static WebKitUserContentFilter* filter = nullptr;
    if (!filter)
        filter = TRY(compile("offline", offline_rules()));
    return filter;
}

std::string folder_rules(std::string const& page_folder)
{
    std::string rules = R"([
  {"trigger": {"url-filter": "^file:"}, "action": {"type": "block"}})";
    if (!page_folder.empty()) {
        std::string folder = page_folder;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        char* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
        if (uri) {
            // The folder's address exactly, and everything beneath it.
            std::string escaped = regex_literal(uri);
            g_free(uri);
            for (auto const& json_escaped : { escaped + "$", escaped + "/" }) {
                std::string quoted;
                for (char c : json_escaped) {
                    if (c == '"' || c == '\\')
                        quoted += '\\';
                    quoted += c;
                }
                rules += R"(,
  {"trigger": {"url-filter": "^)" + quoted + R"(", "url-filter-is-case-sensitive": true}, "action": {"type": "ignore-previous-rules"}})";
            }
        }
    }
    return rules + "\n]";
}

ErrorOr<WebKitUserContentFilter*> folder_filter(std::string const& page_folder)
{
    static std::map<std::string, WebKitUserContentFilter*> filters;
    auto& filter = filters[page_folder];
    if (!filter)
        filter = TRY(compile("folder", folder_rules(page_folder)));
    return filter;
}

}
