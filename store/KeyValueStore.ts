/**
 * The page's handle on one open store of the host's key-value store service. Each operation
 * sends one command through the bridge and completes with its answer; a failed command fails
 * the operation with the command's text. A handle holds nothing but the store's id, so two
 * handles with one id are the same store and a dropped handle needs no cleaning up.
 */
import { invoke } from '../host/hostBridge';

export class KeyValueStore {
  private constructor(readonly rid: number) {}

  /** Opens the store of `path` (a file name in the data directory, or an absolute path). */
  static async load(path: string): Promise<KeyValueStore> {
    const rid = await invoke('store.load', { path });
    if (typeof rid !== 'number') throw new Error(`store.load answered no handle id for ${path}`);
    return new KeyValueStore(rid);
  }

  /**
   * The names of the store files directly in `folder` of the data directory ("history"), sorted:
   * only "*.json" files, never temporary files or kept copies; none when the folder is missing.
   * The folder must be relative and stay inside the data directory. Opens no store.
   */
  static async list(folder: string): Promise<string[]> {
    const names = await invoke('store.list', { path: folder });
    if (!Array.isArray(names) || !names.every((name) => typeof name === 'string')) {
      throw new Error(`store.list answered no list of names for ${folder}`);
    }
    return names;
  }

  /** Whether the key exists, whatever it holds (null included). */
  async has(key: string): Promise<boolean> {
    return (await invoke('store.has', { rid: this.rid, key })) === true;
  }

  /**
   * The key's value as stored, or undefined when the key is absent. The service answers the
   * value and whether the key exists, which tells a stored null from an absent key.
   */
  async get(key: string): Promise<unknown> {
    const answer = await invoke('store.get', { rid: this.rid, key });
    return Array.isArray(answer) && answer[1] === true ? answer[0] : undefined;
  }

  async set(key: string, value: unknown): Promise<void> {
    await invoke('store.set', { rid: this.rid, key, value });
  }

  /** Writes the whole store to its file; completes once the file has been written. */
  async save(): Promise<void> {
    await invoke('store.save', { rid: this.rid });
  }

  /**
   * Writes `value` under `key` to a new file beside the store's, named as the store names the
   * copies it keeps ("<name>.corrupt-<UTC time>", then "-1", "-2", ...), and answers the copy's
   * path. The store itself does not change.
   */
  async keepCopy(key: string, value: unknown): Promise<string> {
    const path = await invoke('store.keepCopy', { rid: this.rid, key, value });
    if (typeof path !== 'string') throw new Error(`store.keepCopy answered no path for ${key}`);
    return path;
  }
}
