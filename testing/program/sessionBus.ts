/** A private D-Bus session bus, for starts that should find one (a second start handing over). */
import { spawn } from 'node:child_process';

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
