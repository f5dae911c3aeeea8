// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps the page's files for use offline. make_page.py fills in the build's name and files, so a
// new build is a new worker whose cache replaces the old one.
'use strict';

const kCache = 'runvq-@BUILD@';
const kFiles = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('runvq-') && name !== kCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The network first, so that a rebuilt page shows at once; this build's copy when the network
// cannot answer (a query such as ?frames=N names the same page).
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // The folder itself ("./", the manifest's start) is index.html, whatever the server calls it.
  const page = event.request.mode === 'navigate' && new URL(event.request.url).pathname.endsWith('/');
  event.respondWith(fetch(event.request).catch(() => caches.open(kCache)
    .then((cache) => cache.match(page ? 'index.html' : event.request, { ignoreSearch: true }))
    .then((hit) => hit || Response.error())));
});
