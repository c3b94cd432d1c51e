# The EXR reader's library: tinyexr (one header holding its implementation,
# from Debian's libtinyexr-dev) with zlib for ZIP and ZIPS. The header is the
# same for every target; the cross build must not see the rest of the Linux
# include folder, so every build takes a copy of that one file. MinGW builds
# link Debian's MinGW zlib statically, as they link everything.
find_path(KADRIX_TINYEXR_DIR tinyexr.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
#
# One check is added to the copy: the library copies an uncompressed tile's
# rows of halves without asking whether the tile's bytes hold them, and reads
# past the end of the file for a tile that claims fewer. Nothing outside the
# library can tell, as it finds the tiles itself; the build stops if the
# place is not found (another version of the library).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KADRIX_TINYEXR_DIR}/tinyexr.h)
file(READ ${KADRIX_TINYEXR_DIR}/tinyexr.h kadrix_tinyexr)
set(kadrix_tinyexr_uncompressed
  "  } else if (compression_type == TINYEXR_COMPRESSIONTYPE_NONE) {\n    for (size_t c = 0; c < num_channels; c++) {")
string(FIND "${kadrix_tinyexr}" "${kadrix_tinyexr_uncompressed}" kadrix_tinyexr_at)
if(kadrix_tinyexr_at EQUAL -1)
  message(FATAL_ERROR "tinyexr.h: its decoding of uncompressed pixels is not where this build expects it")
endif()
string(REPLACE "${kadrix_tinyexr_uncompressed}"
  "  } else if (compression_type == TINYEXR_COMPRESSIONTYPE_NONE) {\n    if (data_len < size_t(num_lines) * pixel_data_size * size_t(width)) return false;\n    for (size_t c = 0; c < num_channels; c++) {"
  kadrix_tinyexr "${kadrix_tinyexr}")
file(WRITE ${CMAKE_BINARY_DIR}/third-party/tinyexr.h.new "${kadrix_tinyexr}")
configure_file(${CMAKE_BINARY_DIR}/third-party/tinyexr.h.new ${CMAKE_BINARY_DIR}/third-party/tinyexr.h COPYONLY)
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
