#include "platform/browser/WebView.h"

#include "platform/browser/gtk/OfflineFilter.h"
#include "platform/ui/Form.h"
#include "platform/ui/gtk/Native.h"

#include <webkit2/webkit2.h>

#include <deque>

namespace platform::browser {

namespace {

constexpr char kClickHandlerName[] = "kitclick";
constexpr char kNoElement[] = "kit:no-element";

// One listener on the document, in the bubble phase, so that the page's own
// click handlers run first. It reports the innermost element and cancels the
// default action. Kept on the window so that writing a new document can put
// the same listener back (adding an already present listener does nothing).
constexpr char kClickScript[] = R"JS(
(function () {
    if (window.__kitClickListener)
        return;
    window.__kitClickListener = function (event) {
        var t = event.target;
        while (t && t.nodeType !== 1)
            t = t.parentNode;
        if (t) {
            var message = {
                name: t.hasAttribute('name') ? t.getAttribute('name') : null,
                rel: t.getAttribute('rel') || '',
                html: t.innerHTML || '',
                id: t.id || '',
                tag: (t.tagName || '').toLowerCase()
            };
            try { window.webkit.messageHandlers.kitclick.postMessage(message); } catch (e) { }
        }
        event.preventDefault();
    };
    document.addEventListener('click', window.__kitClickListener, false);
})();
)JS";

// The element lookup every element call starts with: by id, else by name.
constexpr char kFind[] = "const e = document.getElementById(key) || document.getElementsByName(key)[0] || null;"
                         "if (!e) throw new Error('kit:no-element');";

struct Value {
    enum class Kind { Null, Bool, Number, String, Other };
    Kind kind = Kind::Null;
    std::string text;
    bool flag = false;
};

struct Pending {
    bool done = false;
    std::optional<Value> value;
    std::string error;
};

bool scheme_allowed(char const* uri)
{
    if (!uri)
        return false;
    char const* scheme = g_uri_peek_scheme(uri);
    if (!scheme)
        return false;
    std::string s(scheme);
    return s == "file" || s == "about" || s == "data";
}

std::string valid_utf8(std::string const& text)
{
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return text;
    char* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(fixed);
    g_free(fixed);
    return result;
}

std::string property_text(JSCValue* object, char const* name)
{
    JSCValue* v = jsc_value_object_get_property(object, name);
    std::string result;
    if (v && jsc_value_is_string(v)) {
        char* s = jsc_value_to_string(v);
        result = s ? s : "";
        g_free(s);
    }
    if (v)
        g_object_unref(v);
    return result;
}

}

struct WebView::Impl {
    GtkWidget* container = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    GCancellable* cancellable = nullptr;
    ui::Form* form = nullptr;

    bool fill = true;
    bool load_pending = false;
    bool committed = false;
    // The last navigation ended with its load event: the document is
    // complete, which needs no question to the page.
    bool loaded = false;
    bool load_failed = false;
    bool process_ended = false;
    std::chrono::milliseconds call_timeout { 5000 };
    ContextMenu context_menu = ContextMenu::Refused;

    std::function<void(Click const&)> click_handler;
    std::deque<Click> clicks;
    int waits = 0;
    bool dispatching = false;
    guint dispatch_source = 0;
    guint follow_source = 0;
    int follow_width = 0;
    int follow_height = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    ~Impl();
    // Waits at most `timeout` (the call time-out when not given).
    ErrorOr<Value> call(char const* body, GVariant* arguments, std::optional<std::chrono::milliseconds> timeout = {});
    ReadyState ready_state(std::chrono::milliseconds timeout);
    ErrorOr<Value> call_on(std::string const& key, std::string const& body, GVariantDict* extra = nullptr);
    void schedule_dispatch();
    void dispatch_clicks();
    void follow_container(int width, int height);
    void follow_later(int width, int height);
};

namespace {

void on_call_done(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* holder = static_cast<std::shared_ptr<Pending>*>(data);
    auto& pending = **holder;
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (error) {
        pending.error = error->message ? error->message : "script error";
        g_error_free(error);
    } else {
        Value v;
        if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) {
            v.kind = Value::Kind::Null;
        } else if (jsc_value_is_boolean(value)) {
            v.kind = Value::Kind::Bool;
            v.flag = jsc_value_to_boolean(value);
            v.text = v.flag ? "true" : "false";
        } else if (jsc_value_is_string(value)) {
            v.kind = Value::Kind::String;
            char* s = jsc_value_to_string(value);
            v.text = s ? s : "";
            g_free(s);
        } else {
            v.kind = jsc_value_is_number(value) ? Value::Kind::Number : Value::Kind::Other;
            char* s = jsc_value_to_json(value, 0);
            v.text = s ? s : "";
            g_free(s);
        }
        pending.value = std::move(v);
    }
    if (value)
        g_object_unref(value);
    pending.done = true;
    delete holder;
}

gboolean wake_up(gpointer)
{
    return G_SOURCE_CONTINUE;
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* impl = static_cast<WebView::Impl*>(data);
    if (!impl->click_handler)
        return;
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    if (!message || !jsc_value_is_object(message))
        return;
    Click click;
    JSCValue* name = jsc_value_object_get_property(message, "name");
    if (name && jsc_value_is_string(name)) {
        char* s = jsc_value_to_string(name);
        click.name = std::string(s ? s : "");
        g_free(s);
    }
    if (name)
        g_object_unref(name);
    click.rel = property_text(message, "rel");
    click.inner_html = property_text(message, "html");
    click.id = property_text(message, "id");
    click.tag = property_text(message, "tag");
    impl->clicks.push_back(std::move(click));
    impl->schedule_dispatch();
}

gboolean on_dispatch(gpointer data)
{
    auto* impl = static_cast<WebView::Impl*>(data);
    impl->dispatch_source = 0;
    impl->dispatch_clicks();
    return G_SOURCE_REMOVE;
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer data)
{
    auto* impl = static_cast<WebView::Impl*>(data);
    return impl->context_menu == ContextMenu::Refused;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !scheme_allowed(webkit_uri_request_get_uri(request))) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

// A navigation asked for while an earlier one is still under way replaces
// it; the earlier one's end may still arrive after the new request, and the
// view then still counts as loading (the new request is pending). Such an
// end is not the end of the navigation under way.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    auto* impl = static_cast<WebView::Impl*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
        impl->load_pending = true;
        impl->committed = false;
        impl->loaded = false;
        impl->load_failed = false;
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        impl->committed = true;
    } else if (event == WEBKIT_LOAD_FINISHED && !webkit_web_view_is_loading(view)) {
        impl->load_pending = false;
        impl->loaded = !impl->load_failed;
    }
}

gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, char*, GError*, gpointer data)
{
    auto* impl = static_cast<WebView::Impl*>(data);
    if (!webkit_web_view_is_loading(view))
        impl->load_pending = false;
    impl->load_failed = true;
    return FALSE;
}

void on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    auto* impl = static_cast<WebView::Impl*>(data);
    impl->process_ended = true;
    impl->load_pending = false;
}

// The page asks for a permission (location, notifications, media): refused,
// the browser shows no question of its own.
gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer)
{
    webkit_permission_request_deny(request);
    return TRUE;
}

gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer)
{
    return TRUE;
}

void on_container_allocated(GtkWidget*, GdkRectangle* allocation, gpointer data)
{
    static_cast<WebView::Impl*>(data)->follow_later(allocation->width, allocation->height);
}

gboolean on_follow(gpointer data)
{
    auto* impl = static_cast<WebView::Impl*>(data);
    impl->follow_source = 0;
    impl->follow_container(impl->follow_width, impl->follow_height);
    return G_SOURCE_REMOVE;
}

// One ephemeral context for every view of the process: one page process,
// nothing written to the user's folders, small caches. The page process runs
// in WebKit's bubblewrap sandbox, which holds the system's libraries and
// fonts and none of the machine's other files; the page's own file: loads go
// through WebKit's network process, outside the sandbox, and the view's
// folder filter keeps those inside the page folder. So page content reaches
// nothing else even while the program has administrator rights.
WebKitWebContext* shared_context()
{
    static WebKitWebContext* context = [] {
        // Pages are drawn without the GPU (hardware acceleration NEVER), so
        // the DMA-BUF renderer buys nothing; without it the first view is made
        // in about 13 ms instead of 130 and the program holds no GL driver
        // (about 7 MB). An explicit choice in the environment is kept.
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
        WebKitWebContext* c = webkit_web_context_new_ephemeral();
        webkit_web_context_set_cache_model(c, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        webkit_web_context_set_sandbox_enabled(c, TRUE);
        return c;
    }();
    return context;
}

}

WebView::Impl::~Impl()
{
    *alive = false;
    if (dispatch_source)
        g_source_remove(dispatch_source);
    if (follow_source)
        g_source_remove(follow_source);
    if (cancellable) {
        g_cancellable_cancel(cancellable);
        g_object_unref(cancellable);
    }
    if (container)
        g_signal_handlers_disconnect_by_data(container, this);
    if (content) {
        g_signal_handlers_disconnect_by_data(content, this);
        webkit_user_content_manager_unregister_script_message_handler(content, kClickHandlerName);
    }
    if (view) {
        g_signal_handlers_disconnect_by_data(view, this);
        gtk_widget_destroy(GTK_WIDGET(view));
        g_object_unref(view);
    }
    if (content)
        g_object_unref(content);
}

void WebView::Impl::follow_container(int width, int height)
{
    if (!fill || !view)
        return;
    int w = 0, h = 0;
    gtk_widget_get_size_request(GTK_WIDGET(view), &w, &h);
    if (w != width || h != height)
        gtk_widget_set_size_request(GTK_WIDGET(view), width, height);
    gtk_layout_move(GTK_LAYOUT(container), GTK_WIDGET(view), 0, 0);
}

// A size request changed while the container allocates its children would
// be lost (and block later requests), so the view follows from an idle call.
void WebView::Impl::follow_later(int width, int height)
{
    follow_width = width;
    follow_height = height;
    if (!follow_source)
        follow_source = g_idle_add(on_follow, this);
}

ErrorOr<Value> WebView::Impl::call(char const* body, GVariant* arguments, std::optional<std::chrono::milliseconds> timeout)
{
    if (process_ended) {
        if (arguments)
            g_variant_unref(g_variant_ref_sink(arguments));
        return Error { BrowserError::TimedOut, "the page's process has ended" };
    }
    auto pending = std::make_shared<Pending>();
    auto* holder = new std::shared_ptr<Pending>(pending);
    webkit_web_view_call_async_javascript_function(view, body, -1, arguments, nullptr, nullptr, cancellable,
        on_call_done, holder);

    ++waits;
    auto deadline = std::chrono::steady_clock::now() + timeout.value_or(call_timeout);
    guint ticker = g_timeout_add(10, wake_up, nullptr);
    auto keep = alive;
    while (!pending->done && !process_ended && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(ticker);
    if (!*keep)
        return Error { BrowserError::TimedOut, "the view was closed" };
    --waits;
    if (!clicks.empty())
        schedule_dispatch();

    if (!pending->done)
        return Error { BrowserError::TimedOut, "no answer from the page" };
    if (!pending->value) {
        if (pending->error.find(kNoElement) != std::string::npos)
            return Error { BrowserError::NoElement, "no such element" };
        return Error { BrowserError::Script, pending->error };
    }
    return *pending->value;
}

ErrorOr<Value> WebView::Impl::call_on(std::string const& key, std::string const& body, GVariantDict* extra)
{
    GVariantDict own;
    GVariantDict* dict = extra;
    if (!dict) {
        g_variant_dict_init(&own, nullptr);
        dict = &own;
    }
    g_variant_dict_insert(dict, "key", "s", valid_utf8(key).c_str());
    std::string script = std::string(kFind) + body;
    return call(script.c_str(), g_variant_dict_end(dict));
}

void WebView::Impl::schedule_dispatch()
{
    if (!dispatch_source && !clicks.empty())
        dispatch_source = g_idle_add(on_dispatch, this);
}

void WebView::Impl::dispatch_clicks()
{
    if (waits > 0 || dispatching)
        return; // delivered when the wait or the running handler ends
    dispatching = true;
    auto keep = alive;
    while (!clicks.empty() && click_handler) {
        Click click = std::move(clicks.front());
        clicks.pop_front();
        auto handler = click_handler;
        handler(click);
        if (!*keep)
            return;
    }
    clicks.clear();
    dispatching = false;
}

WebView::WebView(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

WebView::~WebView() = default;

ErrorOr<std::unique_ptr<WebView>> WebView::create(ui::Form& form, std::string const& page_folder)
{
    GtkWidget* container = ui::native_container(form);
    if (!container || !GTK_IS_LAYOUT(container))
        return Error { BrowserError::Script, "the form has no place for a browser" };
    // The filter must be in place before the first load, or that load would
    // still reach the network.
    WebKitUserContentFilter* filter = TRY(offline_filter());
    WebKitUserContentFilter* files = TRY(folder_filter(page_folder));

    auto impl = std::make_unique<Impl>();
    impl->form = &form;
    impl->container = container;
    impl->cancellable = g_cancellable_new();
    impl->content = webkit_user_content_manager_new();
    webkit_user_content_manager_add_filter(impl->content, filter);
    webkit_user_content_manager_add_filter(impl->content, files);
    WebKitUserScript* script = webkit_user_script_new(kClickScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(impl->content, script);
    webkit_user_script_unref(script);
    g_signal_connect(impl->content, "script-message-received::kitclick", G_CALLBACK(on_script_message), impl.get());
    webkit_user_content_manager_register_script_message_handler(impl->content, kClickHandlerName);

    impl->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shared_context(),
        "user-content-manager", impl->content, nullptr));
    g_object_ref_sink(impl->view);
    WebKitSettings* settings = webkit_web_view_get_settings(impl->view);
    // Compositing costs about 70 MB and buys nothing for one static page.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

    g_signal_connect(impl->view, "context-menu", G_CALLBACK(on_context_menu), impl.get());
    g_signal_connect(impl->view, "decide-policy", G_CALLBACK(on_decide_policy), impl.get());
    g_signal_connect(impl->view, "load-changed", G_CALLBACK(on_load_changed), impl.get());
    g_signal_connect(impl->view, "load-failed", G_CALLBACK(on_load_failed), impl.get());
    g_signal_connect(impl->view, "web-process-terminated", G_CALLBACK(on_process_ended), impl.get());
    g_signal_connect(impl->view, "permission-request", G_CALLBACK(on_permission_request), impl.get());
    g_signal_connect(impl->view, "print", G_CALLBACK(on_print), impl.get());

    gtk_layout_put(GTK_LAYOUT(container), GTK_WIDGET(impl->view), 0, 0);
    gtk_widget_set_size_request(GTK_WIDGET(impl->view), std::max(1, form.width()), std::max(1, form.height()));
    g_signal_connect(container, "size-allocate", G_CALLBACK(on_container_allocated), impl.get());
    gtk_widget_show(GTK_WIDGET(impl->view));

    return std::unique_ptr<WebView>(new WebView(std::move(impl)));
}

void WebView::set_visible(bool visible)
{
    gtk_widget_set_visible(GTK_WIDGET(m_impl->view), visible);
}

bool WebView::is_visible() const
{
    return gtk_widget_get_visible(GTK_WIDGET(m_impl->view));
}

void WebView::set_bounds(int left, int top, int width, int height)
{
    m_impl->fill = false;
    gtk_layout_move(GTK_LAYOUT(m_impl->container), GTK_WIDGET(m_impl->view), left, top);
    gtk_widget_set_size_request(GTK_WIDGET(m_impl->view), std::max(1, width), std::max(1, height));
}

void WebView::fill_form()
{
    m_impl->fill = true;
    GtkAllocation allocation;
    gtk_widget_get_allocation(m_impl->container, &allocation);
    if (allocation.width <= 1 || allocation.height <= 1)
        m_impl->follow_container(m_impl->form->width(), m_impl->form->height());
    else
        m_impl->follow_container(allocation.width, allocation.height);
}

ErrorOr<void> WebView::navigate_blank(std::string const& base_folder)
{
    return navigate_to_page({}, base_folder);
}

ErrorOr<void> WebView::navigate_to_page(std::string const& html, std::string const& base_folder)
{
    // Marked at once, so that a wait right after this call cannot see the
    // previous document's state. A new load also starts a new page process
    // when the last one ended.
    m_impl->load_pending = true;
    m_impl->process_ended = false;
    m_impl->committed = false;
    m_impl->loaded = false;
    if (base_folder.empty() && html.empty()) {
        webkit_web_view_load_uri(m_impl->view, "about:blank");
        return {};
    }
    if (base_folder.empty()) {
        webkit_web_view_load_html(m_impl->view, valid_utf8(html).c_str(), "about:blank");
        return {};
    }
    GError* error = nullptr;
    char* uri = g_filename_to_uri(base_folder.c_str(), nullptr, &error);
    if (!uri) {
        m_impl->load_pending = false;
        std::string message = error ? error->message : "bad folder";
        if (error)
            g_error_free(error);
        return Error { BrowserError::Script, message };
    }
    std::string base(uri);
    g_free(uri);
    if (base.back() != '/')
        base += '/';
    webkit_web_view_load_html(m_impl->view, valid_utf8(html).c_str(), base.c_str());
    return {};
}

ReadyState WebView::ready_state()
{
    return m_impl->ready_state(m_impl->call_timeout);
}

ReadyState WebView::Impl::ready_state(std::chrono::milliseconds timeout)
{
    if (process_ended)
        return ReadyState::Uninitialized;
    if (load_pending)
        return committed ? ReadyState::Loaded : ReadyState::Loading;
    if (loaded)
        return ReadyState::Complete;
    auto state = call("return document.readyState;", nullptr, timeout);
    if (state.is_error())
        return ReadyState::Uninitialized;
    auto const& text = state.value().text;
    if (text == "complete")
        return ReadyState::Complete;
    if (text == "interactive")
        return ReadyState::Interactive;
    return ReadyState::Loading;
}

bool WebView::wait_until_ready(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The question itself may not outlast the wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        auto state = m_impl->ready_state(std::max(left, std::chrono::milliseconds(10)));
        if (static_cast<int>(state) > static_cast<int>(ReadyState::Loaded))
            return true;
        if (std::chrono::steady_clock::now() >= deadline || m_impl->process_ended)
            return false;
        // Ten milliseconds during which the window's events run, cut short
        // when the navigation under way ends.
        bool ticked = false;
        guint tick = g_timeout_add(10, [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        }, &ticked);
        bool const navigating = m_impl->load_pending;
        while (!ticked && !(navigating && !m_impl->load_pending))
            g_main_context_iteration(nullptr, TRUE);
        if (!ticked)
            g_source_remove(tick);
    }
}

ErrorOr<void> WebView::write_document(std::string const& html)
{
    GVariantDict dict;
    g_variant_dict_init(&dict, nullptr);
    g_variant_dict_insert(&dict, "html", "s", valid_utf8(html).c_str());
    // A written document has its own ready state, which the page tells.
    m_impl->loaded = false;
    // Writing a document may drop the document's listeners; the click
    // listener is put back (adding it again when it survived does nothing).
    TRY(m_impl->call("document.open(); document.write(html); document.close();"
                     "if (window.__kitClickListener) document.addEventListener('click', window.__kitClickListener, false);",
        g_variant_dict_end(&dict)));
    return {};
}

bool WebView::has_element(std::string const& key)
{
    return !m_impl->call_on(key, "return true;").is_error();
}

ErrorOr<std::optional<std::string>> WebView::attribute(std::string const& key, std::string const& name)
{
    GVariantDict dict;
    g_variant_dict_init(&dict, nullptr);
    g_variant_dict_insert(&dict, "name", "s", valid_utf8(name).c_str());
    auto v = TRY(m_impl->call_on(key, "return e.getAttribute(name);", &dict));
    if (v.kind == Value::Kind::Null)
        return std::optional<std::string> {};
    return std::optional<std::string> { v.text };
}

ErrorOr<void> WebView::set_attribute(std::string const& key, std::string const& name, std::string const& value)
{
    GVariantDict dict;
    g_variant_dict_init(&dict, nullptr);
    g_variant_dict_insert(&dict, "name", "s", valid_utf8(name).c_str());
    g_variant_dict_insert(&dict, "text", "s", valid_utf8(value).c_str());
    TRY(m_impl->call_on(key, "e.setAttribute(name, text);", &dict));
    return {};
}

ErrorOr<std::string> WebView::inner_html(std::string const& key)
{
    auto v = TRY(m_impl->call_on(key, "return e.innerHTML;"));
    return v.text;
}

ErrorOr<void> WebView::set_inner_html(std::string const& key, std::string const& html)
{
    GVariantDict dict;
    g_variant_dict_init(&dict, nullptr);
    g_variant_dict_insert(&dict, "text", "s", valid_utf8(html).c_str());
    TRY(m_impl->call_on(key, "e.innerHTML = text;", &dict));
    return {};
}

ErrorOr<std::string> WebView::value(std::string const& key)
{
    auto v = TRY(m_impl->call_on(key, "return e.value === undefined ? '' : String(e.value);"));
    return v.text;
}

ErrorOr<void> WebView::set_value(std::string const& key, std::string const& value)
{
    GVariantDict dict;
    g_variant_dict_init(&dict, nullptr);
    g_variant_dict_insert(&dict, "text", "s", valid_utf8(value).c_str());
    TRY(m_impl->call_on(key, "e.value = text;", &dict));
    return {};
}

ErrorOr<void> WebView::click(std::string const& key)
{
    TRY(m_impl->call_on(key, "e.click();"));
    return {};
}

ErrorOr<std::string> WebView::evaluate(std::string const& script_body)
{
    auto v = TRY(m_impl->call(valid_utf8(script_body).c_str(), nullptr));
    return v.text;
}

void WebView::on_click(std::function<void(Click const&)> handler)
{
    m_impl->click_handler = std::move(handler);
}

void WebView::set_context_menu(ContextMenu menu)
{
    m_impl->context_menu = menu;
}

void WebView::set_call_timeout(std::chrono::milliseconds timeout)
{
    m_impl->call_timeout = timeout;
}

// WebKit's sandbox binds folders below the user's data, settings and cache
// folders (fonts, pulse, fontconfig) where they exist; one of those that is a
// file makes bwrap fail, and the page process's failed start ends the whole
// program. The engine then gets the usual default in its place: GLib keeps
// the folder it hands out, so the environment is changed only while GLib
// reads it, and the program's own folders stay as they were. GTK reads them
// at its start, hence before the toolkit is started.
void prepare_user_folders()
{
    struct UserFolder {
        char const* variable;
        char const* fallback; // below the home folder
        gchar const* (*read)();
    };
    static UserFolder const folders[] = {
        { "XDG_DATA_HOME", ".local/share", g_get_user_data_dir },
        { "XDG_CONFIG_HOME", ".config", g_get_user_config_dir },
        { "XDG_CACHE_HOME", ".cache", g_get_user_cache_dir },
        { "XDG_RUNTIME_DIR", ".cache", g_get_user_runtime_dir }, // GLib's own fallback
    };
    for (auto const& folder : folders) {
        gchar const* value = g_getenv(folder.variable);
        if (!value || !g_file_test(value, G_FILE_TEST_EXISTS) || g_file_test(value, G_FILE_TEST_IS_DIR))
            continue;
        std::string const kept = value;
        gchar* fallback = g_build_filename(g_get_home_dir(), folder.fallback, nullptr);
        g_setenv(folder.variable, fallback, TRUE);
        (void)folder.read();
        g_setenv(folder.variable, kept.c_str(), TRUE);
        g_free(fallback);
    }
}

}
