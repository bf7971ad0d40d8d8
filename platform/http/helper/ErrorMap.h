#pragma once

namespace platform::http {

// The WinINet error number that stands for a libcurl result code.
int wininet_error_from_curl(int curl_code);

}
