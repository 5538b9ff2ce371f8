/**
 * What a folder of the data directory holds in store files. Listing reads the folder alone and
 * opens no store: opening one would have it written at exit, so a file that was only looked for
 * would come into being.
 */
import { invoke } from '../host/hostBridge';

/** The names of the "*.json" store files in `folder` (relative to the data directory), sorted. */
export async function listStoreFiles(folder: string): Promise<string[]> {
  const names = await invoke('store.list', { path: folder });
  if (!Array.isArray(names) || !names.every((name) => typeof name === 'string')) {
    throw new Error(`store.list answered no list of names for ${folder}`);
  }
  return names;
}
