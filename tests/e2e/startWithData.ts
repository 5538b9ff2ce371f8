import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { applicationId, startProgram, type Display, type RunningProgram } from './harness';
import { PageDriver } from './pageDriver';

/** Store files to place in the data directory before the start, by name, as their JSON content. */
export type DataFiles = Record<string, Record<string, unknown>>;

/**
 * Starts the program on a fresh home whose data directory holds `files`, and waits until the
 * page has ended its start-up load. The home is removed by the program's `dispose`.
 */
export async function startWithData(
  display: Display,
  files: DataFiles = {},
): Promise<{ app: RunningProgram; page: PageDriver }> {
  const home = mkdtempSync(join(tmpdir(), 'fuelog-e2e-'));
  const dataDirectory = join(home, 'data', applicationId);
  mkdirSync(dataDirectory, { recursive: true });
  for (const [name, content] of Object.entries(files)) {
    writeFileSync(join(dataDirectory, name), JSON.stringify(content));
  }
  const app = await startProgram({ display, home });
  const page = new PageDriver(app, display);
  await page.loaded();
  return { app, page };
}

/** Where screenshots go when FUELOG_SCREENSHOTS names a directory; null otherwise. */
export function screenshotPath(name: string): string | null {
  const directory = process.env.FUELOG_SCREENSHOTS;
  if (!directory) return null;
  mkdirSync(directory, { recursive: true });
  return join(directory, `${name}.png`);
}
