# Writes the service worker from its template: each file it caches with its
# SHA-256, and the cache named by a hash of them all.
set(files index.html kuku.wasm.gz manifest.webmanifest icon-192.png icon-512.png)
set(all "")
set(entries "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND all "${h}")
  # The page's address is its index.
  if(f STREQUAL index.html)
    list(APPEND entries "['./', '${h}']")
  endif()
  list(APPEND entries "['./${f}', '${h}']")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 VERSION)
list(JOIN entries ",\n  " FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
