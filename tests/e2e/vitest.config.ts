import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The real program under Xvfb and WebKitWebDriver: one file at a time (each starts its own X
// server and programs on a 2-core machine), with timeouts that allow a cold web process.
export default defineConfig({
  // Vite's cache would otherwise land in tests/e2e/node_modules, inside the source tree.
  cacheDir: fileURLToPath(new URL('../../node_modules/.vite-e2e', import.meta.url)),
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: ['**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 120_000,
    hookTimeout: 60_000,
    // A real window on a shared machine meets what no test controls (a stalled X server or web
    // process start); a test is run once more after a failure, and a test that fails twice fails.
    retry: 1,
    // Under `make test` the results are also written for scripts/summarize-test-failures.mjs.
    reporters: process.env.FUELOG_TEST_RESULTS ? ['default', ['json', { outputFile: process.env.FUELOG_TEST_RESULTS }]] : ['default'],
  },
});
