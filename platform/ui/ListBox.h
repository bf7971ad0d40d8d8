#pragma once

// A list of text rows, one of which may be selected (the classic ListBox with
// its ListIndex: -1 when nothing is selected).

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <string>
#include <vector>

namespace platform::ui {

class ListBox final : public Control {
public:
    ListBox(Form&, int left, int top, int width, int height);
    ~ListBox() override;

    void add_item(std::string const&);
    void clear();
    int list_count() const { return int(m_items.size()); }
    std::string const& item(int index) const { return m_items.at(size_t(index)); }
    int list_index() const;
    void set_list_index(int); // -1 clears the selection
    void set_font(Font const&);

private:
    struct Rows;
    std::unique_ptr<Rows> m_rows;
    std::vector<std::string> m_items;
};

}
