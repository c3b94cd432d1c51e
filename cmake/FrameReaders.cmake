# The EXR reader's library: OpenEXR 3.1.5, its core C library (OpenEXRCore)
# for every compression but DWAA and DWAB, which its C core cannot decode in
# this version and its C++ library can. Natively Debian's libopenexr-dev; for
# Windows the same version, cross-compiled by tools/install-deps into the
# build's cache as static libraries, linked statically with MinGW's zlib so
# that nothing but the program itself ships.
if(WIN32)
  if(MSVC)
    message(FATAL_ERROR "the EXR reader's library is built for MinGW-w64 only (tools/install-deps)")
  endif()
  # The cross build is a project of its own inside the Linux build folder,
  # whose cache holds the libraries.
  get_filename_component(kadrix_parent_build ${CMAKE_BINARY_DIR} DIRECTORY)
  set(KADRIX_OPENEXR_MINGW ${kadrix_parent_build}/cache/openexr-mingw-3.1.5 CACHE PATH
      "OpenEXR cross-compiled by tools/install-deps")
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB REQUIRED)
  add_library(kadrix_openexr INTERFACE)
  target_include_directories(kadrix_openexr SYSTEM INTERFACE
    ${KADRIX_OPENEXR_MINGW}/include/OpenEXR ${KADRIX_OPENEXR_MINGW}/include/Imath)
  # In the order a static link needs them: each before what it uses.
  foreach(library OpenEXR IlmThread Iex OpenEXRCore Imath)
    set(archive ${KADRIX_OPENEXR_MINGW}/lib/lib${library}-3_1.a)
    if(NOT EXISTS ${archive})
      message(FATAL_ERROR "${archive} is missing: run tools/install-deps BUILD_DIR")
    endif()
    target_link_libraries(kadrix_openexr INTERFACE ${archive})
  endforeach()
  target_link_libraries(kadrix_openexr INTERFACE ZLIB::ZLIB)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(KADRIX_OPENEXR_LIBS REQUIRED IMPORTED_TARGET OpenEXR=3.1.5)
  add_library(kadrix_openexr INTERFACE)
  # zlib too: the reader expands ZIP chunks itself (view/ExrZipLines.h).
  find_package(ZLIB REQUIRED)
  target_link_libraries(kadrix_openexr INTERFACE PkgConfig::KADRIX_OPENEXR_LIBS ZLIB::ZLIB)
endif()
find_package(Threads REQUIRED)

# Private: only the reader's own files see the library's headers; what links
# the reader's target links the library too.
function(kadrix_frame_readers target)
  target_link_libraries(${target} PRIVATE kadrix_openexr Threads::Threads)
endfunction()
