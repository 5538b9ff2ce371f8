import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';
import { resetStatus } from './status/statusLine';

afterEach(() => {
  cleanup();
  // The status area's line outlives a screen by design; it must not outlive a test.
  resetStatus();
});
