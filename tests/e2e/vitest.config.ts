import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The real program under Xvfb and WebKitWebDriver: one file at a time (each starts its own X
// server and programs on a 2-core machine), with timeouts that allow a cold web process.
export default defineConfig({
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: ['**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 120_000,
    hookTimeout: 60_000,
  },
});
