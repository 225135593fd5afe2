// Runs axe-core in headless Chromium over every page of built sites, on an
// emulated phone and a desktop, in the light and the dark colour scheme, and
// checks that no page is wider than the screen it is shown on and that every
// file a page loads is found. Started by scripts/check-accessibility, which
// builds the sites and installs the two npm packages this needs.
//
// Usage: node check-accessibility.js NODE_MODULES SITE_OUTPUT...
// Prints every violation with the page, device and scheme it was found in,
// then one line of figures; exits 1 when anything was found.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const [modules, ...sites] = process.argv.slice(2);
const { chromium } = require(path.join(modules, 'playwright-core'));
const axeSource = path.join(modules, 'axe-core', 'axe.min.js');

// A phone lays out a page without a viewport meta 980 px wide and shrinks
// it to its screen; only a phone's emulation (isMobile) shows that, so the
// two devices are browser contexts of their own.
const devices = [
  { name: '390 px phone', width: 390, height: 844, options: { isMobile: true, hasTouch: true, deviceScaleFactor: 3 } },
  { name: '1280 px', width: 1280, height: 900, options: {} },
];
const schemes = ['light', 'dark'];
// A search page shows its results only for a query; it is checked with one.
const searchQuery = 'install';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.xml': 'application/xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
};

// A path that no site has, deep below its root: where a host shows a site's
// 404.html, whose links must work from any depth.
const missingPath = 'no/such/folder/page.html';

// Serves one output folder on 127.0.0.1, a folder by its index.html. A
// missing file is answered as static hosts answer it: with the site's
// 404.html when it has one, else an empty body, and the status 404.
function serve(root) {
  const send = (response, status, file, body) => {
    response.writeHead(status, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(body);
  };
  const server = http.createServer((request, response) => {
    let file = path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    fs.readFile(file, (error, body) => {
      if (!error) {
        send(response, 200, file, body);
        return;
      }
      const notFound = path.join(root, '404.html');
      fs.readFile(notFound, (noPage, page) => {
        if (noPage) response.writeHead(404).end();
        else send(response, 404, notFound, page);
      });
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Checks one page in a tab of its own: axe's violations, how far the page
// scrolls sideways, and the files it asked for that were not found. A tab
// that crashes or never finishes loading (seen on a machine short of
// memory) is tried once more in a new tab.
async function check(context, address, width, scheme) {
  for (let attempt = 1; ; ++attempt) {
    const page = await context.newPage();
    const missing = [];
    page.on('response', (response) => {
      // The page itself may be a 404 page, shown for a missing path.
      const itself = response.request().isNavigationRequest() && response.frame() === page.mainFrame();
      if (response.status() >= 400 && !itself) missing.push(`${response.url()} answered ${response.status()}`);
    });
    try {
      await page.emulateMedia({ colorScheme: scheme });
      await page.goto(address, { waitUntil: 'load', timeout: 60000 });
      // A search page is checked once its script has shown the results.
      await page.waitForFunction(() => {
        const results = document.getElementById('search-results');
        const status = document.getElementById('search-status');
        return !results || !status || (status.textContent && status.textContent !== results.dataset.loading);
      });
      await page.addScriptTag({ path: axeSource });
      const result = await page.evaluate(async (screen) => {
        const report = await window.axe.run(document, { resultTypes: ['violations'] });
        const layout = document.documentElement;
        return {
          violations: report.violations.map((v) => ({
            id: v.id,
            impact: v.impact,
            help: v.help,
            nodes: v.nodes.map((n) => `${n.target.join(' ')}: ${n.failureSummary.split('\n').slice(1).join(' ').trim()}`),
          })),
          // The layout's width against the screen's, not against the
          // window's: a phone widens its window to a layout wider than its
          // screen and shrinks the page to fit. Against the room the scroll
          // bar leaves too, where it takes some.
          overflow: layout.scrollWidth - Math.min(screen, layout.clientWidth),
        };
      }, width);
      return { ...result, missing };
    } catch (error) {
      if (attempt === 2) throw error;
      console.log(`${address}: ${error.message.split('\n')[0]}; checking it again`);
    } finally {
      await page.close().catch(() => {});
    }
  }
}

function htmlPages(root) {
  const pages = [];
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const full = path.join(folder, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.name.endsWith('.html')) pages.push(path.relative(root, full).split(path.sep).join('/'));
    }
  };
  walk(root);
  return pages.sort();
}

// A search page names the index its script reads in a data-index attribute.
function isSearchPage(root, page) {
  return fs.readFileSync(path.join(root, page), 'utf8').includes('data-index=');
}

// One browser per device, on a profile of its own that goes with it.
async function withDevice(device, run) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvo-axe-'));
  try {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync'],
      viewport: { width: device.width, height: device.height },
      ...device.options,
    });
    try {
      return await run(context);
    } finally {
      await context.close();
    }
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The sideways check must be able to fail: a page without a viewport meta
// is wider than a phone's screen. Where it is not, the phone is not
// emulated, and a clean run would prove nothing.
async function proveSidewaysCheck(context, device) {
  const page = 'data:text/html,<!doctype html><html lang="en"><title>No viewport</title><main><p>Text</p></main></html>';
  const { overflow } = await check(context, page, device.width, 'light');
  if (overflow <= 0) {
    throw new Error(`a page without a viewport meta does not scroll sideways on the ${device.name}: ` +
      'the phone is not emulated');
  }
}

async function main() {
  const served = [];
  for (const root of sites) {
    const server = await serve(path.resolve(root));
    const pages = htmlPages(root).map((file) => (isSearchPage(root, file) ? `${file}?q=${searchQuery}` : file));
    if (fs.existsSync(path.join(root, '404.html'))) pages.push(missingPath);
    console.log(`${root}: ${pages.length} pages`);
    served.push({ root, server, pages, origin: `http://127.0.0.1:${server.address().port}/` });
  }
  let runs = 0;
  let violations = 0;
  let affected = 0;
  const rules = new Set();
  try {
    for (const device of devices) {
      await withDevice(device, async (context) => {
        if (device.options.isMobile) await proveSidewaysCheck(context, device);
        for (const { root, pages, origin } of served) {
          for (const scheme of schemes) {
            for (const address of pages) {
              const result = await check(context, origin + address, device.width, scheme);
              ++runs;
              const where = `${path.basename(path.dirname(path.resolve(root)))}/${address} on the ${device.name}, ${scheme}`;
              for (const violation of result.violations) {
                ++violations;
                affected += violation.nodes.length;
                rules.add(violation.id);
                console.log(`${where}: ${violation.id} (${violation.impact}): ${violation.help}`);
                for (const node of violation.nodes.slice(0, 5)) console.log(`    ${node}`);
                if (violation.nodes.length > 5) console.log(`    … and ${violation.nodes.length - 5} more`);
              }
              if (result.overflow > 0) {
                ++violations;
                console.log(`${where}: the page scrolls sideways by ${result.overflow} px`);
              }
              for (const file of result.missing) {
                ++violations;
                console.log(`${where}: ${file}`);
              }
            }
          }
        }
      });
    }
  } finally {
    for (const { server } of served) server.close();
  }
  const pageCount = served.reduce((sum, site) => sum + site.pages.length, 0);
  console.log(`${pageCount} pages × ${devices.length} devices × ${schemes.length} schemes = ${runs} axe runs ` +
    `(axe-core ${require(path.join(modules, 'axe-core', 'package.json')).version}): ` +
    `${violations} violations on ${affected} elements` + (rules.size ? ` (${[...rules].join(', ')})` : ''));
  return violations === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (error) => {
  console.error(error);
  process.exit(2);
});
