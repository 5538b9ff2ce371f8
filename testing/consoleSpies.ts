import { vi } from 'vitest';

/**
 * Keeps the page's diagnostic lines (information, log and error) out of the test output and
 * answers the spies, whose calls a test reads to check what was written. The test file's
 * `vi.restoreAllMocks()` gives the console back.
 */
export function silenceConsole() {
  return {
    info: vi.spyOn(console, 'info').mockImplementation(() => {}),
    log: vi.spyOn(console, 'log').mockImplementation(() => {}),
    error: vi.spyOn(console, 'error').mockImplementation(() => {}),
  };
}

/**
 * Records the first part of every information and log line, in the order written: the page's
 * flows write a fixed text per step at either level, and a test checks their sequence.
 */
export function recordConsoleLines(): string[] {
  const lines: string[] = [];
  const record = (...parts: unknown[]) => void lines.push(String(parts[0]));
  vi.spyOn(console, 'info').mockImplementation(record);
  vi.spyOn(console, 'log').mockImplementation(record);
  return lines;
}
