import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The reference foods' benchmark: run once, printing its figures; it needs no display.
export default defineConfig({
  cacheDir: fileURLToPath(new URL('../../node_modules/.vite-bench-reference', import.meta.url)),
  json: { stringify: true, namedExports: false },
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: ['**/*.measure.ts'],
    environment: 'node',
    testTimeout: 600_000,
    hookTimeout: 120_000,
    disableConsoleIntercept: true,
  },
});
