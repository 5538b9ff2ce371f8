import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The real-program benchmark: one file, run once, printing its figures as it goes. Its starts
// and page measures take minutes on a busy two-core machine.
export default defineConfig({
  cacheDir: fileURLToPath(new URL('../../node_modules/.vite-bench', import.meta.url)),
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: ['**/*.measure.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 3_600_000,
    hookTimeout: 60_000,
    // The figures are the output: let the lines through as they are written.
    disableConsoleIntercept: true,
  },
});
