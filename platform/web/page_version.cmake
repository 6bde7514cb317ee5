# Writes the page's service worker with this build's version: a hash of the page's files, so
# that a build that changed any of them is a new version to the browsers that keep the page.
# cmake -DPAGE_DIR=... -DSOURCE=tarn-sw.js -P page_version.cmake
set(digests)
foreach(file index.html tarn-page.js tarn-page.css tarn.js tarn.wasm demo.st1 tarn.webmanifest)
  file(SHA256 ${PAGE_DIR}/${file} digest)
  string(APPEND digests ${digest})
endforeach()
string(SHA256 TARN_PAGE_VERSION "${digests}")
string(SUBSTRING ${TARN_PAGE_VERSION} 0 16 TARN_PAGE_VERSION)
configure_file(${SOURCE} ${PAGE_DIR}/tarn-sw.js @ONLY)
