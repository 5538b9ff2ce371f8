/**
 * What the real-program tests of the home screen share: a program started on data or started
 * again on the same home, each answered once the home screen shows, and the texts and pictures
 * a test reads of the page.
 */
import { PageDriver } from './pageDriver';
import { startProgram } from './runningProgram';
import { screenshotPath, startWithData, type DataFiles, type displayForFile } from './startWithData';

type Programs = ReturnType<typeof displayForFile>;

export async function homeShown(page: PageDriver): Promise<PageDriver> {
  await page.waitFor('the home screen', "return !document.querySelector('.loading-overlay') && !!document.querySelector('.home-screen')");
  return page;
}

/** A program of the file's display on `files`, once its home screen shows. */
export async function startAtHome(programs: Programs, files: DataFiles): Promise<PageDriver> {
  const { app, page } = await startWithData(programs.display, files);
  programs.keep(app);
  return homeShown(page);
}

/** Ends `previous` as quitting does and starts the program again on the same home. */
export async function restartAtHome(programs: Programs, previous: PageDriver): Promise<PageDriver> {
  await previous.app.stop('SIGTERM');
  const app = programs.keep(await startProgram({ display: programs.display, home: previous.app.home }));
  const page = new PageDriver(app, programs.display);
  await page.loaded();
  return homeShown(page);
}

export function texts(page: PageDriver, selector: string): Promise<string[]> {
  return page.run('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)', selector);
}

/** A picture of the page for a person to look at, where FUELOG_SCREENSHOTS names a folder. */
export async function pageScreenshot(page: PageDriver, name: string): Promise<void> {
  const path = screenshotPath(name);
  if (path) await page.app.session.screenshot(path);
}
