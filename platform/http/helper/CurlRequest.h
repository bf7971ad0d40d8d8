#pragma once

// One request with libcurl, in the request helper's own process.

#include "platform/http/Http.h"

namespace platform::http {

ErrorOr<Response> curl_perform(Request const& request, Settings const& settings, BodySink const& sink);

}
