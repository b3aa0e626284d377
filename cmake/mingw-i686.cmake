# Windows i686 with mingw-w64; programs run under Debian's 32-bit Wine (package wine32:i386), which a
# 64-bit machine runs through qemu-user emulation (scripts/install-deps.sh sets that up). Set
# WINEPREFIX (a 32-bit prefix, WINEARCH=win32) and WINEDEBUG in the environment.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# Doubles in SSE2 registers, as every build computes them: the x87's extended precision would give
# other dates and times than the 64-bit builds for the same input. So the 32-bit DLL needs a processor
# with SSE2 (any x86 processor since about 2003). Windows calls back with a stack aligned to 4 bytes
# only: realign where the code needs more.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
