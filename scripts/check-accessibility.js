// Runs axe-core in headless Chromium over every page of built sites, at a
// phone's and a desktop's width, in the light and the dark colour scheme,
// and checks that no page scrolls sideways. Started by
// scripts/check-accessibility, which builds the sites and installs the two
// npm packages this needs.
//
// Usage: node check-accessibility.js NODE_MODULES SITE_OUTPUT...
// Prints every violation with the page, width and scheme it was found in,
// then one line of figures; exits 1 when anything was found.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const [modules, ...sites] = process.argv.slice(2);
const { chromium } = require(path.join(modules, 'playwright-core'));
const axeSource = path.join(modules, 'axe-core', 'axe.min.js');

const widths = [390, 1280];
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

// Serves one output folder on 127.0.0.1, a folder by its index.html.
function serve(root) {
  const server = http.createServer((request, response) => {
    let file = path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Checks one page in a tab of its own: axe's violations, and how far the
// page scrolls sideways. A tab that crashes or never finishes loading (seen
// on a machine short of memory) is tried once more in a new tab.
async function check(context, address, width, scheme) {
  for (let attempt = 1; ; ++attempt) {
    const page = await context.newPage();
    try {
      await page.setViewportSize({ width, height: 900 });
      await page.emulateMedia({ colorScheme: scheme });
      await page.goto(address, { waitUntil: 'load', timeout: 60000 });
      // A search page is checked once its script has shown the results.
      await page.waitForFunction(() => {
        const results = document.getElementById('search-results');
        const status = document.getElementById('search-status');
        return !results || !status || (status.textContent && status.textContent !== results.dataset.loading);
      });
      await page.addScriptTag({ path: axeSource });
      return await page.evaluate(async () => {
        const report = await window.axe.run(document, { resultTypes: ['violations'] });
        return {
          violations: report.violations.map((v) => ({
            id: v.id,
            impact: v.impact,
            help: v.help,
            nodes: v.nodes.map((n) => `${n.target.join(' ')}: ${n.failureSummary.split('\n').slice(1).join(' ').trim()}`),
          })),
          overflow: document.documentElement.scrollWidth - window.innerWidth,
        };
      });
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

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvo-axe-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  let runs = 0;
  let pageCount = 0;
  let violations = 0;
  let affected = 0;
  const rules = new Set();
  try {
    for (const root of sites) {
      const server = await serve(path.resolve(root));
      const origin = `http://127.0.0.1:${server.address().port}/`;
      const pages = htmlPages(root).map((file) =>
        isSearchPage(root, file) ? `${file}?q=${searchQuery}` : file);
      pageCount += pages.length;
      console.log(`${root}: ${pages.length} pages`);
      for (const width of widths) {
        for (const scheme of schemes) {
          for (const address of pages) {
            const result = await check(context, origin + address, width, scheme);
            ++runs;
            const where = `${path.basename(path.dirname(path.resolve(root)))}/${address} at ${width} px, ${scheme}`;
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
          }
        }
      }
      server.close();
    }
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${pageCount} pages × ${widths.length} widths × ${schemes.length} schemes = ${runs} axe runs ` +
    `(axe-core ${require(path.join(modules, 'axe-core', 'package.json')).version}): ` +
    `${violations} violations on ${affected} elements` + (rules.size ? ` (${[...rules].join(', ')})` : ''));
  return violations === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (error) => {
  console.error(error);
  process.exit(2);
});
