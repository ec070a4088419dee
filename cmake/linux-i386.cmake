# Builds the native libraries, our host and the tests for 32-bit x86 Linux with the build
# machine's own g++ (-m32, Debian g++-multilib). The programs run under qemu-i386 through
# binfmt_misc (scripts/install-i386.sh), so ctest starts them like native ones.
#
# The i386 libraries (GoogleTest, pixman, zlib) are Debian's multiarch packages under
# /usr/lib/i386-linux-gnu; naming that folder as the library architecture makes find_package
# and find_library look there before the 64-bit ones.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config answers for i386 only (pixman).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
