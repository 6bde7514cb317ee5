// The page's service worker: it keeps this build's files, so that the page opens without a
// network once it has been opened. Each build has a cache of its own, named by a hash of its
// files; a new build's worker fills its cache while the old one still serves, takes over once no
// tab runs the old page, and then drops the old cache, so that a page never mixes two builds.
'use strict';

const CACHE = 'tarn-@TARN_PAGE_VERSION@';
const FILES = ['./', 'index.html', 'tarn-page.js', 'tarn-page.css', 'tarn.js', 'tarn.wasm',
               'demo.st1', 'tarn.webmanifest', 'tarn-32.png', 'tarn-192.png', 'tarn-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('tarn-') && name !== CACHE)
      .map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  event.respondWith(caches.open(CACHE).then(async (cache) =>
    await cache.match(event.request, { ignoreSearch: true }) || fetch(event.request)));
});
