/**
 * A private D-Bus session bus, for starts that should find one (a second start handing over),
 * and calls on the program registered there: GApplication publishes its actions and its
 * menubar on the bus, and activating an action there is what choosing its menu item does
 * (without a window manager GTK's menu popovers do not come to the front to be clicked).
 */
import { spawn, spawnSync } from 'node:child_process';
import { applicationId } from './programProcess';

export interface SessionBus {
  readonly address: string;
  stop(): void;
}

export async function startSessionBus(): Promise<SessionBus> {
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const address = await new Promise<string>((done, fail) => {
    let text = '';
    daemon.stdout?.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes('\n')) done(text.trim());
    });
    daemon.once('exit', () => fail(new Error('dbus-daemon did not start')));
  });
  return { address, stop: () => void daemon.kill('SIGTERM') };
}

/** Calls `method` (org.gtk.Actions.*, org.gtk.Menus.*) on the program registered on `bus`; answers gdbus's output. */
export function callProgram(bus: SessionBus, method: string, ...args: string[]): string {
  const objectPath = method.startsWith('org.gtk.Menus.') ? '/org/fuelog/Fuelog/menus/menubar' : '/org/fuelog/Fuelog';
  const result = spawnSync(
    'gdbus',
    ['call', '--session', '--dest', applicationId, '--object-path', objectPath, '--method', method, ...args],
    { env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus.address }, encoding: 'utf8' },
  );
  if (result.status !== 0) throw new Error(`gdbus ${method} failed: ${result.stderr}`);
  return result.stdout.trim();
}

/** Chooses the menu item of the action named `action` ("about", "export-backup"). */
export function chooseMenuItem(bus: SessionBus, action: string): void {
  callProgram(bus, 'org.gtk.Actions.Activate', action, '[]', '{}');
}
