import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

const uiDirectory = fileURLToPath(new URL('.', import.meta.url));
const repositoryRoot = fileURLToPath(new URL('..', import.meta.url));

// The page's code spans several top-level folders (nutrition/, state/, store/, ui/), so the
// tests are collected from the repository root while the page itself is built from ui/. The
// checks that span those folders sit at the top of tests/, whose e2e/ has a config of its own.
export default defineConfig({
  root: uiDirectory,
  plugins: [react()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
  },
  test: {
    dir: repositoryRoot,
    include: ['{nutrition,state,store,ui,host}/**/*.test.{ts,tsx}', 'tests/*.test.ts'],
    exclude: ['**/node_modules/**', 'build/**'],
    environment: 'jsdom',
    setupFiles: [fileURLToPath(new URL('./test-setup.ts', import.meta.url))],
    // A deadline, not a measure: on a shared 2-core machine a flow through a screen and its
    // dialogs can take several seconds of jsdom work, and a test that hangs still ends.
    testTimeout: 30_000,
    // Under `make test` the results are also written for scripts/summarize-test-failures.mjs.
    reporters: process.env.FUELOG_TEST_RESULTS ? ['default', ['json', { outputFile: process.env.FUELOG_TEST_RESULTS }]] : ['default'],
  },
});
