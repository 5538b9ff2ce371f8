/**
 * Drives the real program (build/fuelog, or $FUELOG_BINARY) in a virtual X server through
 * WebKitWebDriver, for the end-to-end tests (tests/e2e) and the program's benchmarks
 * (bench/program). This file is the harness's one front door: they import from here, never from
 * the pieces, which each have a file of their own: the X server (xDisplay.ts), the program's
 * process (programProcess.ts), the W3C client (webDriver.ts), the two put together
 * (runningProgram.ts), a person's actions on the page (pageDriver.ts), the screenshot encoder
 * (png.ts) and the one way to wait (poll.ts).
 *
 *   const display = await startDisplay();             // one Xvfb per test file
 *   const app = await startProgram({ display });      // fresh HOME and XDG_DATA_HOME, a session
 *   const shared = shareOneProgram();                 // or both for a whole file: shared.app
 *   await app.session.execute('return document.title');
 *   await app.session.executeAsync('const done = arguments[arguments.length - 1]; done(1)');
 *   await app.invoke('store.load', { path: 'foods.json' });   // { ok, value } or { ok, error }
 *   await app.session.screenshot('/tmp/page.png');   // the page, as PNG
 *   display.screenshot('/tmp/screen.png');           // the whole screen, menubar included
 *   display.windowScreenshot('About Fuelog', path);  // one window by title (GTK dialogs)
 *   app.pressKeys('ctrl+q');                          // real key presses on the window (X11)
 *   app.clickAt(x, y, 'ctrl');                        // a real click at screen coordinates
 *   app.readDataFile('targets.json');                 // bytes in the data directory, or null
 *   await app.program.logged(/refused navigation/);   // waits for a line the host wrote
 *   await app.reconnect();                            // a new session, after the web process ended
 *   await poll('the dialog', () => app.session.execute('return !!document.querySelector("dialog")'));
 *   const { code, signal, stderr } = await app.stop('SIGTERM');   // or: await app.exited
 *   await app.dispose();  display.stop();             // in afterEach / afterAll
 *
 * spawnProgram() starts the program without a WebDriver session (second starts, no display);
 * pass `home` to start it on the data of an earlier start, or on data prepared with
 * makeHome({ 'foods.json': '...' }). startSessionBus() gives a private D-Bus session bus for
 * starts that should find one (pass its address as `sessionBus`). startAccessibilityBus() adds an
 * accessibility bus and registry to it, and its reader() a client that reads and acts on the
 * program's tree as a screen reader does (accessibility.ts, accessibleTree.ts).
 *
 * Tests that take screenshots keep them in $FUELOG_SCREENSHOTS when it names a folder.
 *
 * The harness starts the program itself with WEBKIT_INSPECTOR_SERVER set and points
 * WebKitWebDriver at it (--target), so it is the program's parent and reads its exit status;
 * each start has its own ports, its own data and, unless `sessionBus` is given, no session bus.
 */
export { startProgram, shareOneProgram, RunningProgram, type InvokeResult, type StartOptions } from './runningProgram';
export { startDisplay, type Display, type WindowInfo } from './xDisplay';
export {
  applicationId,
  gtkComplaint,
  makeHome,
  programEnvironment,
  programPath,
  repositoryRoot,
  rootOrigin,
  spawnProgram,
  type ExitResult,
  type ProgramProcess,
  type SpawnOptions,
} from './programProcess';
export { PageDriver } from './pageDriver';
export { displayForFile, programPerTest, screenshotPath, startWithData, yesterday, type DataFiles } from './startWithData';
export { homeShown, pageScreenshot, restartAtHome, startAtHome, texts } from './homeScreenFlows';
export { GiveUp, poll, type PollOptions } from './poll';
export { startWebDriver } from './webDriver';
export { callProgram, chooseMenuItem, startSessionBus, type SessionBus } from './sessionBus';
export { accessibleProgram, startAccessibilityBus, type AccessibilityBus, type ScreenReader } from './accessibility';
export { screenReaderPerFile } from './screenReaderPerFile';
export {
  allNodes,
  controlsOf,
  findAll,
  findFirst,
  findOne,
  headingsOf,
  landmarksOf,
  outline,
  reading,
  repeatedControls,
  type AccessibleNode,
} from './accessibleTree';
export { descendants, descendantsNamed } from './processTree';
export { screenshotPixels, type Picture } from './png';
export { pixelsOfColour, windowIcons } from './windowImages';
