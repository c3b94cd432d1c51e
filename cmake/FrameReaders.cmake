# The EXR reader's library: tinyexr (one header holding its implementation,
# from Debian's libtinyexr-dev) with zlib for ZIP and ZIPS. The header is the
# same for every target; the cross build must not see the rest of the Linux
# include folder, so every build takes a copy of that one file. MinGW builds
# link Debian's MinGW zlib statically, as they link everything.
find_path(KADRIX_TINYEXR_DIR tinyexr.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
configure_file(${KADRIX_TINYEXR_DIR}/tinyexr.h ${CMAKE_BINARY_DIR}/third-party/tinyexr.h COPYONLY)
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)

# The library's code is compiled without this program's warnings. Its PIZ
# decoder shifts signed 64-bit bit buffers past their top bit, and a damaged
# file's tile numbers can overflow its int arithmetic before it refuses them:
# -fwrapv makes that arithmetic wrap, as it does on every machine anyway, and
# the sanitizer's checks for the two are left out of that one file (the
# memory checks stay).
if(MSVC)
  set_source_files_properties(view/TinyExr.cpp PROPERTIES COMPILE_OPTIONS "/w")
elseif(WIN32)
  set_source_files_properties(view/TinyExr.cpp PROPERTIES COMPILE_OPTIONS "-w;-fwrapv")
else()
  set_source_files_properties(view/TinyExr.cpp PROPERTIES COMPILE_OPTIONS
    "-w;-fwrapv;-fno-sanitize=shift,signed-integer-overflow")
endif()

function(kadrix_frame_readers target)
  target_include_directories(${target} SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/third-party)
  target_link_libraries(${target} PUBLIC ZLIB::ZLIB)
endfunction()
