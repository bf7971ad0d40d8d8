#pragma once

// A popup (context) menu: items with captions and separators between them,
// shown at the pointer. popup() returns when the menu has closed, with the
// item chosen (its index in the order of adding, separators counted) or
// nothing when the menu was dismissed.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Menu {
public:
    Menu();
    ~Menu();
    Menu(Menu const&) = delete;
    Menu& operator=(Menu const&) = delete;

    // Returns the new item's index.
    int add_item(std::string const& caption);
    int add_separator();

    // An item's caption; "" for a separator.
    std::string const& caption(int index) const { return m_items.at(size_t(index)).caption; }
    bool is_separator(int index) const { return m_items.at(size_t(index)).separator; }
    int count() const { return int(m_items.size()); }

    // Shows the menu at the pointer and waits (timers and painting go on)
    // until it closes.
    std::optional<int> popup();
    // Whether the menu is on screen now (true only inside popup()).
    bool is_open() const { return m_open; }

    struct Impl;

private:
    struct Item {
        std::string caption;
        bool separator = false;
    };
    std::vector<Item> m_items;
    bool m_open = false;
    std::unique_ptr<Impl> m_impl;
};

}
