#pragma once

// The embedded browser of a kit window: one HTML page written by the program,
// its elements read and changed by id or name, and its clicks reported to the
// program.
//
// The view is offline from the moment it exists: only file:, about: and data:
// addresses load; every http(s) and ws(s) request and every navigation to
// another scheme is refused. The page's default action for a click (following
// a link, submitting a form) never happens: the program hears of the click
// instead. No context menu is ever shown.
//
// Calls that need an answer from the page wait for it (bounded) while the
// window's events run. Clicks that arrive during such a wait, or while the
// click handler itself runs, are held and delivered one after another once
// the program is back in its main loop, so the click handler never runs
// inside itself.

#include "platform/core/Error.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Form;
}

namespace platform::browser {

// The document's progress in the classic numbering.
enum class ReadyState { Uninitialized = 0, Loading = 1, Loaded = 2, Interactive = 3, Complete = 4 };

// The innermost element that received a click.
struct Click {
    std::optional<std::string> name; // its name attribute; nullopt when it has none
    std::string rel;                  // its rel attribute ("" when absent)
    std::string inner_html;
    std::string id;
    std::string tag;                  // lower case: "a", "div", ...
};

enum class ContextMenu { Refused, Allowed };

// Error codes of the calls below.
namespace BrowserError {
constexpr int NoElement = 1;  // no element has that id or name
constexpr int Script = 2;     // the page's script engine refused the call
constexpr int TimedOut = 3;   // no answer in time (or the page's process ended)
}

// Before the toolkit starts: the engine's sandbox is given user data,
// settings and cache folders that are folders (or absent), whatever the
// environment names.
void prepare_user_folders();

class WebView {
public:
    // Puts a new view into the form's inner area, filling it and following its
    // size. The view starts visible with an empty page. Its page runs in a
    // sandbox that holds none of the machine's files, and it may load file:
    // addresses inside page_folder only (none when empty): navigate_blank's
    // base folder belongs here.
    static ErrorOr<std::unique_ptr<WebView>> create(ui::Form&, std::string const& page_folder = {});
    ~WebView();
    WebView(WebView const&) = delete;
    WebView& operator=(WebView const&) = delete;

    void set_visible(bool);
    bool is_visible() const;
    // Fixes the view's place in the form; it no longer follows the form's size.
    void set_bounds(int left, int top, int width, int height);
    // Back to filling the form's inner area.
    void fill_form();

    // Navigates to an empty page whose relative addresses resolve in
    // `base_folder` (a folder path; empty: about:blank). Returns once the
    // navigation has started; wait_until_ready() waits for it.
    ErrorOr<void> navigate_blank(std::string const& base_folder = {});
    // The same with this HTML text as the page: one load where blank page
    // and write_document take two.
    ErrorOr<void> navigate_to_page(std::string const& html, std::string const& base_folder);
    ReadyState ready_state();
    // Waits until the ready state is above Loaded, checking every 10 ms and
    // letting the window's events run meanwhile. False after `timeout`.
    bool wait_until_ready(std::chrono::milliseconds timeout);

    // Replaces the document with this HTML text (open, write, close), keeping
    // the current base address so file: resources of the page load.
    ErrorOr<void> write_document(std::string const& html);

    // Elements are found by id, else by name (the first such element).
    bool has_element(std::string const& id_or_name);
    // nullopt when the element has no such attribute.
    ErrorOr<std::optional<std::string>> attribute(std::string const& id_or_name, std::string const& attribute);
    ErrorOr<void> set_attribute(std::string const& id_or_name, std::string const& attribute, std::string const& value);
    ErrorOr<std::string> inner_html(std::string const& id_or_name);
    ErrorOr<void> set_inner_html(std::string const& id_or_name, std::string const& html);
    // The element's value property (inputs, text areas, selects).
    ErrorOr<std::string> value(std::string const& id_or_name);
    ErrorOr<void> set_value(std::string const& id_or_name, std::string const& value);
    // A script-level click: the page's own handlers run, then the click is
    // reported like a user's.
    ErrorOr<void> click(std::string const& id_or_name);

    // Runs a script body in the page (it may `return` a value) and gives its
    // result as text: strings as they are, other values as JSON, null and
    // undefined as "".
    ErrorOr<std::string> evaluate(std::string const& script_body);

    void on_click(std::function<void(Click const&)>);
    void set_context_menu(ContextMenu);

    // How long a call waits for the page's answer.
    void set_call_timeout(std::chrono::milliseconds);

    struct Impl;

private:
    explicit WebView(std::unique_ptr<Impl>);
    std::unique_ptr<Impl> m_impl;
};

}
