#include "platform/http/Base64.h"

#include <glib.h>

namespace platform::base64 {

std::string encode(std::string_view bytes)
{
    gchar* text = g_base64_encode(reinterpret_cast<guchar const*>(bytes.data()), bytes.size());
    std::string result(text ? text : "");
    g_free(text);
    return result;
}

std::string decode(std::string_view text)
{
    // g_base64_decode_step takes a length, so the text need not end in NUL;
    // characters outside the alphabet are ignored.
    std::string result((text.size() / 4 + 1) * 3, '\0');
    gint state = 0;
    guint save = 0;
    gsize length = g_base64_decode_step(text.data(), text.size(), reinterpret_cast<guchar*>(result.data()), &state, &save);
    result.resize(length);
    return result;
}

}
