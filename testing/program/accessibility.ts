/**
 * What a screen reader meets in the running program: the accessibility bus of a private session
 * bus (at-spi2-core's bus launcher, which starts the bus and, on demand, the registry), and a
 * client of the registry (atspiClient.py, libatspi through GObject introspection) that reads the
 * web content's tree and acts on its nodes through AT-SPI alone (Action, Component, and the
 * registry's key events for typing), never through the test's own X input or WebDriver.
 *
 *   const bus = await startSessionBus();
 *   const a11y = await startAccessibilityBus(bus, display.name);   // display: where the registry types
 *   const program = spawnProgram({ display, sessionBus: bus.address, environment: accessibleProgram });
 *   const reader = await a11y.reader(program.pid);    // finds the content (embedding it on GTK < 4.14)
 *   const tree = await reader.tree();
 *   await reader.action(findOne(tree, 'push button', 'Add food to Lunch'), 'press');
 *   await reader.typeInto(findOne(tree, 'entry', 'Search Food:'), 'chi');
 *   reader.stop(); a11y.stop(); bus.stop();
 */
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { allNodes, type AccessibleNode } from './accessibleTree';
import { GiveUp, poll } from './poll';
import { repositoryRoot } from './programProcess';
import type { SessionBus } from './sessionBus';

/** The environment that lets the program's GTK publish its tree (the harness turns it off by default). */
export const accessibleProgram = { GTK_A11Y: 'atspi' };

// Debian's libatspi bindings are for Debian's own Python, not one that a PATH may put first.
const python = '/usr/bin/python3';
const busLauncher = '/usr/libexec/at-spi-bus-launcher';

export interface ContentFound {
  /** The program's GTK, as it tells the registry. */
  toolkitVersion: string;
  /** Whether the client had to hand the web process's root to the registry itself. */
  embedded: boolean;
  /** The root handed over ("bus name" + object path), when it was. */
  webRoot: string[] | null;
}

export interface AccessibilityBus {
  /** Starts a client of the registry and waits until it finds the web content of process `pid`. */
  reader(pid: number): Promise<ScreenReader>;
  stop(): void;
}

export async function startAccessibilityBus(session: SessionBus, displayName: string): Promise<AccessibilityBus> {
  // The launcher puts the bus's socket in the runtime directory; one of its own keeps starts apart.
  const runtime = mkdtempSync(join(tmpdir(), 'fuelog-a11y-'));
  const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: session.address, XDG_RUNTIME_DIR: runtime, DISPLAY: displayName };
  const launcher = spawn(busLauncher, ['--launch-immediately'], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let launcherError = '';
  launcher.stderr?.on('data', (chunk: Buffer) => (launcherError += chunk.toString()));
  const readers: ScreenReader[] = [];
  await poll('the accessibility bus on the session bus', () => {
    if (launcher.exitCode !== null) throw new GiveUp(`at-spi-bus-launcher ended: ${launcherError}`);
    return accessibilityBusAddress(env);
  });
  return {
    async reader(pid) {
      const reader = new ScreenReader(env, pid);
      readers.push(reader);
      await reader.findContent();
      return reader;
    },
    stop() {
      for (const reader of readers) reader.stop();
      launcher.kill('SIGTERM');
      rmSync(runtime, { recursive: true, force: true });
    },
  };
}

/** The accessibility bus's address as the session bus of `env` gives it, or undefined while there is none. */
function accessibilityBusAddress(env: NodeJS.ProcessEnv): string | undefined {
  const call = spawnSync(
    'gdbus',
    ['call', '--session', '--dest', 'org.a11y.Bus', '--object-path', '/org/a11y/bus', '--method', 'org.a11y.Bus.GetAddress'],
    { env, encoding: 'utf8' },
  );
  return call.status === 0 ? call.stdout.trim() : undefined;
}

type Answer = { ok: true; value: unknown } | { ok: false; error: string };

export class ScreenReader {
  private child: ChildProcess | undefined;
  private readonly answers: ((answer: Answer) => void)[] = [];
  private stderr = '';
  private ended: string | undefined;
  /** What finding the content took; set once `findContent` has answered. */
  found: ContentFound | undefined;

  constructor(
    private readonly env: NodeJS.ProcessEnv,
    private readonly pid: number,
  ) {}

  private request<T>(request: Record<string, unknown>): Promise<T> {
    if (this.child === undefined) {
      this.child = spawn(python, [join(repositoryRoot, 'testing/program/atspiClient.py')], {
        env: this.env,
        stdio: ['pipe', 'pipe', 'pipe'],
      });
      this.child.stderr?.on('data', (chunk: Buffer) => (this.stderr += chunk.toString()));
      createInterface({ input: this.child.stdout! }).on('line', (line) => this.answers.shift()?.(JSON.parse(line) as Answer));
      // A write after the end fails through the exit below, not as an unhandled error.
      this.child.stdin?.on('error', () => undefined);
      this.child.once('exit', (code) => {
        this.ended = `the AT-SPI client ended (${code}): ${this.stderr}`;
        for (const answer of this.answers.splice(0)) answer({ ok: false, error: this.ended });
      });
    }
    if (this.ended !== undefined) return Promise.reject(new GiveUp(this.ended));
    return new Promise<T>((done, fail) => {
      this.answers.push((answer) => (answer.ok ? done(answer.value as T) : fail(new Error(`${String(request.op)}: ${answer.error}`))));
      this.child!.stdin!.write(`${JSON.stringify(request)}\n`);
    });
  }

  /** Waits until the registry shows the program's web content (handing it over where GTK cannot). */
  async findContent(): Promise<ContentFound> {
    this.found = await poll('the web content in the accessibility tree', () => this.request<ContentFound>({ op: 'content', pid: this.pid }), {
      timeoutMs: 30_000,
      intervalMs: 300,
    });
    return this.found;
  }

  /** The web content's tree as it stands. */
  tree(): Promise<AccessibleNode> {
    return this.request<AccessibleNode>({ op: 'tree' });
  }

  /** Runs the node's action named `name` ("press", "click", "jump"). */
  async action(node: AccessibleNode, name: string): Promise<void> {
    await this.request({ op: 'action', path: node.path, name });
  }

  /**
   * Types `text` into the field as a screen reader's user does: focuses it (Component) and has
   * the registry generate the key events. WebKitGTK's fields offer no EditableText to insert
   * through, on either release; the test's output says which route each typing took.
   */
  async typeInto(node: AccessibleNode, text: string): Promise<void> {
    console.info(`typing "${text}" into ${node.role} "${node.name}" (${node.interfaces?.join(', ')}: no EditableText) as key events from the registry`);
    await this.request({ op: 'focus', path: node.path });
    await this.waitFor(`focus on ${node.role} "${node.name}"`, (tree) => allNodes(tree).some((found) => found.name === node.name && found.role === node.role && found.states?.includes('focused')));
    await this.request({ op: 'keys', text });
  }

  /** Polls the tree until `probe` answers something, and answers that; the deadline's message names `what`. */
  async waitFor<T>(what: string, probe: (tree: AccessibleNode) => T | undefined | null | false): Promise<T> {
    return poll(what, async () => probe(await this.tree()), { timeoutMs: 20_000, intervalMs: 200 }) as Promise<T>;
  }

  stop(): void {
    this.child?.kill('SIGTERM');
  }
}
