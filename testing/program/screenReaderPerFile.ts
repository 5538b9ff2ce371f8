/**
 * One X display, session bus and accessibility bus for a test file, and for each test a program
 * of its own on the data the test gives, met through AT-SPI: answers the function that starts one
 * and hands back the program and its reader. The programs end after their test, the buses and the
 * display after the file.
 */
import { afterAll, afterEach, beforeAll } from 'vitest';
import { accessibleProgram, startAccessibilityBus, type AccessibilityBus, type ScreenReader } from './accessibility';
import { spawnProgram, type ProgramProcess } from './programProcess';
import { startSessionBus, type SessionBus } from './sessionBus';
import { homeWithData, type DataFiles } from './startWithData';
import { startDisplay, type Display } from './xDisplay';

export function screenReaderPerFile(): (files: DataFiles) => Promise<{ program: ProgramProcess; reader: ScreenReader }> {
  let display: Display | undefined;
  let bus: SessionBus | undefined;
  let a11y: AccessibilityBus | undefined;
  const running: ProgramProcess[] = [];
  beforeAll(async () => {
    display = await startDisplay();
    bus = await startSessionBus();
    a11y = await startAccessibilityBus(bus, display.name);
  });
  afterEach(async () => {
    for (const program of running.splice(0)) {
      await program.kill();
      program.removeHome();
    }
  });
  afterAll(() => {
    a11y?.stop();
    bus?.stop();
    display?.stop();
  });
  return async (files) => {
    if (display === undefined || bus === undefined || a11y === undefined) {
      throw new Error('the buses start in beforeAll; start programs inside tests');
    }
    const program = spawnProgram({ display, home: homeWithData(files), sessionBus: bus.address, environment: accessibleProgram });
    running.push(program);
    return { program, reader: await a11y.reader(program.pid!) };
  };
}
