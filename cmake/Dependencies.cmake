# Every outside library the kit uses, imported once. Only platform/ and the
# build tools under tools/ link these directly.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xtst xext)
# The games' window back end: Xlib with its extensions (MIT-SHM, SHAPE) only.
pkg_check_modules(XLIB REQUIRED IMPORTED_TARGET x11 xext xrender)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-video-1.0 gstreamer-app-1.0 gstreamer-audio-1.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(ODBC REQUIRED IMPORTED_TARGET odbc)
pkg_check_modules(LIBCRYPT REQUIRED IMPORTED_TARGET libcrypt)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo pangocairo)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gio-2.0)
# The connection under the games' Xlib: its read count tells their event loop
# whether a write has read events into the library's buffers.
pkg_check_modules(XLIB_XCB REQUIRED IMPORTED_TARGET x11-xcb xcb)
if(MORVANE_BENCH)
  find_package(benchmark REQUIRED)
endif()
