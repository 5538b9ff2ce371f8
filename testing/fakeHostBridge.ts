/**
 * Test support: an in-memory stand-in for the host's store service behind `window.HostBridge`,
 * so the storage routines and the state can be exercised without the program. It keeps the
 * service's rules that the page depends on: one store per path, a file read on first opening
 * only, `get` answering [value, exists], whole-store writes on save, a folder's store files
 * listed by name. Every request is recorded; a chosen request can fail with a text, and answers
 * can be delayed to reorder requests that are under way at once, as the real service may.
 */
import type { HostBridge } from '../host/hostBridge';

export interface BridgeRequest {
  cmd: string;
  payload: Record<string, unknown>;
}

export interface FakeHostBridgeOptions {
  /** Store files present before the first request, by path. */
  files?: Record<string, Record<string, unknown>>;
  /** The failure text for a request, or undefined to let it succeed. */
  failWhen?: (request: BridgeRequest, index: number) => string | undefined;
  /** Milliseconds before a request takes effect; 0 (the default) means the next microtask. */
  latency?: (request: BridgeRequest) => number;
}

interface OpenStore {
  path: string;
  contents: Map<string, unknown>;
}

export class FakeHostBridge implements HostBridge {
  readonly requests: BridgeRequest[] = [];
  /** Every file write, in order, with the whole store as written. */
  readonly writes: { path: string; contents: Record<string, unknown> }[] = [];
  private readonly files: Map<string, Record<string, unknown>>;
  private readonly ridsByPath = new Map<string, number>();
  private readonly stores = new Map<number, OpenStore>();
  private readonly options: FakeHostBridgeOptions;

  constructor(options: FakeHostBridgeOptions = {}) {
    this.options = options;
    this.files = new Map(Object.entries(copy(options.files ?? {})));
  }

  /** Creates a bridge and places it where the page looks for the host's. */
  static install(options?: FakeHostBridgeOptions): FakeHostBridge {
    const bridge = new FakeHostBridge(options);
    window.HostBridge = bridge;
    return bridge;
  }

  static uninstall(): void {
    delete window.HostBridge;
  }

  async invoke(cmd: string, payload: object = {}): Promise<unknown> {
    const request: BridgeRequest = { cmd, payload: copy(payload) as Record<string, unknown> };
    const index = this.requests.push(request) - 1;
    const delay = this.options.latency?.(request) ?? 0;
    await new Promise<void>((resolve) => (delay > 0 ? setTimeout(resolve, delay) : resolve()));
    const failure = this.options.failWhen?.(request, index);
    if (failure !== undefined) throw failure;
    return copy(this.answer(request));
  }

  /** The commands sent, in order, as "cmd path-or-key" lines that read well in a test. */
  commandLog(): string[] {
    return this.requests.map(({ cmd, payload }) => {
      const target = 'path' in payload ? payload.path : 'key' in payload ? payload.key : '';
      return `${cmd} ${String(target)}`.trim();
    });
  }

  /** The path of the store that `rid` names; undefined for an id that names none. */
  pathOf(rid: unknown): string | undefined {
    return this.stores.get(rid as number)?.path;
  }

  /** What the file at `path` holds under `key`, as last written; undefined when absent. */
  fileValue(path: string, key: string): unknown {
    return this.files.get(path)?.[key];
  }

  private answer({ cmd, payload }: BridgeRequest): unknown {
    if (cmd === 'store.load') return this.open(String(payload.path));
    if (cmd === 'store.list') return this.list(String(payload.path));
    const store = this.stores.get(payload.rid as number);
    if (!store) throw `The resource id ${String(payload.rid)} is invalid.`;
    const key = String(payload.key);
    switch (cmd) {
      case 'store.has':
        return store.contents.has(key);
      case 'store.get':
        return [store.contents.has(key) ? store.contents.get(key) : null, store.contents.has(key)];
      case 'store.set':
        store.contents.set(key, copy(payload.value));
        return null;
      case 'store.save':
        return this.write(store.path, Object.fromEntries(store.contents));
      case 'store.keepCopy': {
        // Named as the service names its copies, with a count in place of the time.
        const path = `${store.path}.corrupt-${this.writes.length + 1}`;
        this.write(path, { [key]: payload.value });
        return path;
      }
      default:
        throw `command ${cmd} is not granted`;
    }
  }

  private write(path: string, contents: Record<string, unknown>): null {
    this.files.set(path, copy(contents));
    this.writes.push({ path, contents: copy(contents) });
    return null;
  }

  /** The store files directly in `folder`, sorted, as the service lists them. */
  private list(folder: string): string[] {
    const prefix = folder === '' ? '' : `${folder}/`;
    return [...this.files.keys()]
      .filter((path) => path.startsWith(prefix) && !path.slice(prefix.length).includes('/') && path.endsWith('.json'))
      .map((path) => path.slice(prefix.length))
      .sort();
  }

  private open(path: string): number {
    const known = this.ridsByPath.get(path);
    if (known !== undefined) return known;
    const rid = this.ridsByPath.size + 1;
    const file = this.files.get(path) ?? {};
    this.ridsByPath.set(path, rid);
    this.stores.set(rid, { path, contents: new Map(Object.entries(copy(file))) });
    return rid;
  }
}

/** Values cross the channel as JSON text, so nothing is shared between page and store. */
function copy<T>(value: T): T {
  return value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T);
}
