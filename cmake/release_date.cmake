# The date of the release, as seconds since 1970 (TARN_RELEASE_EPOCH): SOURCE_DATE_EPOCH when the
# build is given one (reproducible builds), else the date of the source tree's last commit, else
# the date of the Debian changelog's entry; never the day of the build.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TARN_RELEASE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE TARN_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT TARN_RELEASE_EPOCH MATCHES "^[0-9]+$")
    set(TARN_RELEASE_EPOCH 1798113600)  # the changelog's Thu, 24 Dec 2026 12:00:00 +0000
  endif()
endif()
# The same day as YYYY-MM-DD, for the AppStream release (string(TIMESTAMP) reads the variable).
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${TARN_RELEASE_EPOCH})
string(TIMESTAMP TARN_RELEASE_DATE "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
