#pragma once

// The tutorial windows' player control "myWmp": the media layer's player
// where the kit has one, behind this small interface.

#include "platform/core/Error.h"
#include "platform/ui/Form.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace shell {

class AviPlayer {
public:
    virtual ~AviPlayer() = default;

    virtual std::string versionInfo() const = 0;
    virtual void set_left(int) = 0;
    virtual void set_top(int) = 0;
    virtual void set_width(int) = 0;
    virtual void set_height(int) = 0;
    virtual void set_visible(bool) = 0;
    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual void set_autoStart(bool) = 0;
    virtual void set_balance(int) = 0;
    virtual void set_mute(bool) = 0;
    virtual void set_volume(int) = 0;
    virtual void set_stretchToFit(bool) = 0;
    virtual void set_uiMode(std::string const&) = 0;
    virtual platform::ErrorOr<void> set_url(std::string const&) = 0;
    virtual int playState() const = 0;
    // The current item's duration in seconds, or none without an item.
    virtual std::optional<double> current_item_duration() const = 0;
    virtual void set_current_position(double seconds) = 0;
    virtual void on_status_change(std::function<void()>) = 0;
};

// Creates the player "WMPlayer.OCX" inside the window. The error carries the
// classic error number (429: the component cannot be created) and a description.
platform::ErrorOr<std::unique_ptr<AviPlayer>> create_avi_player(platform::ui::Form& host);

}
