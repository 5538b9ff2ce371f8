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
  // The reference foods are a JSON document of 1.2 MB, loaded when first needed: as a string
  // for JSON.parse, which engines read faster than the same data as a literal. Named exports
  // would need the literal, and the page imports a JSON document whole.
  json: { stringify: true, namedExports: false },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The reference foods' chunk (nutrition/reference/sr24.json) is that size by design, and
    // is never part of a start; every other chunk stays far below this.
    chunkSizeWarningLimit: 1300,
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
  },
});
