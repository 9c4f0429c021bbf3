# Outside libraries, found once for every module.

# FFmpeg: decoding, the fixtures' H.264 encoder (libx264), muxing checks.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavcodec libavformat libavutil libswscale)
add_library(tov_ffmpeg INTERFACE)
target_link_libraries(tov_ffmpeg INTERFACE PkgConfig::FFMPEG)

# Qt: the engine draws its overlay with QtGui; the desktop program needs the rest.
find_package(Qt6 REQUIRED COMPONENTS Core Gui)
if(NOT TOV_ENGINE_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Multimedia WebEngineWidgets WebChannel Test)
endif()

# libudev: the drive lists and card arrival.
pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)
add_library(tov_udev INTERFACE)
target_link_libraries(tov_udev INTERFACE PkgConfig::UDEV)
