import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { readFile } from 'node:fs/promises';
import { afterEach } from 'vitest';
import { resetStatus } from './status/statusLine';

// The page fetches its own assets (the reference foods' data). Under Vitest such a URL names
// the source file through the dev server's /@fs/ path, which no server answers here, so those
// are answered from disk.
const SOURCE_FILE = /^\/@fs(\/.*)$/;
const networkFetch = globalThis.fetch;
globalThis.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
  const url = new URL(input instanceof Request ? input.url : String(input), 'file:///');
  const source = SOURCE_FILE.exec(decodeURIComponent(url.pathname));
  if (source === null) return networkFetch(input, init);
  try {
    return new Response(await readFile(source[1]));
  } catch (error) {
    throw new TypeError(`fetch of ${url.href} failed: ${error instanceof Error ? error.message : String(error)}`);
  }
};

afterEach(() => {
  cleanup();
  // The status area's line outlives a screen by design; it must not outlive a test.
  resetStatus();
});
