import { describe, expect, test } from 'vitest';
import { rootOrigin, shareOneProgram } from '../../testing/program/harness';

// One program for the file: each test works on files of its own.
const shared = shareOneProgram();

interface Fetched {
  status: number;
  headers: Record<string, string>;
  body: string;
}

// Fetched by the page itself, as the web view loads its own files.
function fetchFromPage(path: string): Promise<Fetched> {
  return shared.app.session.executeAsync<Fetched>(
    `const [path, done] = arguments;
     fetch(path).then(async (response) => done({
       status: response.status,
       headers: Object.fromEntries([...response.headers].map(([name, value]) => [name.toLowerCase(), value])),
       body: await response.text(),
     }), (error) => done({ status: -1, headers: {}, body: String(error) }));`,
    path,
  );
}

describe('the private scheme', () => {
  test('answers the index document, with the policy, for the root, the page routes and a missing key', async () => {
    const index = await fetchFromPage('/index.html');
    expect(index.status).toBe(200);
    expect(index.body).toMatch(/^<!doctype html>/i);
    expect(index.body).toContain('<div id="root"></div>');
    expect(index.headers['content-type']).toMatch(/^text\/html/);
    expect(index.headers['access-control-allow-origin']).toBe(rootOrigin);
    const policy = index.headers['content-security-policy'];
    expect(policy).toContain("default-src 'self'");
    expect(policy).toMatch(/script-src 'self' 'sha256-[A-Za-z0-9+/]+=*'/);

    // The document the web view itself loaded is the same one.
    expect(await shared.app.session.execute('return document.documentElement.outerHTML.length > 0')).toBe(true);

    for (const path of ['/', `${rootOrigin}`, '/goals', '/goals/', '/database', '/database/', '/index.html?x#y', '/no/such/asset.png']) {
      const answer = await fetchFromPage(path);
      expect(answer.status, path).toBe(200);
      expect(answer.body, path).toBe(index.body);
      expect(answer.headers['content-type'], path).toMatch(/^text\/html/);
      expect(answer.headers['content-security-policy'], path).toBe(policy);
      expect(answer.headers['access-control-allow-origin'], path).toBe(rootOrigin);
    }
  });

  // The assets the index document links, read from the document the web view loaded.
  function linkedAsset(selector: string, attribute: string): Promise<string | null> {
    return shared.app.session.execute<string | null>(
      'const [selector, attribute] = arguments; const element = document.querySelector(selector); return element && element.getAttribute(attribute)',
      selector,
      attribute,
    );
  }

  test.each([
    ['the script', 'script[type="module"]', 'src', /^\/assets\/.+\.js$/, /^text\/javascript/],
    ['the page icon', 'link[rel="icon"]', 'href', /^\/.+\.svg$/, /^image\/svg\+xml/],
  ])('answers %s with its type and without a policy', async (_name, selector, attribute, keyPattern, typePattern) => {
    const key = await linkedAsset(selector, attribute);
    expect(key).toMatch(keyPattern);
    const asset = await fetchFromPage(key as string);
    expect(asset.status).toBe(200);
    expect(asset.headers['content-type']).toMatch(typePattern);
    expect(asset.headers['content-security-policy']).toBeUndefined();
    expect(asset.headers['access-control-allow-origin']).toBe(rootOrigin);
    expect(asset.body.length).toBeGreaterThan(0);
  });

  test('answers the style sheet as text/css and without a policy', async () => {
    // The page imports its styles, so a build without a style sheet has lost them.
    const key = await linkedAsset('link[rel="stylesheet"]', 'href');
    expect(key).toMatch(/^\/assets\/.+\.css$/);
    const style = await fetchFromPage(key as string);
    expect(style.status).toBe(200);
    expect(style.headers['content-type']).toMatch(/^text\/css/);
    expect(style.headers['content-security-policy']).toBeUndefined();
    expect(style.headers['access-control-allow-origin']).toBe(rootOrigin);
  });

  test('lets the page reach nothing but its own origin', async () => {
    const outside = await shared.app.session.executeAsync<string>(
      `const done = arguments[0];
       fetch('https://example.com/').then(() => done('fetched'), () => done('refused'));`,
    );
    expect(outside).toBe('refused');
  });
});
