# Writes the service worker from its template, its cache named by a hash of
# the files it caches.
set(files index.html page.js kuku.js kuku.wasm manifest.webmanifest icon-192.png icon-512.png)
set(all "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND all "${h}")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 VERSION)
list(TRANSFORM files PREPEND "'./")
list(TRANSFORM files APPEND "'")
list(JOIN files ", " FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
