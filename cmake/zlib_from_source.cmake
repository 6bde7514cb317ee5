# zlib for a build that finds no zlib of its target (the web page): compiled from Debian's
# source package, which scripts/zlib_source.sh fetches once into the build folder. zlib's own
# CMake project does not build from that tarball; its library files alone need only unistd.h.
if(TARGET ZLIB::ZLIB)
  return()
endif()
set(TARN_ZLIB_SOURCE_DIR ${CMAKE_BINARY_DIR}/zlib-source CACHE PATH "zlib's C sources")
if(NOT EXISTS ${TARN_ZLIB_SOURCE_DIR}/zlib.h)
  message(STATUS "Fetching zlib's sources into ${TARN_ZLIB_SOURCE_DIR}")
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/zlib_source.sh ${TARN_ZLIB_SOURCE_DIR}
    RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "cannot fetch zlib's sources (scripts/zlib_source.sh)")
  endif()
endif()
set(zlib_files adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast
  inflate inftrees trees uncompr zutil)
list(TRANSFORM zlib_files PREPEND ${TARN_ZLIB_SOURCE_DIR}/)
list(TRANSFORM zlib_files APPEND .c)
enable_language(C)
add_library(tarn_zlib STATIC ${zlib_files})
target_compile_definitions(tarn_zlib PRIVATE HAVE_UNISTD_H)
target_compile_options(tarn_zlib PRIVATE -w)  # not the project's code: its warnings are not ours
target_include_directories(tarn_zlib SYSTEM PUBLIC ${TARN_ZLIB_SOURCE_DIR})
add_library(ZLIB::ZLIB ALIAS tarn_zlib)
# The folders' find_package(ZLIB) then finds this one, and keeps its target.
set(ZLIB_INCLUDE_DIR ${TARN_ZLIB_SOURCE_DIR} CACHE PATH "" FORCE)
set(ZLIB_LIBRARY tarn_zlib CACHE STRING "" FORCE)
