#include "games/tutorial/AviPlayer.h"

#include "platform/media/MediaPlayer.h"

namespace shell {

namespace {

class MediaAviPlayer final : public AviPlayer {
public:
    explicit MediaAviPlayer(std::unique_ptr<platform::media::MediaPlayer> player)
        : m_player(std::move(player))
    {
    }

    std::string versionInfo() const override { return platform::media::MediaPlayer::versionInfo(); }
    void set_left(int v) override { m_player->set_left(v); }
    void set_top(int v) override { m_player->set_top(v); }
    void set_width(int v) override { m_player->set_width(v); }
    void set_height(int v) override { m_player->set_height(v); }
    void set_visible(bool v) override { m_player->set_visible(v); }
    int left() const override { return m_player->left(); }
    int top() const override { return m_player->top(); }
    void set_autoStart(bool v) override { m_player->set_autoStart(v); }
    void set_balance(int v) override { m_player->set_balance(v); }
    void set_mute(bool v) override { m_player->set_mute(v); }
    void set_volume(int v) override { m_player->set_volume(v); }
    void set_stretchToFit(bool v) override { m_player->set_stretchToFit(v); }
    void set_uiMode(std::string const& v) override { m_player->set_uiMode(v); }
    platform::ErrorOr<void> set_url(std::string const& path) override { return m_player->set_url(path); }
    int playState() const override { return m_player->playState(); }
    std::optional<double> current_item_duration() const override
    {
        auto item = m_player->currentItem();
        if (!item)
            return std::nullopt;
        return item->duration;
    }
    void set_current_position(double seconds) override { m_player->set_current_position(seconds); }
    void on_status_change(std::function<void()> handler) override { m_player->on_status_change(std::move(handler)); }

private:
    std::unique_ptr<platform::media::MediaPlayer> m_player;
};

}

platform::ErrorOr<std::unique_ptr<AviPlayer>> create_avi_player(platform::ui::Form& host)
{
    auto player = TRY(platform::media::MediaPlayer::create(host));
    return std::unique_ptr<AviPlayer>(std::make_unique<MediaAviPlayer>(std::move(player)));
}

}
