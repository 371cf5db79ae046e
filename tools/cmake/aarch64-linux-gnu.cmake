# Cross-build for 64-bit ARM (phones' processors) with Debian's cross compiler and its multiarch
# :arm64 libraries (tools/packages-arm64.txt; tools/cross_arm64.sh installs them and builds).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and package files come from /usr/lib/aarch64-linux-gnu, never the host's x86_64 folder.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
