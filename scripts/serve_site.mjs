// Serves a built site folder over HTTP on the address given, for make serve
// and for the page's tests and figures. Only GET and HEAD, only files inside
// the folder.
//
//   node scripts/serve_site.mjs SITE_DIR HOST PORT
import {createHash} from 'node:crypto';
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.gz': 'application/gzip',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// Starts serving; resolves with the server and its address once it listens.
// Port 0 takes any free port. The path of each file sent goes into log, when
// given (not those the browser already holds: a conditional request whose
// copy is still the file is answered with 304, no body).
export function serveSite(siteDir, host, port, log = null) {
  const root = resolve(siteDir);
  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      const tag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`;
      // The browser asks again each time, so a rebuilt site shows at once.
      const headers = {'Cache-Control': 'no-cache', ETag: tag};
      if (req.headers['if-none-match'] === tag) {
        res.writeHead(304, headers).end();
        return;
      }
      if (req.method === 'GET') log?.push(req.url);
      res.writeHead(200, {...headers, 'Content-Type': TYPES[extname(file)] || 'application/octet-stream'});
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolveListen, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const a = server.address();
      resolveListen({server, url: `http://${a.address}:${a.port}/`});
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [siteDir, host, port] = process.argv.slice(2);
  if (!siteDir || !host || !port) {
    console.error('usage: node scripts/serve_site.mjs SITE_DIR HOST PORT');
    process.exit(2);
  }
  serveSite(siteDir, host, Number(port)).then(({url}) => {
    console.log(`kuku: serving ${siteDir} on ${url} (Ctrl-C stops)`);
  }, (e) => {
    console.error(`kuku: cannot serve on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });
}
