// mkvideo: renders a tutorial video from a scene script (see Scene.h).
// Frames are drawn with cairo (SVG pictures through librsvg, the caption with
// pango) and written with GStreamer as motion-JPEG with 16-bit PCM sound in an
// AVI file: a soft click is heard at every click of the pointer.
//
//   mkvideo <scene.txt> <out.avi> [--depfile <file>]
//
// The depfile names the script and every picture it uses, so the build
// renders the video again when any of them changes.

#include "tools/mkvideo/Scene.h"

#include <cairo.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace mkvideo;

constexpr int sample_rate = 44100;
constexpr double click_shown = 0.35;   // seconds a press is shown on screen

int fail(std::string const& message)
{
    std::fprintf(stderr, "mkvideo: %s\n", message.c_str());
    return 1;
}

cairo_surface_t* render_svg(Picture const& picture, std::string& error)
{
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(picture.svg.c_str(), &gerror);
    if (!handle) {
        error = picture.svg + ": " + (gerror ? gerror->message : "cannot read");
        if (gerror)
            g_error_free(gerror);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport { 0, 0, double(picture.width), double(picture.height) };
    if (!rsvg_handle_render_document(handle, cr, &viewport, &gerror)) {
        error = picture.svg + ": " + (gerror ? gerror->message : "cannot render");
        if (gerror)
            g_error_free(gerror);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        g_object_unref(handle);
        return nullptr;
    }
    cairo_destroy(cr);
    g_object_unref(handle);
    return surface;
}

void draw_pointer(cairo_t* cr, double x, double y)
{
    // The usual arrow, one and a half times its desktop size so children see it.
    static double const outline[][2] = { { 0, 0 }, { 0, 17 }, { 4, 13 }, { 7, 20 }, { 10, 19 }, { 7, 12 }, { 12, 12 } };
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1.5, 1.5);
    cairo_move_to(cr, outline[0][0], outline[0][1]);
    for (auto const& p : outline)
        cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void draw_ripple(cairo_t* cr, double x, double y, double age)
{
    double f = age / click_shown;
    for (int ring = 0; ring < 2; ++ring) {
        double g = f - ring * 0.3;
        if (g < 0)
            continue;
        cairo_arc(cr, x, y, 5 + 22 * g, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1.0, 0.6, 0.0, 1.0 - g);
        cairo_set_line_width(cr, 4 - 2 * g);
        cairo_stroke(cr);
    }
}

void rounded_rectangle(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A little mouse, 30 x 44, with the pressed button lit.
void draw_mouse(cairo_t* cr, int x, int y, std::optional<Click> const& pressed)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    rounded_rectangle(cr, 0, 0, 30, 44, 13);
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.4);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    bool left = pressed && pressed->button != Button::Right;
    bool right = pressed && pressed->button == Button::Right;
    for (int side = 0; side < 2; ++side) {
        bool lit = side == 0 ? left : right;
        if (side == 0) {
            cairo_move_to(cr, 14, 2);
            cairo_line_to(cr, 14, 17);
            cairo_line_to(cr, 2, 17);
            cairo_curve_to(cr, 2, 6, 7, 2, 14, 2);
        } else {
            cairo_move_to(cr, 16, 2);
            cairo_line_to(cr, 16, 17);
            cairo_line_to(cr, 28, 17);
            cairo_curve_to(cr, 28, 6, 23, 2, 16, 2);
        }
        cairo_close_path(cr);
        if (lit)
            cairo_set_source_rgb(cr, 1.0, 0.6, 0.0);
        else
            cairo_set_source_rgb(cr, 0.85, 0.87, 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void draw_caption(cairo_t* cr, Caption const& caption, int text_width)
{
    cairo_rectangle(cr, caption.x, caption.y, caption.width, caption.height);
    cairo_set_source_rgb(cr, caption.background.r, caption.background.g, caption.background.b);
    cairo_fill(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    std::string font = "Liberation Sans Bold " + std::to_string(caption.pixels) + "px";
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_width(layout, text_width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, caption.words.c_str(), -1);
    int w, h;
    pango_layout_get_pixel_size(layout, &w, &h);
    cairo_move_to(cr, caption.x + 10, caption.y + (caption.height - h) / 2.0);
    cairo_set_source_rgb(cr, caption.text.r, caption.text.g, caption.text.b);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

void draw_text(cairo_t* cr, Text const& text)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    std::string font = std::string("Liberation Sans ") + (text.bold ? "Bold " : "") + std::to_string(text.pixels) + "px";
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.words.c_str(), -1);
    cairo_move_to(cr, text.x, text.y);
    cairo_set_source_rgb(cr, text.colour.r, text.colour.g, text.colour.b);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

void draw_frame(cairo_t* cr, Scene const& scene, std::vector<cairo_surface_t*> const& pictures, double t)
{
    cairo_set_source_rgb(cr, scene.backdrop.r, scene.backdrop.g, scene.backdrop.b);
    cairo_paint(cr);
    for (auto const& placed : pictures_at(scene, t)) {
        cairo_set_source_surface(cr, pictures[size_t(placed.picture)], std::round(placed.x), std::round(placed.y));
        cairo_paint(cr);
    }
    for (auto const* text : texts_at(scene, t))
        draw_text(cr, *text);
    auto pressed = click_at(scene, t, click_shown);
    // A held button shows as a press that stays: the button lit, a small ring.
    if (auto held = hold_at(scene, t); held && !pressed)
        pressed = Click { t, held->button };
    if (scene.caption) {
        int text_width = scene.caption->width - 20 - (scene.mouse ? 44 : 0);
        draw_caption(cr, *scene.caption, text_width);
    }
    if (scene.mouse)
        draw_mouse(cr, scene.mouse->first, scene.mouse->second, pressed);
    if (auto pointer = pointer_at(scene, t)) {
        if (pressed) {
            draw_ripple(cr, pointer->x, pointer->y, t - pressed->t);
            if (pressed->button == Button::Double && t - pressed->t > 0.15)
                draw_ripple(cr, pointer->x, pointer->y, t - pressed->t - 0.15);
        }
        draw_pointer(cr, pointer->x, pointer->y);
    }
}

// The whole sound track: silence with a short soft tick at every click.
std::vector<int16_t> sound_track(Scene const& scene, size_t samples)
{
    std::vector<int16_t> pcm(samples * 2, 0);
    auto tick = [&](double at) {
        size_t start = size_t(at * sample_rate);
        size_t length = size_t(0.03 * sample_rate);
        for (size_t n = 0; n < length && start + n < samples; ++n) {
            double s = std::exp(-double(n) / (0.004 * sample_rate)) * std::sin(2 * M_PI * 1800.0 * double(n) / sample_rate);
            auto value = int16_t(std::lround(0.3 * 32767 * s));
            pcm[(start + n) * 2] = value;
            pcm[(start + n) * 2 + 1] = value;
        }
    };
    for (auto const& h : scene.holds) {
        tick(h.t0);
        tick(h.t1);
    }
    for (auto const& c : scene.clicks) {
        tick(c.t);
        if (c.button == Button::Double)
            tick(c.t + 0.15);
    }
    return pcm;
}

std::string escape_for_depfile(std::string const& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        else if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

bool push(GstElement* src, void const* data, size_t size, GstClockTime pts, GstClockTime duration)
{
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
    gst_buffer_fill(buffer, 0, data, size);
    GST_BUFFER_PTS(buffer) = pts;
    GST_BUFFER_DURATION(buffer) = duration;
    return gst_app_src_push_buffer(GST_APP_SRC(src), buffer) == GST_FLOW_OK;
}

}

int main(int argc, char** argv)
{
    std::string script_path, out_path, depfile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--depfile" && i + 1 < argc)
            depfile = argv[++i];
        else if (script_path.empty())
            script_path = arg;
        else if (out_path.empty())
            out_path = arg;
        else
            return fail("usage: mkvideo <scene.txt> <out.avi> [--depfile <file>]");
    }
    if (script_path.empty() || out_path.empty())
        return fail("usage: mkvideo <scene.txt> <out.avi> [--depfile <file>]");

    std::ifstream in(script_path, std::ios::binary);
    if (!in)
        return fail("cannot read " + script_path);
    std::stringstream text;
    text << in.rdbuf();
    std::string base = script_path.find('/') == std::string::npos ? "." : script_path.substr(0, script_path.rfind('/'));
    auto parsed = parse_scene(text.str(), base);
    if (!parsed.scene)
        return fail(script_path + ": " + parsed.error);
    Scene const& scene = *parsed.scene;

    std::vector<cairo_surface_t*> pictures;
    for (auto const& picture : scene.pictures) {
        std::string error;
        cairo_surface_t* surface = render_svg(picture, error);
        if (!surface)
            return fail(error);
        pictures.push_back(surface);
    }

    gst_init(&argc, &argv);
    std::string description = "appsrc name=video format=time block=true max-bytes=8000000 caps=video/x-raw,format=BGRx,width="
        + std::to_string(scene.width) + ",height=" + std::to_string(scene.height) + ",framerate=" + std::to_string(scene.fps)
        + "/1,pixel-aspect-ratio=1/1 ! videoconvert ! video/x-raw,format=I420 ! jpegenc quality=80 ! queue ! avimux name=mux ! filesink name=out "
          "appsrc name=audio format=time block=true caps=audio/x-raw,format=S16LE,layout=interleaved,rate="
        + std::to_string(sample_rate) + ",channels=2 ! queue ! mux.";
    GError* gerror = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &gerror);
    if (!pipeline || gerror)
        return fail(std::string("cannot build the encoder: ") + (gerror ? gerror->message : "unknown"));
    GstElement* video = gst_bin_get_by_name(GST_BIN(pipeline), "video");
    GstElement* audio = gst_bin_get_by_name(GST_BIN(pipeline), "audio");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    g_object_set(sink, "location", out_path.c_str(), nullptr);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return fail("cannot start the encoder (is " + out_path + " writable?)");

    int frames = int(std::lround(scene.seconds * scene.fps));
    size_t total_samples = size_t(std::llround(scene.seconds * sample_rate));
    auto pcm = sound_track(scene, total_samples);
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, scene.width, scene.height);
    cairo_t* cr = cairo_create(frame);
    bool ok = true;
    for (int i = 0; i < frames && ok; ++i) {
        // Sound first, then the picture, so the muxer always has both.
        size_t from = size_t(i) * total_samples / size_t(frames);
        size_t to = size_t(i + 1) * total_samples / size_t(frames);
        GstClockTime a_pts = gst_util_uint64_scale(from, GST_SECOND, sample_rate);
        GstClockTime a_end = gst_util_uint64_scale(to, GST_SECOND, sample_rate);
        ok = push(audio, pcm.data() + from * 2, (to - from) * 4, a_pts, a_end - a_pts);

        double t = double(i) / scene.fps;
        draw_frame(cr, scene, pictures, t);
        cairo_surface_flush(frame);
        GstClockTime v_pts = gst_util_uint64_scale(uint64_t(i), GST_SECOND, uint64_t(scene.fps));
        GstClockTime v_end = gst_util_uint64_scale(uint64_t(i + 1), GST_SECOND, uint64_t(scene.fps));
        size_t stride = size_t(cairo_image_surface_get_stride(frame));
        if (stride == size_t(scene.width) * 4) {
            ok = ok && push(video, cairo_image_surface_get_data(frame), stride * size_t(scene.height), v_pts, v_end - v_pts);
        } else {
            std::vector<unsigned char> packed(size_t(scene.width) * 4 * size_t(scene.height));
            for (int y = 0; y < scene.height; ++y)
                std::memcpy(&packed[size_t(y) * size_t(scene.width) * 4], cairo_image_surface_get_data(frame) + size_t(y) * stride,
                    size_t(scene.width) * 4);
            ok = ok && push(video, packed.data(), packed.size(), v_pts, v_end - v_pts);
        }
    }
    gst_app_src_end_of_stream(GST_APP_SRC(audio));
    gst_app_src_end_of_stream(GST_APP_SRC(video));

    std::string error;
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (!message) {
        error = "the encoder did not finish";
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* e = nullptr;
        gst_message_parse_error(message, &e, nullptr);
        error = std::string("encoding failed: ") + (e ? e->message : "unknown");
        if (e)
            g_error_free(e);
    }
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(video);
    gst_object_unref(audio);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    cairo_destroy(cr);
    cairo_surface_destroy(frame);
    for (auto* p : pictures)
        cairo_surface_destroy(p);
    if (!ok && error.empty())
        error = "the encoder refused a frame";
    if (!error.empty()) {
        std::remove(out_path.c_str());
        return fail(error);
    }

    if (!depfile.empty()) {
        std::ofstream dep(depfile, std::ios::trunc);
        dep << escape_for_depfile(out_path) << ":";
        dep << " " << escape_for_depfile(script_path);
        for (auto const& picture : scene.pictures)
            dep << " \\\n  " << escape_for_depfile(picture.svg);
        dep << "\n";
        if (!dep.flush())
            return fail("cannot write " + depfile);
    }
    return 0;
}
